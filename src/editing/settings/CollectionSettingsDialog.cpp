/*
 * Builds and runs the collection settings dialog: a list of four pages (security, images, custom
 * data, currencies) beside a stacked notebook, plus a second body page that shows progress while
 * images are converted. The constructor reads the stored settings through SettingsWriter and
 * passes them to load(), which fills the widgets; form() reads the widgets back into a
 * SettingsForm. OK checks that form with SettingsChecks and writes it through SettingsWriter. When
 * the write reports a change of image mode, OK also runs ImageStorageConversion with the progress
 * panel shown before the dialog closes. Currency edits go to the in-memory m_currencies list, and
 * the grid is rebuilt from that list after each change.
 */
#include "editing/settings/CollectionSettingsDialog.h"

#include "editing/settings/CurrencyDialog.h"
#include "editing/settings/ImageStorageConversion.h"
#include "program/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// One page of the dialog. A row index in the list, an index in the notebook and an index in kPages
// all name the same page, because the constructor adds list items and pages in kPages order.
struct PageInfo {
    SettingsPage page;
    const char* item;    // the list item's text
    const char* name;    // the notebook page's name
    const char* topic;   // its help topic
};

// The order here is the order on screen. The constructor builds each page from its SettingsPage,
// so moving an entry moves its list item, page and help topic together.
constexpr PageInfo kPages[] = {
    {SettingsPage::Security, "Security", "security", "Advanced_Settings_Security"},
    {SettingsPage::Images, "Images", "images", "Advanced_Settings_Images"},
    {SettingsPage::CustomData, "Custom data", "custom data", "Advanced_Settings_CustomData"},
    {SettingsPage::Currencies, "Currencies", "currencies", "Advanced_Settings_Currencies"},
};

// A QLabel that wraps its text, used for the explanatory paragraphs on each page.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A wrapped label drawn in dark red, used for the cautions placed under a choice.
QLabel* warning(const QString& text, QWidget* parent)
{
    QLabel* label = wrapped(text, parent);
    label->setStyleSheet(QStringLiteral("color: darkred"));
    return label;
}

// A QLineEdit limited to maxLength characters (50 for names and passwords, 100 for the hint) and
// given the object name the pages pass in.
QLineEdit* lineEdit(int maxLength, const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    e->setObjectName(name);
    return e;
}

// Formats a rate with three decimals, right-aligned in eight characters: 1.0 gives "   1.000" and
// 12.34567 gives "  12.346".
QString rateText(double rate) { return QString::asprintf("%8.3f", rate); }

} // namespace

// Shown by convertImages() when the conversion reports Cancelled.
QString CollectionSettingsDialog::cancelledText()
{
    return QStringLiteral("The image conversion was cancelled; the images are stored as they were.");
}

// Builds every page first, then fills them from the stored settings. `images` and `pending` are
// only handed on to the image conversion that OK may start.
CollectionSettingsDialog::CollectionSettingsDialog(CollectionData& collection, UiServices& ui, const ImageStore& images,
                                                   PendingImageFiles pending, QWidget* parent)
    : QDialog(parent), m_data(collection), m_ui(ui), m_images(images), m_pending(pending)
{
    setObjectName(QStringLiteral("frmFileOptions"));
    setWindowTitle(tr("Collection Settings"));
    m_pages = new QListWidget(this);
    m_pages->setObjectName(QStringLiteral("clbTypes"));
    m_notebook = new QStackedWidget(this);
    m_notebook->setObjectName(QStringLiteral("nbFileOptions"));
    // Adds one list item and one notebook page per kPages entry in the same order, so the
    // currentRowChanged connection below maps a row straight to a page. Any entry that is not
    // Security, Images or CustomData gets the currencies builder.
    for (const PageInfo& info : kPages) {
        m_pages->addItem(QString::fromLatin1(info.item));
        QWidget* page = info.page == SettingsPage::Security     ? buildSecurityPage()
                        : info.page == SettingsPage::Images     ? buildImagesPage()
                        : info.page == SettingsPage::CustomData ? buildCustomPage()
                                                                : buildCurrenciesPage();
        page->setObjectName(QString::fromLatin1(info.name));
        m_notebook->addWidget(page);
    }
    m_pages->setFixedWidth(130);
    connect(m_pages, &QListWidget::currentRowChanged, m_notebook, &QStackedWidget::setCurrentIndex);

    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    // The help topic follows the notebook's current page, looked up at the same index in kPages.
    connect(help, &QLabel::linkActivated, this,
            [this] { m_ui.showHelp(QString::fromLatin1(kPages[m_notebook->currentIndex()].topic)); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that convertImages() can disable OK while a conversion runs.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CollectionSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CollectionSettingsDialog::reject);

    auto* content = new QWidget(this);
    auto* contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_pages);
    contentLayout->addWidget(m_notebook, 1);
    // m_body index 0 is the settings and index 1 is the progress panel that convertImages()
    // switches to. The order of these two addWidget calls fixes those indexes.
    m_body = new QStackedWidget(this);
    m_body->addWidget(content);
    m_body->addWidget(buildProgressPanel());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_body, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    {
        // The read runs under a BusyGuard. load() has to come after every page is built, because
        // it writes into their widgets.
        const BusyGuard busy(m_ui);
        load(SettingsWriter(m_data).read());
    }
    // Opens on the security page: showPage() selects the list row, and the connection above moves
    // the notebook.
    showPage(SettingsPage::Security);
    resize(620, 440);
}

