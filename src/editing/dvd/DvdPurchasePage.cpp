/*
 * Builds the Purchase page: the recommended retail price with optional currency and rate, plus a
 * block of purchase details switched on by a check box. It copies these to and from the DvdBuffer.
 * Currency combos list the buffer's currencies sorted by name, and a user's pick fills the paired
 * rate box from the buffer's current rate. purchaseEnabled keeps the details block and the three
 * date edits in step with their check boxes. load and setReadOnly call it after changing those
 * boxes.
 */
#include "editing/dvd/DvdPurchasePage.h"

#include "editing/dvd/DvdBuffer.h"
#include "widgets/PickListQuickEntry.h"
#include "program/UiServices.h"
#include "widgets/PickListCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

QDoubleSpinBox* amountBox(QWidget* parent, int decimals)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setDecimals(decimals);
    // The range keeps amounts from going negative. Callers pass 2 decimals for prices and 3 for
    // exchange rates.
    s->setRange(0.0, 1e9);
    return s;
}

} // namespace

DvdPurchasePage::DvdPurchasePage(DvdBuffer& buffer, UiServices& ui, QWidget* parent)
    : DvdDialogPage(parent), m_buffer(buffer), m_ui(ui)
{
    setObjectName(QStringLiteral("tsPurchase"));
    // The setting is read once here. When it is off, the currency and rate widgets are still
    // built, so load can set them, but they are hidden and placed in no form.
    const bool currencies = buffer.settings().multipleCurrencies;
    m_rrp = amountBox(this, 2);
    m_rrp->setObjectName(QStringLiteral("txtRRP"));
    m_rrpRate = amountBox(this, 3);
    m_rrpRate->setObjectName(QStringLiteral("txtRRPRate"));
    // The currency combo is given its rate box so that choosing a currency can fill that rate.
    m_rrpCurrency = currencyBox("cbRRPCurrency", m_rrpRate);
    auto* rrp = new QFormLayout;
    rrp->addRow(tr("RRP of this DVD"), m_rrp);
    if (currencies) {
        rrp->addRow(tr("Currency"), m_rrpCurrency);
        rrp->addRow(tr("Exchange Rate"), m_rrpRate);
    } else {
        m_rrpCurrency->hide();
        m_rrpRate->hide();
    }

    m_save = new QCheckBox(tr("Save additional purchase information for this DVD"), this);
    m_save->setObjectName(QStringLiteral("cbSavePurchase"));
    m_purchase = new QWidget(this);
    auto* form = new QFormLayout(m_purchase);
    // The store and type combos are not members. They are bound to the buffer's "Store" and
    // "Purchase Type" lists, and load and save do not touch them.
    auto* store = new PickListCombo(m_purchase);
    store->setObjectName(QStringLiteral("cbPurchaseStore"));
    store->setPickList(&buffer.list(QStringLiteral("Store")));
    PickListQuickEntry::attach(store, ui, this);
    auto* type = new PickListCombo(m_purchase);
    type->setObjectName(QStringLiteral("cbPurchaseType"));
    type->setPickList(&buffer.list(QStringLiteral("Purchase Type")));
    PickListQuickEntry::attach(type, ui, this);
    m_price = amountBox(m_purchase, 2);
    m_price->setObjectName(QStringLiteral("txtPurchasePrice"));
    m_priceRate = amountBox(m_purchase, 3);
    m_priceRate->setObjectName(QStringLiteral("txtPurchaseRate"));
    m_priceCurrency = currencyBox("cbPurchaseCurrency", m_priceRate);
    form->addRow(tr("Store/Seller"), store);
    form->addRow(tr("Price Paid"), m_price);
    if (currencies) {
        form->addRow(tr("Currency"), m_priceCurrency);
        form->addRow(tr("Exchange Rate"), m_priceRate);
    } else {
        m_priceCurrency->hide();
        m_priceRate->hide();
    }
    form->addRow(tr("Type"), type);
    // Index i ties together a label, its check box, its date edit and p.dateSet[i]/p.dates[i]: 0
    // ordered, 1 shipped, 2 received.
    const std::array<QString, 3> dates = {tr("Date Ordered"), tr("Date Shipped"), tr("Date Received")};
    for (std::size_t i = 0; i < dates.size(); ++i) {
        m_dateSet[i] = new QCheckBox(dates[i], m_purchase);
        m_dates[i] = new QDateEdit(m_purchase);
        m_dates[i]->setCalendarPopup(true);
        // Toggling a date's check box enables its edit at once, and purchaseEnabled applies the
        // same rule after load.
        connect(m_dateSet[i], &QCheckBox::toggled, m_dates[i], &QWidget::setEnabled);
        form->addRow(m_dateSet[i], m_dates[i]);
    }
    m_oop = new QCheckBox(tr("This DVD is Out Of Print"), m_purchase);
    m_oop->setObjectName(QStringLiteral("cbOOP"));
    m_notes = new QPlainTextEdit(m_purchase);
    m_notes->setObjectName(QStringLiteral("memPurchaseNotes"));
    form->addRow(m_oop);
    form->addRow(tr("Notes"), m_notes);
    // Toggling the save box re-evaluates whether the details block is enabled.
    connect(m_save, &QCheckBox::toggled, this, &DvdPurchasePage::purchaseEnabled);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rrp);
    layout->addWidget(m_save);
    layout->addWidget(m_purchase, 1);
}

