/*
 * Builds the DVD dialog's six pages over one shared buffer and loads each page from it. Two
 * actions push page values back into the buffer. findOnline saves three pages, runs the agreement
 * and the lookup (through m_online's runners when set), applies the answer and reloads those
 * pages. accept saves every page, validates, then writes, and closes only when the write succeeds.
 * pageIndex maps a position in m_pages to its current tab index, which stays right after
 * setImagesPage swaps the Images page.
 */
#include "editing/dvd/DvdDialog.h"
#include "widgets/HelpKey.h"

#include "editing/dvd/DvdAdditionalPage.h"
#include "editing/dvd/DvdBuffer.h"
#include "editing/dvd/DvdCustomPage.h"
#include "editing/dvd/DvdDiscsPage.h"
#include "editing/dvd/DvdGeneralPage.h"
#include "editing/dvd/DvdImagesPage.h"
#include "editing/dvd/DvdPurchasePage.h"
#include "editing/dvd/OnlineTitleApply.h"
#include "online/AgreementDialog.h"
#include "online/LookupWindow.h"
#include "program/UiServices.h"
#include "widgets/PickListQuickEntry.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shelfwise {

DvdDialog::DvdDialog(DvdBuffer& buffer, CastCrewList::Clipboard& clipboard, UiServices& ui, int parentId,
                     bool openOnDiscs, QWidget* parent)
    : QDialog(parent), m_buffer(buffer), m_ui(ui), m_parentId(parentId)
{
    setObjectName(QStringLiteral("frmAddEditTitle"));
    setWindowTitle(buffer.mode() == DvdEditMode::New ? tr("New DVD...") : tr("Edit DVD..."));
    const CollectionSettings& settings = buffer.settings();
    m_tabs = new QTabWidget(this);
    m_general = new DvdGeneralPage(buffer, ui, m_tabs);
    m_discs = new DvdDiscsPage(buffer, clipboard, ui, m_tabs);
    m_images = new DvdImagesPage(m_tabs);
    m_additional = new DvdAdditionalPage(ui, m_tabs);
    m_purchase = new DvdPurchasePage(buffer, ui, m_tabs);
    m_custom = new DvdCustomPage(settings.generalFields, m_tabs);
    // The positions here (0 General through 5 custom) are the page numbers that pageIndex,
    // showPage and a validation problem's page refer to.
    m_pages = {m_general, m_discs, m_images, m_additional, m_purchase, m_custom};
    const QStringList captions = {tr("General"), tr("Discs"), tr("Images"), tr("Additional"), tr("Purchase"),
                                  settings.generalTabName};
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_tabs->addTab(m_pages[i], captions[static_cast<int>(i)]);
    // The custom tab is hidden rather than removed, so every tab index stays the same whether
    // custom data is used or not.
    m_tabs->setTabVisible(pageIndex(5), settings.customData);
    m_discs->setCustomPage(settings.customData, settings.discTabName, settings.discFields);

    m_readOnly = new QLabel(this);
    m_readOnly->setObjectName(QStringLiteral("lblReadOnly"));
    m_readOnly->setWordWrap(true);
    m_readOnly->setVisible(buffer.readOnly());
    if (buffer.readOnly())
        m_readOnly->setText(*buffer.readOnlyReason());
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(QStringLiteral("General_DVD_Overview")); });
    installHelpKey(this, m_ui, QStringLiteral("General_DVD_Overview"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // In read-only mode, OK and Find Online are disabled and the label above the tabs shows the
    // buffer's reason.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!buffer.readOnly());
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DvdDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_findOnline = new QPushButton(tr("&Find Online"), this);
    m_findOnline->setObjectName(QStringLiteral("btnFindOnline"));
    m_findOnline->setIcon(QIcon(QStringLiteral(":/icons/search.svg")));
    m_findOnline->setAutoDefault(false);
    m_findOnline->setEnabled(!buffer.readOnly());
    connect(m_findOnline, &QPushButton::clicked, this, [this] { findOnline(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_findOnline);
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(m_buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_readOnly);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    // Each page is loaded before it is made read-only.
    for (DvdDialogPage* page : m_pages) {
        page->load(buffer);
        page->setReadOnly(buffer.readOnly());
    }
    m_tabs->setCurrentIndex(openOnDiscs ? pageIndex(1) : pageIndex(0));
    if (QWidget* first = openOnDiscs ? m_discs->field(QStringLiteral("discName")) : m_general->field(QStringLiteral("title")))
        first->setFocus();
    resize(760, 600);
}

// Returns -1 for a position outside m_pages. Otherwise it asks the tab widget for the page's
// current index.
int DvdDialog::pageIndex(int page) const
{
    if (page < 0 || page >= static_cast<int>(m_pages.size()))
        return -1;
    return m_tabs->indexOf(m_pages[static_cast<std::size_t>(page)]);
}

// The old Images page is removed and deleted. The new one takes the same tab position, caption and
// m_pages slot 2, then is loaded from the buffer and given the read-only state.
void DvdDialog::setImagesPage(DvdDialogPage* page)
{
    const int index = m_tabs->indexOf(m_images);
    const QString caption = m_tabs->tabText(index);
    m_tabs->removeTab(index);
    delete m_images;
    m_images = page;
    m_pages[2] = page;
    m_tabs->insertTab(index, page, caption);
    page->load(m_buffer);
    page->setReadOnly(m_buffer.readOnly());
}

void DvdDialog::showPage(int page, const QString& field)
{
    // Focus moves only when the page returns a control for the field name.
    m_tabs->setCurrentIndex(pageIndex(page));
    if (QWidget* w = m_pages[static_cast<std::size_t>(page)]->field(field))
        w->setFocus();
}

bool DvdDialog::findOnline()
{
    if (m_buffer.readOnly())
        return false;
    // The agreement is asked for when there is no agreed callback or it returns false. Anything
    // other than Accepted stops the lookup before any page is saved.
    if (!m_online.agreed || !m_online.agreed()) {
        AgreementDialog agreement(m_ui, this);
        const int answer = m_online.runAgreement ? m_online.runAgreement(agreement) : agreement.exec();
        if (answer != QDialog::Accepted)
            return false;
        if (m_online.agree)
            m_online.agree();
    }
    // The pages the download fills hand their values to the buffer first, so what the user typed
    // elsewhere in them stays, and the lookup reads the title and barcode as typed.
    const std::vector<DvdDialogPage*> filled = {m_general, m_discs, m_additional};
    for (DvdDialogPage* page : filled)
        page->save(m_buffer);
    LookupWindow::Request request{
        m_buffer.title, m_buffer.barcode,
        [this](const QString& listName) -> const PickListModel* { return &m_buffer.list(listName); },
        [this](PickListModel& list, QWidget* parent) { return PickListQuickEntry::run(list, m_ui, parent); }};
    LookupWindow lookup(std::move(request), m_online.service, m_ui, m_online.uiIni, this);
    const int result = m_online.runLookup ? m_online.runLookup(lookup) : lookup.exec();
    // A cancelled lookup, or one without a review, returns before anything is applied. The three
    // pages were only saved into the buffer, so their controls still show the same values.
    if (result != QDialog::Accepted || !lookup.review())
        return false;
    OnlineTitleApply::apply(m_buffer, lookup.answer(), *lookup.review(), lookup.discCount());
    // Only the pages the answer can change are reloaded; the others keep their controls as they
    // were.
    for (DvdDialogPage* page : filled)
        page->load(m_buffer);
    return true;
}

void DvdDialog::accept()
{
    // In read-only mode OK does nothing, even when accept is called directly.
    if (m_buffer.readOnly())
        return;
    for (DvdDialogPage* page : m_pages)
        page->save(m_buffer);
    // Only the first problem is reported. An Information problem also beeps, then its page is
    // opened and its field focused, and the dialog stays open.
    if (const auto problem = m_buffer.validate()) {
        if (problem->kind == MessageKind::Information)
            QApplication::beep();
        m_ui.message(problem->kind, problem->text);
        showPage(static_cast<int>(problem->page), problem->field);
        return;
    }
    // write shows its own message on failure, so a false return just keeps the dialog open with
    // every page's values.
    if (!m_buffer.write(m_parentId))
        return;
    QDialog::accept();
}

} // namespace shelfwise