// --- pages ---------------------------------------------------------------------------------------------------------

QWidget* CollectionSettingsDialog::buildSecurityPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(tr("Enter your password twice and a hint to remind you of it. The password is also "
                                 "needed to change these settings."),
                              page));
    layout->addWidget(warning(tr("A forgotten password cannot be got back."), page));
    // The protection tick is kept out of m_securityControls, so it stays usable while everything
    // it governs is greyed out.
    m_protection = new QCheckBox(tr("Enable password protection"), page);
    m_protection->setObjectName(QStringLiteral("cbPasswordProtection"));
    layout->addWidget(m_protection);
    auto* form = new QFormLayout;
    m_password1 = lineEdit(50, QStringLiteral("txtPassword1"), page);
    m_password2 = lineEdit(50, QStringLiteral("txtPassword2"), page);
    m_hint = lineEdit(100, QStringLiteral("txtHint"), page);
    m_password1->setEchoMode(QLineEdit::Password);
    m_password2->setEchoMode(QLineEdit::Password);
    // Each label becomes the buddy of its edit, so its & mnemonic moves focus to that edit. Labels
    // and edits both go into m_securityControls.
    const std::array<std::pair<QString, QLineEdit*>, 3> rows = {
        {{tr("&Password"), m_password1}, {tr("&Re-enter"), m_password2}, {tr("&Hint"), m_hint}}};
    for (const auto& [text, edit] : rows) {
        auto* label = new QLabel(text, page);
        label->setBuddy(edit);
        form->addRow(label, edit);
        m_securityControls.push_back(label);
        m_securityControls.push_back(edit);
    }
    layout->addLayout(form);
    auto* features = new QLabel(tr("Now select the features you would like to use..."), page);
    layout->addWidget(features);
    m_protectFolders = new QCheckBox(tr("Allow me to create password &protected folders"), page);
    m_protectFolders->setObjectName(QStringLiteral("cbPasswordFolders"));
    m_protectFile = new QCheckBox(tr("&Ask for the password every time this file is loaded"), page);
    m_protectFile->setObjectName(QStringLiteral("cbPasswordFile"));
    layout->addWidget(m_protectFolders);
    layout->addWidget(m_protectFile);
    layout->addStretch();
    // The features label and both feature ticks are enabled and disabled together with the
    // password fields by enableSecurity().
    m_securityControls.insert(m_securityControls.end(), {features, m_protectFolders, m_protectFile});
    connect(m_protection, &QCheckBox::toggled, this, &CollectionSettingsDialog::enableSecurity);
    return page;
}

QWidget* CollectionSettingsDialog::buildImagesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(tr("Shelfwise can store your images in two different ways. Please select the method "
                                 "you wish to use."),
                              page));
    layout->addWidget(new QLabel(tr("<b>Image storage options</b>"), page));
    // Both radio buttons have the page as parent, so Qt makes them exclusive. load() checks one of
    // them, and form() reads only m_imageExternal.
    m_imageDirect = new QRadioButton(tr("Store all images directly in the collection file"), page);
    m_imageDirect->setObjectName(QStringLiteral("rbImageDirect"));
    layout->addWidget(m_imageDirect);
    layout->addWidget(wrapped(tr("The file can be copied to another computer with all its images."), page));
    layout->addWidget(warning(tr("Only for a few images or images scanned at a low resolution: the file grows large "
                                 "and loads and saves more slowly."),
                              page));
    m_imageExternal = new QRadioButton(tr("Store images externally"), page);
    m_imageExternal->setObjectName(QStringLiteral("rbImageExternal"));
    layout->addWidget(m_imageExternal);
    layout->addWidget(wrapped(tr("The images are kept in a separate folder that must be copied along to see them on "
                                 "another computer."),
                              page));
    layout->addWidget(warning(tr("Recommended for many images or high resolutions."), page));
    layout->addStretch();
    return page;
}