QComboBox* DvdPurchasePage::currencyBox(const char* name, QDoubleSpinBox* rate)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    for (const Currency& c : m_buffer.currencies())
        box->addItem(c.name, c.id);
    // Sorting reorders the items by name, and each currency id moves with its item, so findData
    // still finds the right entry.
    box->model()->sort(0);
    // activated fires only on a user's choice, not on setCurrentIndex in load, so loading keeps
    // the stored rate. If the buffer has no current rate for the id, an error is shown and the
    // rate is left as it was.
    connect(box, &QComboBox::activated, this, [this, box, rate] {
        if (const auto current = m_buffer.currentRate(box->currentData().toInt()))
            rate->setValue(*current);
        else
            m_ui.message(MessageKind::Error, DvdBuffer::missingCurrencyText());
    });
    return box;
}

void DvdPurchasePage::purchaseEnabled()
{
    // The block is enabled only when the save box is both checked and enabled. Read-only therefore
    // disables the block even when the box is checked.
    m_purchase->setEnabled(m_save->isChecked() && m_save->isEnabled());
    // setChecked emits toggled only when the state changes, so this loop brings every date edit in
    // line after load.
    for (std::size_t i = 0; i < m_dates.size(); ++i)
        m_dates[i]->setEnabled(m_dateSet[i]->isChecked());
}

void DvdPurchasePage::load(DvdBuffer& buffer)
{
    m_rrp->setValue(buffer.rrp.amount);
    // findData gives -1 for an unknown currency id. Clamping then selects the first currency in
    // sorted order.
    m_rrpCurrency->setCurrentIndex(std::max(0, m_rrpCurrency->findData(buffer.rrp.currency)));
    m_rrpRate->setValue(buffer.rrp.rate);
    const DvdBuffer::Purchase& p = buffer.purchase;
    m_save->setChecked(p.save);
    m_price->setValue(p.price.amount);
    m_priceCurrency->setCurrentIndex(std::max(0, m_priceCurrency->findData(p.price.currency)));
    m_priceRate->setValue(p.price.rate);
    for (std::size_t i = 0; i < m_dates.size(); ++i) {
        m_dateSet[i]->setChecked(p.dateSet[i]);
        // dateOf turns the buffer's stored day into a QDate, and save reverses it with dayOf.
        m_dates[i]->setDate(DvdBuffer::dateOf(p.dates[i]));
    }
    m_oop->setChecked(p.outOfPrint);
    m_notes->setPlainText(p.notes);
    purchaseEnabled();
}

void DvdPurchasePage::save(DvdBuffer& buffer)
{
    buffer.rrp.amount = m_rrp->value();
    // With a single currency, only the amount is written, and the stored currency and rate stay as
    // they were.
    if (buffer.settings().multipleCurrencies) {
        buffer.rrp.currency = m_rrpCurrency->currentData().toInt();
        buffer.rrp.rate = m_rrpRate->value();
    }
    DvdBuffer::Purchase& p = buffer.purchase;
    p.save = m_save->isChecked();
    p.price.amount = m_price->value();
    if (buffer.settings().multipleCurrencies) {
        p.price.currency = m_priceCurrency->currentData().toInt();
        p.price.rate = m_priceRate->value();
    }
    for (std::size_t i = 0; i < m_dates.size(); ++i) {
        p.dateSet[i] = m_dateSet[i]->isChecked();
        // Every date is stored even when its box is unchecked, and dateSet records whether it
        // counts.
        p.dates[i] = DvdBuffer::dayOf(m_dates[i]->date());
    }
    p.outOfPrint = m_oop->isChecked();
    p.notes = m_notes->toPlainText();
}

void DvdPurchasePage::setReadOnly(bool readOnly)
{
    // Only the save box and, through purchaseEnabled, the details block follow read-only. The RRP
    // widgets are not changed.
    m_save->setEnabled(!readOnly);
    purchaseEnabled();
}

QWidget* DvdPurchasePage::field(const QString& name) const
{
    // Only "rrpRate" and "purchaseRate" map to widgets, the two rate boxes; any other name gives
    // nullptr.
    if (name == QLatin1String("rrpRate"))
        return m_rrpRate;
    if (name == QLatin1String("purchaseRate"))
        return m_priceRate;
    return nullptr;
}

} // namespace shelfwise
