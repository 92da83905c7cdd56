/*
 * Builds the box set editing dialog as a tab widget of five pages, kept in m_pages and indexed by
 * the Page enum, and loads every page from the DvdBuffer the BoxSetBuffer shares. The Additional
 * and Purchase pages are the DVD dialog's own, so trimForBoxSet hides or relabels their DVD-only
 * widgets once they exist. On OK, accept has each page save into the buffer, then validates and
 * writes under m_parentId; a validation problem switches to the page and field it names and keeps
 * the dialog open. done stores the window's place in the ui.ini section that setUiIni named.
 */
#include "editing/folders/BoxSetDialog.h"

#include "editing/dvd/DvdAdditionalPage.h"
#include "editing/dvd/DvdCustomPage.h"
#include "editing/dvd/DvdImagesPage.h"
#include "editing/dvd/DvdPurchasePage.h"
#include "editing/folders/BoxSetBuffer.h"
#include "editing/folders/BoxSetGeneralPage.h"
#include "program/UiServices.h"
#include "widgets/MarkupLabel.h"
#include "widgets/WindowPlace.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shelfwise {

BoxSetDialog::BoxSetDialog(BoxSetBuffer& buffer, UiServices& ui, int parentId, const std::array<QIcon, 4>& colours,
                           QWidget* parent)
    : QDialog(parent), m_buffer(buffer), m_ui(ui), m_parentId(parentId)
{
    setObjectName(QStringLiteral("frmAddEditBoxset"));
    setWindowTitle(BoxSetBuffer::caption(buffer.mode()));
    DvdBuffer& values = buffer.values();
    const CollectionSettings& settings = values.settings();
    m_tabs = new QTabWidget(this);
    auto* general = new BoxSetGeneralPage(values, ui, colours, m_tabs);
    auto* additional = new DvdAdditionalPage(ui, m_tabs);
    auto* purchase = new DvdPurchasePage(values, ui, m_tabs);
    auto* custom = new DvdCustomPage(settings.generalFields, m_tabs);
    // The order must match the Page enum (General 0, Images 1, Additional 2, Purchase 3, Custom
    // 4), because m_pages and the tab indexes are both looked up by those values. The Images slot
    // starts with a plain DvdImagesPage that setImagesPage may replace.
    m_pages = {general, new DvdImagesPage(m_tabs), additional, purchase, custom};
    // Captions follow the page order; only the custom tab takes its caption from the collection
    // settings.
    const QStringList captions = {tr("General"), tr("Images"), tr("Additional"), tr("Purchase"),
                                  settings.generalTabName};
    // Tabs are added in page order, so tab index i is page index i at this point.
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        m_tabs->addTab(m_pages[i], captions[static_cast<int>(i)]);
    // The custom tab is hidden, not removed, so its index stays Custom for setCurrentIndex and
    // showPage.
    m_tabs->setTabVisible(Custom, settings.customData);
    // Runs after the pages are built because it finds their child widgets by object name.
    trimForBoxSet(additional, purchase);

    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(QStringLiteral("General_Box_Overview")); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &BoxSetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);

    // Loading comes after trimming, so every page, hidden parts included, reads the same shared
    // values.
    for (DvdDialogPage* p : m_pages)
        p->load(values);
    m_tabs->setCurrentIndex(General);
    // field returns null for a name the page does not know, so focus is set only when a title
    // field exists.
    if (QWidget* title = general->field(QStringLiteral("title")))
        title->setFocus();
    resize(700, 520);
}

void BoxSetDialog::trimForBoxSet(DvdAdditionalPage* additional, DvdPurchasePage* purchase)
{
    // Additional: links, IMDB and notes only.
    if (auto* form = qobject_cast<QFormLayout*>(additional->layout())) {
        // Rows are hidden through the form layout so label and field go together; a name the page
        // lacks is skipped.
        for (const char* name : {"memoEasterEggs", "memoAwards"}) {
            if (auto* w = additional->findChild<QWidget*>(QString::fromLatin1(name)))
                form->setRowVisible(w, false);
        }
    }
    additional->reviewBox()->hide();
    additional->reviewSlider()->hide();
    additional->reviewLabel()->hide();

    // Purchase: no out-of-print tick, the texts name a box set; a converted folder of My Wishlist
    // shows only the RRP.
    if (auto* oop = purchase->findChild<QCheckBox*>(QStringLiteral("cbOOP")))
        oop->hide();
    purchase->saveBox()->setText(tr("Save purchase information for this box set"));
    // Only a label whose text is exactly the DVD wording is renamed; any other label keeps its
    // text.
    for (QLabel* label : purchase->findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("RRP of this DVD"))
            label->setText(tr("RRP of this box set"));
    }
    // With purchase hidden, the save tick and the whole container holding the store combo are
    // hidden, leaving the RRP.
    if (m_buffer.purchaseHidden()) {
        purchase->saveBox()->hide();
        if (QWidget* store = purchase->findChild<QWidget*>(QStringLiteral("cbPurchaseStore")))
            store->parentWidget()->hide();
    }
}

void BoxSetDialog::setImagesPage(DvdDialogPage* page)
{
    // The position is found from the current page, and its caption is kept so the new page appears
    // in the same place under the same text.
    const int index = m_tabs->indexOf(m_pages[Images]);
    const QString caption = m_tabs->tabText(index);
    m_tabs->removeTab(index);
    // removeTab leaves the widget alive, so the old page is deleted here before its slot is
    // reused.
    delete m_pages[Images];
    m_pages[Images] = page;
    m_tabs->insertTab(index, page, caption);
    // The constructor's loading pass has already run, so the new page is loaded at once.
    page->load(m_buffer.values());
}

void BoxSetDialog::showPage(int page, const QString& field)
{
    m_tabs->setCurrentIndex(page);
    // page is a Page value used as a vector index with no range check.
    if (QWidget* w = m_pages[static_cast<std::size_t>(page)]->field(field))
        w->setFocus();
}

namespace {

// The section of ui.ini that keeps the dialog's size and place.
constexpr const char* kLayoutSection = "BoxSetDialog";

} // namespace

void BoxSetDialog::setUiIni(const QString& path)
{
    m_uiIni = path;
    WindowPlace::restore(*this, m_uiIni, QString::fromLatin1(kLayoutSection));
}

void BoxSetDialog::done(int result)
{
    // Every close, OK or Cancel, ends here, so the place is saved either way.
    WindowPlace::save(*this, m_uiIni, QString::fromLatin1(kLayoutSection));
    QDialog::done(result);
}

void BoxSetDialog::accept()
{
    // All pages save before validation, so validate sees every edit, including pages whose save
    // does nothing.
    for (DvdDialogPage* p : m_pages)
        p->save(m_buffer.values());
    if (const auto problem = m_buffer.validate()) {
        if (problem->kind == MessageKind::Information)
            QApplication::beep();
        m_ui.message(problem->kind, problem->text);
        // The DVD's pages map onto ours by what they show.
        int page = General;
        // The DVD buffer's page maps onto ours: a Purchase problem opens tab 3, and any page the
        // box set lacks falls back to General.
        if (problem->page == DvdBuffer::Page::Additional)
            page = Additional;
        else if (problem->page == DvdBuffer::Page::Purchase)
            page = Purchase;
        showPage(page, problem->field);
        return;
    }
    // A failed write leaves the dialog open with the edits still in its pages.
    if (!m_buffer.write(m_parentId))
        return;
    QDialog::accept();
}

} // namespace shelfwise
