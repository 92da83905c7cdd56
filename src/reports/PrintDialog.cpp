/*
 * Builds the print dialog's controls for one of three modes, turns their state into a
 * ReportRequest and runs the preview: ReportBuilder collects the records, ReportPages lays them
 * out and PrintPreviewWindow shows them. Both option pages are built whatever the mode, so every
 * control pointer is set when request() reads it; the mode only decides which page shows. Each
 * preview builds a fresh report from the controls as they are at that moment.
 */
#include "reports/PrintDialog.h"

#include "program/UiServices.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPages.h"
#include "reports/ReportProgress.h"
#include "storage/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shelfwise {

PrintDialog::PrintDialog(Mode mode, CollectionData& collection, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_data(collection), m_ui(ui)
{
    setWindowTitle(caption(mode));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget;
    m_pages->addTab(collectionPage(), QStringLiteral("Collection Report"));
    m_pages->addTab(purchasePage(), QStringLiteral("Purchase Report"));
    // Only the page of the dialog's mode shows: the report previewed follows the mode.
    m_pages->setCurrentIndex(mode == Mode::Purchases ? 1 : 0);
    // Purchases hides the collection tab and the other modes hide the purchase tab; Loans hides
    // the whole tab widget.
    m_pages->setTabVisible(mode == Mode::Purchases ? 0 : 1, false);
    m_pages->setVisible(mode != Mode::Loans);
    layout->addWidget(m_pages);
    layout->addWidget(headerFooter());

    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"));
    connect(help, &QLabel::linkActivated, this, [this] {
        // Each mode opens its own help topic.
        m_ui.showHelp(m_mode == Mode::Collection ? QStringLiteral("General_Print")
                      : m_mode == Mode::Loans    ? QStringLiteral("Advanced_LoanMan_Print")
                                                 : QStringLiteral("Advanced_PurMan_Print"));
    });
    auto* buttons = new QDialogButtonBox;
    m_preview = buttons->addButton(QStringLiteral("&Preview"), QDialogButtonBox::ActionRole);
    // Default and auto-default, so Enter previews.
    m_preview->setDefault(true);
    m_preview->setAutoDefault(true);
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(m_preview, &QPushButton::clicked, this, [this] { preview(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    // The dialog takes its layout's size and cannot be resized, so it also shrinks when the tab
    // widget is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString PrintDialog::caption(Mode mode)
{
    switch (mode) {
    case Mode::Collection: return QStringLiteral("Print DVD listing");
    case Mode::Loans: return QStringLiteral("Print DVD loan list");
    case Mode::Purchases: return QStringLiteral("Print DVD purchase list");
    }
    return {};
}

QString PrintDialog::defaultTitle(Mode mode)
{
    switch (mode) {
    case Mode::Collection: return QStringLiteral("My DVD Collection");
    case Mode::Loans: return QStringLiteral("My DVD loan list");
    case Mode::Purchases: return QStringLiteral("My DVD purchase list");
    }
    return {};
}

QWidget* PrintDialog::collectionPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_reportType = new QComboBox;
    // The items must stay in ReportKind's order Titles, Mini, Detailed, because request() adds the
    // selected index to Titles.
    m_reportType->addItems({reportName(ReportKind::Titles), reportName(ReportKind::Mini),
                            reportName(ReportKind::Detailed)});
    layout->addWidget(m_reportType);
    auto* include = new QGroupBox(QStringLiteral("Include..."));
    auto* row = new QHBoxLayout(include);
    m_collection = new QRadioButton(QStringLiteral("My &Collection"));
    m_wishlist = new QRadioButton(QStringLiteral("My &Wishlist"));
    m_both = new QRadioButton(QStringLiteral("&Both"));
    m_both->setChecked(true);
    row->addWidget(m_collection);
    row->addWidget(m_wishlist);
    row->addWidget(m_both);
    layout->addWidget(include);
    return page;
}

QWidget* PrintDialog::purchasePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_purchaseType = new QComboBox;
    // request() reads index 1 as ValueAndRrp and anything else as Value.
    m_purchaseType->addItems({reportName(ReportKind::Value), reportName(ReportKind::ValueAndRrp)});
    layout->addWidget(m_purchaseType);
    layout->addStretch();
    return page;
}

QWidget* PrintDialog::headerFooter()
{
    auto* box = new QGroupBox(QStringLiteral("Header && Footer"));
    auto* layout = new QVBoxLayout(box);
    // A doubled ampersand shows one ampersand instead of marking a shortcut.
    m_header = new QCheckBox(QStringLiteral("&Header (report title, filename, date && DVD count)"));
    m_header->setChecked(true);
    layout->addWidget(m_header);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 0, 0, 0);
    m_titleLabel = new QLabel(QStringLiteral("Titl&e"));
    m_title = new QLineEdit(defaultTitle(m_mode));
    m_titleLabel->setBuddy(m_title);
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_title, 1);
    layout->addLayout(titleRow);
    m_footer = new QCheckBox(QStringLiteral("&Footer (page number)"));
    m_footer->setChecked(true);
    layout->addWidget(m_footer);
    // The title edit and its label are enabled only while the header box is ticked; both start
    // enabled because the box starts ticked.
    connect(m_header, &QCheckBox::toggled, this, [this](bool on) {
        m_titleLabel->setEnabled(on);
        m_title->setEnabled(on);
    });
    return box;
}

QRadioButton* PrintDialog::includeButton(ReportInclude include) const
{
    switch (include) {
    case ReportInclude::Collection: return m_collection;
    case ReportInclude::Wishlist: return m_wishlist;
    case ReportInclude::Both: return m_both;
    }
    return nullptr;
}

ReportRequest PrintDialog::request() const
{
    ReportRequest r;
    // No selection (-1) counts as index 0, Titles; index 2 gives Titles + 2, Detailed, which needs
    // those three kinds to be consecutive in ReportKind.
    if (m_mode == Mode::Collection)
        r.kind = static_cast<ReportKind>(static_cast<int>(ReportKind::Titles) + std::max(0, m_reportType->currentIndex()));
    else if (m_mode == Mode::Loans)
        r.kind = ReportKind::Loans;
    else
        r.kind = m_purchaseType->currentIndex() == 1 ? ReportKind::ValueAndRrp : ReportKind::Value;
    // Read in every mode; outside Collection mode the hidden buttons keep their starting state, so
    // the result is Both.
    r.include = m_collection->isChecked() ? ReportInclude::Collection
                : m_wishlist->isChecked() ? ReportInclude::Wishlist
                                          : ReportInclude::Both;
    r.title = m_title->text();
    // An empty path stays empty; any other path is made absolute.
    r.collectionPath = m_path.isEmpty() ? QString() : QFileInfo(m_path).absoluteFilePath();
    // The report date is the day the request is built.
    r.date = QDate::currentDate();
    r.header = m_header->isChecked();
    r.footer = m_footer->isChecked();
    r.showLocked = m_showLocked;
    return r;
}

bool PrintDialog::preview()
{
    // Declared outside the try so the pages outlive it; the preview window keeps a reference to
    // them.
    std::unique_ptr<ReportPages> pages;
    try {
        // Scoped to the try block, so it ends before the preview window opens.
        const BusyGuard busy(m_ui);
        ReportProgress progress(this, QStringLiteral("Preview"));
        std::optional<ReportData> report =
            ReportBuilder(m_data).build(request(), progress.phase(QStringLiteral("Collecting the records...")));
        // No report means the collecting was cancelled: false is returned without a message, as it
        // is when paginate stops.
        if (!report)
            return false;
        pages = std::make_unique<ReportPages>(std::move(*report), ReportPages::defaultPageLayout());
        if (!pages->paginate(progress.phase(QStringLiteral("Laying out the pages..."))))
            return false;
    } catch (const tome::Error& e) {
        m_ui.message(MessageKind::Error, QString::fromStdString(e.what()));
        return false;
    }
    PrintPreviewWindow window(*pages, m_ui, m_uiIni, this);
    // A preview runner, when set, takes over showing the window; otherwise the window runs
    // modally, so the pages stay alive until it closes.
    if (m_runner)
        m_runner(window);
    else
        window.exec();
    return true;
}

} // namespace shelfwise
