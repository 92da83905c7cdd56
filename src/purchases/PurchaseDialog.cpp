/*
 * Builds the add/edit purchase form. setDetails() loads a PurchaseDetails into it, details() reads
 * it back, and on OK the exchange rates are checked before the details go to the writer the caller
 * set. Each price is an amount box, a currency combo and a rate box. Choosing a currency fills the
 * rate from the currency list, while setDetails() keeps the stored rate. Store and type are
 * pick-list combos, each backed by its own PickListModel; their new entries reach the global lists
 * only through commitNewEntries() after OK.
 */
#include "purchases/PurchaseDialog.h"

#include "collection/picklists/PickListModel.h"
#include "program/UiServices.h"
#include "widgets/FieldPromptDialog.h"
#include "widgets/HelpKey.h"
#include "widgets/MarkupLabel.h"
#include "widgets/MarkupParser.h"
#include "widgets/PickListCombo.h"
#include "widgets/PickListQuickEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace shelfwise {

// Warning texts that accept() shows when the RRP rate or the purchase rate is 0.
QString PurchaseDialog::zeroRrpRateText() { return QStringLiteral("The RRP currency exchange rate cannot be 0."); }
QString PurchaseDialog::zeroPurchaseRateText() { return QStringLiteral("The purchase currency exchange rate cannot be 0."); }