QWidget* CollectionSettingsDialog::buildCurrenciesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(tr("With multiple currencies, amounts in purchase details can be entered in different "
                                 "currencies with their exchange rates."),
                              page));
    m_multiple = new QCheckBox(tr("Enable multiple currencies"), page);
    m_multiple->setObjectName(QStringLiteral("cbEnableMultipleCurrencies"));
    layout->addWidget(m_multiple);
    // Six columns: local tick, name, notation, symbol, rate, and a hidden sixth column holding the
    // currency id.
    m_currencyGrid = new QTableWidget(0, 6, page);
    m_currencyGrid->setObjectName(QStringLiteral("asgCurrencies"));
    m_currencyGrid->setHorizontalHeaderLabels(
        {tr("Local"), tr("Currency name"), tr("Notation"), tr("Symbol"), tr("Rate"), QString()});
    m_currencyGrid->verticalHeader()->hide();
    m_currencyGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_currencyGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the CurrencyDialog opened by Add
    // or Edit.
    m_currencyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths are set only for the five visible columns; the sixth is hidden just below.
    const std::array<int, 5> widths = {35, 180, 55, 55, 55};
    for (std::size_t i = 0; i < widths.size(); ++i)
        m_currencyGrid->setColumnWidth(static_cast<int>(i), widths[i]);
    m_currencyGrid->setColumnHidden(5, true);
    layout->addWidget(m_currencyGrid, 1);
    auto* row = new QHBoxLayout;
    m_currencyAdd = new QPushButton(tr("Add"), page);
    m_currencyAdd->setObjectName(QStringLiteral("btnCurrencyAdd"));
    m_currencyEdit = new QPushButton(tr("Edit"), page);
    m_currencyEdit->setObjectName(QStringLiteral("btnCurrencyEdit"));
    m_currencyDelete = new QPushButton(tr("Delete"), page);
    m_currencyDelete->setObjectName(QStringLiteral("btnCurrencyDelete"));
    for (QPushButton* b : {m_currencyAdd, m_currencyEdit, m_currencyDelete})
        row->addWidget(b);
    row->addStretch();
    layout->addLayout(row);
    // Edit and Delete start disabled. They are enabled by a click on a currency row in
    // currencyClicked(), or when Add leaves exactly one currency.
    m_currencyEdit->setEnabled(false);
    m_currencyDelete->setEnabled(false);
    connect(m_currencyAdd, &QPushButton::clicked, this, &CollectionSettingsDialog::addCurrency);
    connect(m_currencyEdit, &QPushButton::clicked, this, &CollectionSettingsDialog::editCurrency);
    connect(m_currencyDelete, &QPushButton::clicked, this, &CollectionSettingsDialog::deleteCurrency);
    connect(m_currencyGrid, &QTableWidget::cellClicked, this, &CollectionSettingsDialog::currencyClicked);
    return page;
}

QWidget* CollectionSettingsDialog::buildCustomPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(tr("You can store additional information about each DVD, Disc & Boxset if you wish. "
                                 "These fields can be named as required."),
                              page));
    m_custom = new QCheckBox(tr("Enable custom information"), page);
    m_custom->setObjectName(QStringLiteral("cbCustomInfo"));
    layout->addWidget(m_custom);
    auto* tabs = new QTabWidget(page);
    // Builds one tab: a tab-name edit and five field-name edits, named txt<prefix>CustomTabName
    // and txt<prefix>CustomField1 to 5. The edits are written back into the caller's members, and
    // every label and edit joins m_customControls.
    const auto tab = [&](const QString& title, const QString& prefix, QLineEdit*& tabName, std::array<QLineEdit*, 5>& fields) {
        auto* w = new QWidget(tabs);
        auto* form = new QFormLayout(w);
        tabName = lineEdit(50, QStringLiteral("txt") + prefix + QStringLiteral("CustomTabName"), w);
        auto* label = new QLabel(tr("Tab name"), w);
        form->addRow(label, tabName);
        m_customControls.insert(m_customControls.end(), {label, tabName});
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const QString n = QString::number(i + 1);
            fields[i] = lineEdit(50, QStringLiteral("txt") + prefix + QStringLiteral("CustomField") + n, w);
            auto* fieldLabel = new QLabel(tr("Field %1 name").arg(n), w);
            form->addRow(fieldLabel, fields[i]);
            m_customControls.insert(m_customControls.end(), {fieldLabel, fields[i]});
        }
        tabs->addTab(w, title);
    };
    // "&&" shows a single ampersand in the tab title instead of setting a mnemonic.
    tab(tr(" DVD && box set custom data"), QStringLiteral("General"), m_generalTab, m_generalFields);
    tab(tr("Disc custom data"), QStringLiteral("Disc"), m_discTab, m_discFields);
    layout->addWidget(tabs, 1);
    connect(m_custom, &QCheckBox::toggled, this, &CollectionSettingsDialog::enableCustom);
    return page;
}

QWidget* CollectionSettingsDialog::buildProgressPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlProgress"));
    auto* layout = new QVBoxLayout(panel);
    layout->addStretch();
    layout->addWidget(new QLabel(tr("<b>Please wait...</b>"), panel));
    layout->addWidget(wrapped(tr("Your existing images are being converted, this may take some time."), panel));
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("pbImage"));
    layout->addWidget(m_progress);
    layout->addStretch();
    return panel;
}

// --- the form ------------------------------------------------------------------------------------------------------

void CollectionSettingsDialog::load(const SettingsForm& form)
{
    m_protection->setChecked(form.protection);
    m_password1->setText(form.password1);
    m_password2->setText(form.password2);
    m_hint->setText(form.hint);
    m_protectFolders->setChecked(form.protectFolders);
    m_protectFile->setChecked(form.protectFile);
    // Called directly because setChecked() emits toggled only when the state changes. Loading
    // false into an unticked box would otherwise leave the password fields enabled.
    enableSecurity();
    (form.imagesExternal ? m_imageExternal : m_imageDirect)->setChecked(true);
    // The dialog edits this copy of the currency list from now on, and form() hands the copy back.
    m_currencies = form.currencies;
    fillCurrencies();
    m_multiple->setChecked(form.multipleCurrencies);
    // Opening leaves the list and Add enabled whatever the tick shows; changing the tick sets both.
    connect(m_multiple, &QCheckBox::toggled, this, [this](bool on) {
        m_currencyGrid->setEnabled(on);
        m_currencyAdd->setEnabled(on);
    });
    m_custom->setChecked(form.customData);
    m_generalTab->setText(form.generalTabName);
    m_discTab->setText(form.discTabName);
    for (std::size_t i = 0; i < m_generalFields.size(); ++i) {
        m_generalFields[i]->setText(form.generalFields[i]);
        m_discFields[i]->setText(form.discFields[i]);
    }
    // Called directly for the same reason as enableSecurity() above.
    enableCustom();
}

// Currencies come from m_currencies, not from the grid's cells.
SettingsForm CollectionSettingsDialog::form() const
{
    SettingsForm f;
    f.protection = m_protection->isChecked();
    f.password1 = m_password1->text();
    f.password2 = m_password2->text();
    f.hint = m_hint->text();
    f.protectFolders = m_protectFolders->isChecked();
    f.protectFile = m_protectFile->isChecked();
    f.imagesExternal = m_imageExternal->isChecked();
    f.multipleCurrencies = m_multiple->isChecked();
    f.currencies = m_currencies;
    f.customData = m_custom->isChecked();
    f.generalTabName = m_generalTab->text();
    f.discTabName = m_discTab->text();
    // Both field arrays are indexed by the general array's size, so they must hold the same number
    // of edits (five each).
    for (std::size_t i = 0; i < m_generalFields.size(); ++i) {
        f.generalFields[i] = m_generalFields[i]->text();
        f.discFields[i] = m_discFields[i]->text();
    }
    return f;
}

void CollectionSettingsDialog::enableSecurity()
{
    for (QWidget* w : m_securityControls)
        w->setEnabled(m_protection->isChecked());
}

void CollectionSettingsDialog::enableCustom()
{
    for (QWidget* w : m_customControls)
        w->setEnabled(m_custom->isChecked());
}