PurchaseDialog::PurchaseDialog(Mode mode, const QString& title, const Choices& choices, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_choices(choices), m_ui(ui)
{
    setObjectName(QStringLiteral("frmAddEditPurchase"));
    setWindowTitle(mode == Mode::Add ? tr("Add Purchase") : tr("Edit Purchase"));
    // The sort must come before currencyBox() fills the combos, so both currency lists appear in
    // case-insensitive name order; this same copy in m_choices is what selectCurrency() searches
    // for list rates.
    std::sort(m_choices.currencies.begin(), m_choices.currencies.end(),
              [](const Currency& a, const Currency& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });

    // The title is escaped so that markup characters in it show literally inside the bold header.
    auto* header = new MarkupLabel(QStringLiteral("<B>") + escapeMarkup(title) + QStringLiteral("</B>"), this);
    header->setObjectName(QStringLiteral("lblTitle"));
    // Amounts get two decimals and rates three; every box accepts 0 to 999999999.
    m_rrp = amountBox(2);
    m_rrpCurrency = currencyBox();
    m_rrpRate = amountBox(3);
    m_price = amountBox(2);
    m_priceCurrency = currencyBox();
    m_priceRate = amountBox(3);
    // A choice made by the user passes no stored rate, so the rate box takes the chosen currency's
    // list rate (or 1.0).
    connect(m_rrpCurrency, &QComboBox::currentIndexChanged, this,
            [this] { selectCurrency(m_rrpCurrency, m_rrpRate, m_rrpCurrency->currentData().toInt(), std::nullopt); });
    connect(m_priceCurrency, &QComboBox::currentIndexChanged, this,
            [this] { selectCurrency(m_priceCurrency, m_priceRate, m_priceCurrency->currentData().toInt(), std::nullopt); });
    m_storeList = new PickListModel(QStringLiteral("Store"), PickListKind::Combo, this);
    m_typeList = new PickListModel(QStringLiteral("Purchase Type"), PickListKind::Combo, this);
    // Both combos take their entries from the global "Store" and "Purchase Type" texts passed in
    // Choices.
    m_store = pickBox(m_storeList, m_choices.stores, "cbStore");
    m_type = pickBox(m_typeList, m_choices.types, "cbType");
    const QString dateCaptions[3] = {tr("Date Ordered"), tr("Date Shipped"), tr("Date Received")};
    auto* dates = new QGridLayout;
    // Each date edit starts disabled and showing today; its tick box enables it, and details()
    // records the tick as whether the date is set.
    for (int i = 0; i < 3; ++i) {
        m_dateSet[i] = new QCheckBox(dateCaptions[i], this);
        m_dates[i] = new QDateEdit(QDate::currentDate(), this);
        m_dates[i]->setCalendarPopup(true);
        m_dates[i]->setEnabled(false);
        connect(m_dateSet[i], &QCheckBox::toggled, m_dates[i], &QWidget::setEnabled);
        dates->addWidget(m_dateSet[i], i, 0);
        dates->addWidget(m_dates[i], i, 1);
    }
    m_oop = new QCheckBox(tr("This DVD is Out Of Print"), this);
    m_notes = new QPlainTextEdit(this);
    m_notes->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    // Builds one price row. The currency combo, the "Rate" label and the rate box are shown only
    // when the collection uses several currencies, so a single-currency form shows just the
    // amount.
    const auto priceRow = [this](QDoubleSpinBox* amount, QComboBox* currency, QDoubleSpinBox* rate) {
        auto* row = new QHBoxLayout;
        row->addWidget(amount);
        row->addWidget(currency, 1);
        auto* rateLabel = new QLabel(tr("Rate"), this);
        row->addWidget(rateLabel);
        row->addWidget(rate);
        for (QWidget* w : {static_cast<QWidget*>(currency), static_cast<QWidget*>(rateLabel), static_cast<QWidget*>(rate)})
            w->setVisible(m_choices.multipleCurrencies);
        return row;
    };
    form->addRow(tr("RRP"), priceRow(m_rrp, m_rrpCurrency, m_rrpRate));
    form->addRow(tr("Store/Seller"), m_store);
    form->addRow(tr("Type"), m_type);
    form->addRow(tr("Price Paid"), priceRow(m_price, m_priceCurrency, m_priceRate));
    form->addRow(dates);
    form->addRow(m_oop);
    form->addRow(tr("Notes"), m_notes);

    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    const QString topic = mode == Mode::Add ? QStringLiteral("Advanced_PurMan_Work_Add") : QStringLiteral("Advanced_PurMan_Work_Edit");
    // The link opens the mode's topic and then the general purchases topic, while the help key is
    // given only the mode's topic.
    connect(help, &QLabel::linkActivated, this, [this, topic] {
        m_ui.showHelp(topic);
        m_ui.showHelp(QStringLiteral("Workingwithpurchases"));
    });
    installHelpKey(this, m_ui, topic);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PurchaseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addLayout(bottom);

    // Both prices start on the local currency with its list rate; setDetails() may replace them
    // afterwards.
    selectCurrency(m_rrpCurrency, m_rrpRate, m_choices.localCurrency, std::nullopt);
    selectCurrency(m_priceCurrency, m_priceRate, m_choices.localCurrency, std::nullopt);
}

QComboBox* PurchaseDialog::currencyBox()
{
    // Each item's data holds the currency id, which selectCurrency() and priceOf() use to find it.
    auto* box = new QComboBox(this);
    for (const Currency& c : m_choices.currencies)
        box->addItem(c.name, c.id);
    return box;
}

QDoubleSpinBox* PurchaseDialog::amountBox(int decimals)
{
    auto* box = new QDoubleSpinBox(this);
    box->setDecimals(decimals);
    box->setRange(0.0, 999999999.0);
    return box;
}

void PurchaseDialog::selectCurrency(QComboBox* box, QDoubleSpinBox* rate, int id, std::optional<double> storedRate)
{
    // When neither the id nor the local currency is in the combo, index stays -1: the combo shows
    // no selection and the rate becomes 1.0.
    int index = box->findData(id);
    if (index < 0)
        index = box->findData(m_choices.localCurrency);   // a currency no longer in the list
    // Blocks currentIndexChanged so that the connected lambda does not run and overwrite a stored
    // rate with the list rate.
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
    // A stored rate wins. Otherwise the selected currency's list rate is used, and 1.0 when that
    // rate is not finite or nothing is selected. For example, a stored 1.25 shows 1.25 even if the
    // list says 1.1.
    double value = 1.0;
    if (storedRate)
        value = *storedRate;
    else if (index >= 0)
        for (const Currency& c : m_choices.currencies)
            if (c.id == box->itemData(index).toInt())
                value = std::isfinite(c.rate) ? c.rate : 1.0;
    rate->setValue(value);
}

// The entries sorted ignoring case, as the DVD dialog shows them.
PickListCombo* PurchaseDialog::pickBox(PickListModel* list, const QStringList& entries, const char* name)
{
    QStringList sorted = entries;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The model gets the sorted copy; the caller's list keeps its own order.
    list->fill(sorted);
    auto* box = new PickListCombo(this);
    box->setObjectName(QLatin1String(name));
    box->setPickList(list);
    PickListQuickEntry::attach(box, m_ui, this);
    return box;
}

void PurchaseDialog::commitNewEntries(PickListStore& store)
{
    m_storeList->commitNewEntries(store);
    m_typeList->commitNewEntries(store);
}

void PurchaseDialog::setDetails(const PurchaseDetails& d)
{
    m_rrp->setValue(d.rrp.amount);
    m_price->setValue(d.price.amount);
    // With a single currency the rows stay on the local currency the constructor selected, and the
    // stored currency and rate are not shown.
    if (m_choices.multipleCurrencies) {
        selectCurrency(m_rrpCurrency, m_rrpRate, d.rrp.currency, d.rrp.rate);
        selectCurrency(m_priceCurrency, m_priceRate, d.price.currency, d.price.rate);
    }
    // A prompt set with setMissingValuePrompt() replaces the default question dialog.
    const MissingValuePrompt prompt = m_prompt ? m_prompt : FieldPromptDialog::prompt(m_ui, this);
    // An empty stored text is passed as no value (std::nullopt) rather than as an empty entry.
    const auto stored = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    m_storeList->loadSingle(stored(d.store), stored(d.storeLocal), QStringLiteral("Store"), prompt);
    m_typeList->loadSingle(stored(d.type), stored(d.typeLocal), QStringLiteral("Purchase Type"), prompt);
    const PurchaseDate* dates[3] = {&d.ordered, &d.shipped, &d.received};
    for (int i = 0; i < 3; ++i) {
        m_dateSet[i]->setChecked(dates[i]->set);
        // An unset or invalid stored date shows today, while the tick still follows the stored
        // flag.
        m_dates[i]->setDate(dates[i]->set && dates[i]->date.isValid() ? dates[i]->date : QDate::currentDate());
    }
    m_oop->setChecked(d.outOfPrint);
    // CRLF line ends become LF for the edit and details() turns them back, so "a\r\nb" shows as
    // "a\nb" and is saved as "a\r\nb".
    m_notes->setPlainText(QString(d.notes).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

Price PurchaseDialog::priceOf(QDoubleSpinBox* amount, QComboBox* currency, QDoubleSpinBox* rate) const
{
    Price p;
    p.amount = amount->value();
    if (m_choices.multipleCurrencies) {
        // With no currency selected, the local currency id is used; with a single currency, the
        // currency and rate keep Price's defaults.
        p.currency = currency->currentIndex() >= 0 ? currency->currentData().toInt() : m_choices.localCurrency;
        p.rate = rate->value();
    }
    return p;
}

PurchaseDetails PurchaseDialog::details() const
{
    PurchaseDetails d;
    const PickListModel::Stored store = m_storeList->save();
    // A pick list with no value is saved as an empty string, the reverse of stored() in
    // setDetails().
    d.store = store.value.value_or(QString());
    d.storeLocal = store.local.value_or(QString());
    const PickListModel::Stored type = m_typeList->save();
    d.type = type.value.value_or(QString());
    d.typeLocal = type.local.value_or(QString());
    PurchaseDate* dates[3] = {&d.ordered, &d.shipped, &d.received};
    for (int i = 0; i < 3; ++i)
        *dates[i] = {m_dates[i]->date(), m_dateSet[i]->isChecked()};
    d.outOfPrint = m_oop->isChecked();
    // Every LF becomes CRLF, so the notes are written back with the line ends setDetails()
    // removed.
    d.notes = m_notes->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    d.price = priceOf(m_price, m_priceCurrency, m_priceRate);
    d.rrp = priceOf(m_rrp, m_rrpCurrency, m_rrpRate);
    return d;
}

void PurchaseDialog::accept()
{
    // Rates are checked only when their boxes are shown. The RRP rate comes first, so with both at
    // 0 only the RRP warning appears and the focus goes to the RRP rate.
    if (m_choices.multipleCurrencies) {
        if (m_rrpRate->value() == 0.0) {
            m_ui.message(MessageKind::Warning, zeroRrpRateText());
            m_rrpRate->setFocus();
            return;
        }
        if (m_priceRate->value() == 0.0) {
            m_ui.message(MessageKind::Warning, zeroPurchaseRateText());
            m_priceRate->setFocus();
            return;
        }
    }
    // Without a writer the dialog accepts at once; a writer that returns false keeps the dialog
    // open with the user's entries.
    if (m_writer && !m_writer(details()))
        return;
    QDialog::accept();
}

} // namespace shelfwise