// Selecting the list row switches the notebook through the currentRowChanged connection. A page
// that is not in kPages leaves the selection as it is.
void CollectionSettingsDialog::showPage(SettingsPage page)
{
    for (int i = 0; i < static_cast<int>(std::size(kPages)); ++i)
        if (kPages[i].page == page)
            m_pages->setCurrentRow(i);
}

// Maps the notebook index back to its kPages entry.
SettingsPage CollectionSettingsDialog::currentPage() const { return kPages[m_notebook->currentIndex()].page; }

// --- currencies ----------------------------------------------------------------------------------------------------

void CollectionSettingsDialog::fillCurrencies()
{
    // Signals from the grid stay blocked while its items are replaced and the selection is
    // restored.
    const QSignalBlocker block(m_currencyGrid);
    const int selected = m_currencyGrid->currentRow();
    m_currencyGrid->clearContents();
    const auto& rows = m_currencies.rows();
    // At least one row is kept, so an empty list shows a single blank row. This is why the click,
    // Edit and Delete handlers test the list rather than the grid.
    m_currencyGrid->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CurrencyList::Row& row = rows[static_cast<std::size_t>(r)];
        auto* tick = new QTableWidgetItem;
        // The tick cell is not user-checkable, so a click cannot toggle it directly. It shows
        // row.local and changes only through currencyClicked().
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(row.local ? Qt::Checked : Qt::Unchecked);
        m_currencyGrid->setItem(r, 0, tick);
        // Fills columns 1 to 5. The fifth is the hidden id column, left empty for a currency whose
        // id is -1.
        const QStringList texts = {row.currency.name, row.currency.notation, row.currency.symbol,
                                   rateText(row.currency.rate),
                                   row.currency.id == -1 ? QString() : QString::number(row.currency.id)};
        for (int c = 0; c < texts.size(); ++c)
            m_currencyGrid->setItem(r, c + 1, new QTableWidgetItem(texts[c]));
    }
    // The old selection comes back only if that row still exists. For example, after deleting row
    // 2 of three, the grid has two rows and nothing is reselected.
    if (selected >= 0 && selected < m_currencyGrid->rowCount())
        m_currencyGrid->selectRow(selected);
}

// Once the list holds a currency, any click enables Edit and Delete. A click in the tick column
// also marks that row through m_currencies.tick() and redraws the grid. With an empty list, clicks
// on the blank row change nothing.
void CollectionSettingsDialog::currencyClicked(int row, int column)
{
    const bool any = !m_currencies.holdsNoCurrency();
    m_currencyEdit->setEnabled(any);
    m_currencyDelete->setEnabled(any);
    if (column == 0 && any) {
        m_currencies.tick(row);
        fillCurrencies();
    }
}

bool CollectionSettingsDialog::runDialog(QDialog& dialog)
{
    // When m_runner is set, it decides whether the dialog counts as accepted. Otherwise the dialog
    // runs modally, and only Accepted counts.
    return m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted;
}

void CollectionSettingsDialog::addCurrency()
{
    // Row -1 and id -1 mark a new currency, which starts with empty texts and rate 1.0.
    CurrencyDialog dialog(m_currencies, -1, Currency{-1, QString(), QString(), QString(), 1.0}, m_ui, this);
    if (runDialog(dialog))
        m_currencies.add(dialog.currency());
    // The grid is redrawn even when the dialog was cancelled.
    fillCurrencies();
    // With exactly one currency, the grid's only row is a real currency, so Edit and Delete are
    // enabled without waiting for a click.
    if (m_currencies.rows().size() == 1) {
        m_currencyEdit->setEnabled(true);
        m_currencyDelete->setEnabled(true);
    }
}

void CollectionSettingsDialog::editCurrency()
{
    const int row = m_currencyGrid->currentRow();
    // No selection (-1), or the blank row shown for an empty list, gives no currency to edit.
    if (row < 0 || row >= static_cast<int>(m_currencies.rows().size()))
        return;
    CurrencyDialog dialog(m_currencies, row, m_currencies.rows()[static_cast<std::size_t>(row)].currency, m_ui, this);
    if (runDialog(dialog)) {
        // Nothing changes when the dialog is cancelled.
        m_currencies.edit(row, dialog.currency());
        fillCurrencies();
    }
}

void CollectionSettingsDialog::deleteCurrency()
{
    const int row = m_currencyGrid->currentRow();
    if (row < 0 || row >= static_cast<int>(m_currencies.rows().size()))
        return;
    // The local currency cannot be deleted; the user is warned and the list stays as it is.
    if (m_currencies.rows()[static_cast<std::size_t>(row)].local) {
        m_ui.message(MessageKind::Warning, CurrencyList::localDeleteText());
        return;
    }
    // Only an explicit Yes removes the row.
    if (m_ui.message(MessageKind::Confirmation, CurrencyList::deleteQuestion(), MessageButtons::YesNo)
        != MessageResult::Yes)
        return;
    m_currencies.remove(row);
    fillCurrencies();
    // Edit and Delete go back to disabled because the chosen currency is gone; the next click on a
    // row enables them again.
    m_currencyEdit->setEnabled(false);
    m_currencyDelete->setEnabled(false);
}

// --- OK ------------------------------------------------------------------------------------------------------------

void CollectionSettingsDialog::accept()
{
    // While convertImages() runs, accept() returns at once, so the settings are not written a
    // second time.
    if (m_converting)
        return;
    const SettingsForm values = form();
    // On a failed check the user is told why, the page holding the problem is shown, and the named
    // field (if any) gets focus. The dialog stays open.
    if (const std::optional<SettingsChecks::Failure> failure = SettingsChecks::check(values)) {
        m_ui.message(MessageKind::Information, failure->message);
        showPage(failure->page);
        if (failure->focus == SettingsChecks::Focus::Password1)
            m_password1->setFocus();
        else if (failure->focus == SettingsChecks::Focus::GeneralTabName)
            m_generalTab->setFocus();
        return;
    }
    {
        const BusyGuard busy(m_ui);
        // The write runs under a BusyGuard, and its outcome is kept in m_outcome.
        m_outcome = SettingsWriter(m_data).write(values);
    }
    // A failed write shows its error text and leaves the dialog open for another try.
    if (!m_outcome.written) {
        m_ui.message(MessageKind::Error, m_outcome.error);
        return;
    }
    // Only a write that changed the image mode starts a conversion: to files when external storage
    // is now chosen, otherwise into the collection. The dialog then closes whatever the
    // conversion's result, because the settings are already written.
    if (m_outcome.imageModeChanges)
        convertImages(values.imagesExternal ? ImageStore::Files : ImageStore::Inside);
    QDialog::accept();
}

void CollectionSettingsDialog::reject()
{
    // Cancel during a conversion only asks the conversion to stop and keeps the dialog open; the
    // progress callback below reads the flag.
    if (m_converting) {
        m_cancelRequested = true;   // the conversion stops after its current row
        return;
    }
    QDialog::reject();
}

// Shows the progress panel and disables OK, runs the conversion to `mode`, then restores the
// settings view and reports the result.
void CollectionSettingsDialog::convertImages(int mode)
{
    // Until the conversion returns, m_converting makes accept() ignore OK and makes reject() turn
    // Cancel into a stop request.
    m_converting = true;
    // Cleared so that a stop asked for before this run does not cancel it.
    m_cancelRequested = false;
    m_body->setCurrentIndex(1);
    m_ok->setEnabled(false);
    ImageStorageConversion conversion(m_data, m_images, m_pending);
    // The conversion calls this as it goes; for example, (3, 40) shows 3 of 40. keepResponsive()
    // runs on every step. Returning false, once reject() has set m_cancelRequested, tells the
    // conversion to stop.
    conversion.setProgress([this](int done, int total) {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
        m_ui.keepResponsive();
        return !m_cancelRequested;
    });
    ImageStorageConversion::Outcome outcome;
    {
        const BusyGuard busy(m_ui);
        outcome = conversion.convert(mode);
    }
    // The flags and the settings view are put back before any message is shown.
    m_converting = false;
    m_ok->setEnabled(true);
    m_body->setCurrentIndex(0);
    switch (outcome.result) {
    case ImageStorageConversion::Result::Converted:
        // A Converted result may still carry a warning text; an empty text means there is nothing
        // to report.
        if (!outcome.message.isEmpty())
            m_ui.message(MessageKind::Warning, outcome.message);
        break;
    case ImageStorageConversion::Result::Cancelled:
        m_ui.message(MessageKind::Information, cancelledText());
        break;
    case ImageStorageConversion::Result::Failed:
        m_ui.message(MessageKind::Error, outcome.message);
        break;
    }
}

} // namespace shelfwise
