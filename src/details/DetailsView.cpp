/*
 * Builds and runs the details display: a fixed-height header over a stacked area whose scroll page
 * holds an information grid and five collapsible panels. DetailsBuilder turns an item into a
 * DetailsPage value, and it exists only while a collection is set. showPage copies that page into
 * m_page and fills the widgets from it. pressDisc and refresh reuse m_page, m_lastKind and
 * m_lastId so that a full rebuild can be skipped or repeated. relayout sizes every grid to the
 * viewport width with one shared label column, places the image views and asks for thumbnails.
 * Options go into m_options first and are copied to each new builder, so settings made before a
 * collection opens still apply.
 */
#include "details/DetailsView.h"

#include "collection/CollectionData.h"
#include "collection/rows/DiscRow.h"
#include "program/ProgramSettings.h"
#include "program/UiServices.h"
#include "details/DetailsGridView.h"
#include "details/DetailsMarkup.h"
#include "details/PanelOrderDialog.h"
#include "images/ImageDecoder.h"
#include "widgets/CollapsiblePanel.h"
#include "widgets/ImageView.h"
#include "widgets/MarkupLabel.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace shelfwise {

namespace {

// Array index of a panel: its underlying value, used alike for m_panels, m_positions and the
// layout's collapsed flags.
constexpr size_t idx(DetailPanel p) { return static_cast<size_t>(p); }

const QString kFileNotFound =
    QStringLiteral("The full size image file was not found. It may have been deleted or moved.");

} // namespace

// The order matters: buildPanels needs m_body and m_bodyLayout, setImageList needs the information
// grid, and the closing clear() hides every panel, so the first page shown decides what appears.
DetailsView::DetailsView(UiServices& ui, QWidget* parent) : QWidget(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("pnlDetails"));
    m_options.locale = QLocale::system();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new MarkupLabel(this);
    m_header->setObjectName(QStringLiteral("lblHeader"));
    m_header->setFixedHeight(kHeaderHeight);
    m_header->setAutoFillBackground(true);
    QPalette hp = m_header->palette();
    hp.setColor(QPalette::Window, QColor(0x3A, 0x4F, 0x6B));
    m_header->setPalette(hp);
    m_header->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_header);

    auto* stackHost = new QWidget(this);
    auto* stack = new QStackedLayout(stackHost);
    // With StackAll every child stays visible and only the current one is raised, so the scroll
    // area made current below covers the loading label.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_scroll = new QScrollArea(stackHost);
    m_scroll->setObjectName(QStringLiteral("sbDetails"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's room is always kept, so the page does not shift sideways when it appears.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_loading = new QLabel(QStringLiteral("Loading details..."), stackHost);
    m_loading->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_scroll);
    stack->addWidget(m_loading);
    stack->setCurrentWidget(m_scroll);
    layout->addWidget(stackHost, 1);

    // Created without a parent; setWidget below hands it to the scroll area.
    m_body = new QWidget;
    m_body->setAutoFillBackground(true);
    m_body->setBackgroundRole(QPalette::Base);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(2);
    m_scroll->setWidget(m_body);
    // The grids follow the visible width, which also changes when the vertical scroll bar comes
    // and goes.
    m_scroll->viewport()->installEventFilter(this);

    buildPanels();
    setImageList(defaultImageList());
    clear();
}

DetailsView::~DetailsView() = default;

// The information panel is added first, so it is always item 0 of the body layout; orderPanels
// inserts the collapsible panels from index 1 on and depends on that.
void DetailsView::buildPanels()
{
    m_infoPanel = new QWidget(m_body);
    m_infoPanel->setObjectName(QStringLiteral("pnlInformation"));
    auto* infoLayout = new QVBoxLayout(m_infoPanel);
    infoLayout->setContentsMargins(0, 5, 0, 5);
    m_infoGrid = new DetailsGridView(1, m_infoPanel);
    m_infoGrid->setObjectName(QStringLiteral("asgInformation"));
    infoLayout->addWidget(m_infoGrid);
    connect(m_infoGrid, &DetailsGridView::anchorClicked, this, &DetailsView::anchorClicked);
    m_bodyLayout->addWidget(m_infoPanel);

    auto makePanel = [this](DetailPanel which, const QString& caption, const char* name) {
        auto* p = new CollapsiblePanel(caption, m_body);
        p->setObjectName(QString::fromLatin1(name));
        m_panels[idx(which)] = p;
        connect(p, &CollapsiblePanel::captionDoubleClicked, this, &DetailsView::openPanelOptions);
        // Collapsing re-lays the page out, then reports the change so the owner can store it;
        // applyLayout blocks this signal while it restores states.
        connect(p, &CollapsiblePanel::collapsedChanged, this, [this] {
            relayout();
            emit layoutChanged();
        });
        return p;
    };
    auto makeGrid = [this](const char* name) {
        // Created without a parent; setContent or the disc layout takes it over.
        auto* g = new DetailsGridView(4);
        g->setObjectName(QString::fromLatin1(name));
        // Anchors in the detail grids go through the scheme filter in onGridAnchor, unlike the
        // information grid, whose anchors are passed on unchanged.
        connect(g, &DetailsGridView::anchorClicked, this, &DetailsView::onGridAnchor);
        return g;
    };

    makePanel(DetailPanel::Main, QStringLiteral("DVD Details"), "pnlMain");
    m_mainGrid = makeGrid("asgMain");
    panel(DetailPanel::Main)->setContent(m_mainGrid);

    makePanel(DetailPanel::Disc, QStringLiteral("Disc Information"), "pnlDisc");
    auto* discContent = new QWidget;
    auto* discLayout = new QVBoxLayout(discContent);
    discLayout->setContentsMargins(0, 0, 0, 0);
    discLayout->setSpacing(0);
    m_discBar = new QWidget(discContent);
    m_discBar->setObjectName(QStringLiteral("pnlDiscButtons"));
    auto* bar = new QGridLayout(m_discBar);
    bar->setContentsMargins(4, 3, 4, 3);
    bar->setHorizontalSpacing(2);
    bar->setVerticalSpacing(2);
    // Two rows of ten: button i goes to row i / 10, column i % 10; for example the 13th button (i
    // = 12) sits in row 1, column 2.
    for (int i = 0; i < DetailsPage::kDiscButtons; ++i) {
        auto* b = new QPushButton(m_discBar);
        b->setObjectName(QStringLiteral("btnDisc%1").arg(i + 1));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::TabFocus);   // reached with Tab; a click leaves the focus where it was
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // -1 marks a button with no disc; pressDisc rejects negative ids, so clicking such a
        // button does nothing.
        b->setProperty("discId", -1);
        b->hide();
        bar->addWidget(b, i / 10, i % 10);
        // The id is read at click time, so showDetails can reassign ids without connecting again.
        connect(b, &QPushButton::clicked, this, [this, b] { pressDisc(b->property("discId").toInt()); });
        m_discButtons[static_cast<size_t>(i)] = b;
    }
    discLayout->addWidget(m_discBar);
    m_discGrid = makeGrid("asgDisc");
    discLayout->addWidget(m_discGrid);
    panel(DetailPanel::Disc)->setContent(discContent);

    makePanel(DetailPanel::Cast, QStringLiteral("Cast && Crew"), "pnlCast");
    m_castGrid = makeGrid("asgCast");
    panel(DetailPanel::Cast)->setContent(m_castGrid);

    makePanel(DetailPanel::Images, QStringLiteral("Images"), "pnlImages");
    m_imageArea = new QWidget;
    m_imageArea->setObjectName(QStringLiteral("pnlImageViews"));
    // Slot numbers are 1-based (slot = i + 1); the views and labels get absolute geometry in
    // layoutImagePanel rather than a layout.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(imageTitle(i + 1), m_imageArea);
        label->setAlignment(Qt::AlignCenter);
        auto* view = new ImageView(m_imageArea);
        view->setObjectName(QStringLiteral("ieImage%1").arg(i + 1));
        view->setPlaceholderText(QStringLiteral("No picture"));
        connect(view, &ImageView::clicked, this, [this, i] { onImageClicked(i + 1); });
        m_imageLabels[static_cast<size_t>(i)] = label;
        m_imageViews[static_cast<size_t>(i)] = view;
    }
    panel(DetailPanel::Images)->setContent(m_imageArea);

    makePanel(DetailPanel::Additional, QStringLiteral("Additional Information"), "pnlAdditional");
    m_additionalGrid = makeGrid("asgAdditional");
    panel(DetailPanel::Additional)->setContent(m_additionalGrid);

    // Panels are added in array order and then moved by orderPanels; the stretch keeps them packed
    // at the top.
    for (CollapsiblePanel* p : m_panels)
        m_bodyLayout->addWidget(p);
    m_bodyLayout->addStretch(1);
    orderPanels();
}

// Slots 1 to 4; any other number gives an empty title.
QString DetailsView::imageTitle(int slot)
{
    switch (slot) {
    case 1: return QStringLiteral("Front");
    case 2: return QStringLiteral("Back");
    case 3: return QStringLiteral("Other 1");
    case 4: return QStringLiteral("Other 2");
    default: return {};
    }
}

// The images panel has no grid, so callers get null for it.
DetailsGridView* DetailsView::grid(DetailPanel which) const
{
    switch (which) {
    case DetailPanel::Main: return m_mainGrid;
    case DetailPanel::Disc: return m_discGrid;
    case DetailPanel::Cast: return m_castGrid;
    case DetailPanel::Additional: return m_additionalGrid;
    case DetailPanel::Images: return nullptr;
    }
    return nullptr;
}

// Of the 27 entries, only indices 0, 1, 3, 4, 20 and 26 get a 16-pixel style icon; the others stay
// null pixmaps.
QList<QPixmap> DetailsView::defaultImageList()
{
    QList<QPixmap> images(27);
    QStyle* s = QApplication::style();
    const int size = 16;
    images[0] = s->standardIcon(QStyle::SP_FileIcon).pixmap(size);
    images[1] = s->standardIcon(QStyle::SP_DialogOpenButton).pixmap(size);
    images[3] = s->standardIcon(QStyle::SP_DirIcon).pixmap(size);
    images[4] = s->standardIcon(QStyle::SP_DriveCDIcon).pixmap(size);
    images[20] = s->standardIcon(QStyle::SP_DriveDVDIcon).pixmap(size);
    images[26] = s->standardIcon(QStyle::SP_ArrowDown).pixmap(size);
    return images;
}

void DetailsView::setImageList(const QList<QPixmap>& images) { m_infoGrid->setImages(images); }

// The old builder is destroyed here. A new one starts without options or a count provider, so both
// are pushed again. The last kind and id are reset so the next showItem rebuilds rather than
// taking a shortcut, and cached thumbnails are dropped.
void DetailsView::setCollection(CollectionData* collection)
{
    m_data = collection;
    m_builder = collection ? std::make_unique<DetailsBuilder>(*collection) : nullptr;
    if (m_builder) {
        m_builder->setOptions(m_options);
        m_builder->setCountProvider(m_countProvider);
    }
    m_lastKind.clear();
    m_lastId = 0;
    m_thumbnails.clear();
}

// relayout applies the new thumbnail size (the height divisor) and quality at once.
void DetailsView::setProgramSettings(const ProgramSettings& settings)
{
    m_options.numberUrl = settings.imdbNumberUrl;
    m_options.searchUrl = settings.imdbTitleSearchUrl;
    m_highThumbnails = settings.highThumbnails;
    m_thumbnailSize = settings.thumbnailSize;
    if (m_builder)
        m_builder->setOptions(m_options);
    relayout();
}

void DetailsView::setImagesDir(const QString& dir)
{
    m_options.imagesDir = dir;
    if (m_builder)
        m_builder->setOptions(m_options);
}

void DetailsView::setLockedFoldersHidden(bool hidden)
{
    m_options.lockedFoldersHidden = hidden;
    if (m_builder)
        m_builder->setOptions(m_options);
}

void DetailsView::setCountProvider(DetailsBuilder::CountProvider provider)
{
    m_countProvider = std::move(provider);
    if (m_builder)
        m_builder->setCountProvider(m_countProvider);
}

void DetailsView::setLocale(const QLocale& locale)
{
    m_options.locale = locale;
    if (m_builder)
        m_builder->setOptions(m_options);
}

// Positions are taken only when validPositions accepts them; otherwise the current order stays.
// Signals are blocked so that restoring states neither re-lays out once per panel nor emits
// layoutChanged as if the user had changed something.
void DetailsView::applyLayout(const MainWindowLayout& layout)
{
    if (MainWindowLayout::validPositions(layout.positions))
        m_positions = layout.positions;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const QSignalBlocker block(m_panels[i]);
        m_panels[i]->setCollapsed(layout.collapsed[i]);
    }
    orderPanels();
    relayout();
}

void DetailsView::storeLayout(MainWindowLayout& layout) const
{
    layout.positions = m_positions;
    for (size_t i = 0; i < m_panels.size(); ++i)
        layout.collapsed[i] = m_panels[i]->isCollapsed();
}

// Walks the body layout top to bottom; the information panel and the stretch match no panel, so
// only the five panels appear.
QList<DetailPanel> DetailsView::panelOrder() const
{
    QList<DetailPanel> out;
    for (int i = 0; i < m_bodyLayout->count(); ++i) {
        QWidget* w = m_bodyLayout->itemAt(i)->widget();
        for (size_t p = 0; p < m_panels.size(); ++p)
            if (w == m_panels[p])
                out.append(static_cast<DetailPanel>(p));
    }
    return out;
}

// Example: positions {2,1,3,4,5} give byPosition {1,0,2,3,4}; inserting panels 4, 3, 2, 0, 1 each
// at index 1 leaves 1, 0, 2, 3, 4 below the information panel. Positions are clamped to 1..5.
void DetailsView::orderPanels()
{
    // Each panel, from the last position to the first, is moved to the top (below the
    // information panel).
    std::array<size_t, MainWindowLayout::kPanelCount> byPosition{};
    for (size_t p = 0; p < m_panels.size(); ++p)
        byPosition[static_cast<size_t>(std::clamp(m_positions[p], 1, 5) - 1)] = p;
    for (auto it = byPosition.rbegin(); it != byPosition.rend(); ++it) {
        m_bodyLayout->removeWidget(m_panels[*it]);
        m_bodyLayout->insertWidget(1, m_panels[*it]);
    }
}

// MainWindowLayout converts between positions and an ordered list. A cancelled dialog or an order
// that setPanelOrder rejects leaves everything unchanged.
void DetailsView::openPanelOptions()
{
    MainWindowLayout current;
    current.positions = m_positions;
    PanelOrderDialog dialog(m_ui, current.panelOrder(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!current.setPanelOrder(dialog.order()))
        return;
    m_positions = current.positions;
    orderPanels();
    relayout();
    emit layoutChanged();
}

void DetailsView::setHeader(const QString& markup) { m_header->setMarkup(markup); }

QString DetailsView::headerMarkup() const { return m_header->markup(); }

// Resets m_page to a default Information page with id 0. No signal is emitted, so listeners keep
// the loan and purchase state they last received.
void DetailsView::clear()
{
    m_page = DetailsPage();
    setHeader({});
    m_infoPanel->hide();
    for (CollapsiblePanel* p : m_panels)
        p->hide();
    for (ImageView* v : m_imageViews)
        v->clear();
    m_imageSources = {};
    m_lastKind.clear();
    m_lastId = 0;
}

void DetailsView::showStartPage() { showPage(DetailsBuilder::startPage()); }

// m_lastId -1 marks the new-collection page; the cleared kind stops every DVD shortcut in
// showItem.
void DetailsView::showNewCollectionPage()
{
    showPage(DetailsBuilder::newCollectionPage());
    m_lastKind.clear();
    m_lastId = -1;
}

bool DetailsView::showItem(const QString& kind, int id)
{
    if (!m_builder)
        return false;
    // Only DVD and disc pages are remembered in m_lastKind; any other kind clears it, which
    // disables both shortcuts below on the next call.
    const bool dvdKind = kind == QLatin1String("DVD") || kind == QLatin1String("DISC");
    // The same DVD selected again: nothing is rebuilt, and the pressed disc stays as it was.
    if (kind == QLatin1String("DVD") && m_page.kind == DetailsPage::Kind::Dvd && m_lastKind == kind
        && m_page.displayedId == id)
        return true;

    BusyGuard busy(m_ui);
    std::optional<DetailsPage> page;
    // Every engine read of the page happens here; an item the engine cannot read (a damaged record,
    // memory run out on a damaged size) is reported by the caller like one that is not found.
    try {
        // Applies only when the previous selection was itself a disc. The disc's DVD_ID is looked
        // up, and if it is the DVD on screen, only the button changes. A failed lookup or another
        // DVD falls through to a full build. A DVD followed by one of its discs takes the full
        // build, because the last kind is then "DVD".
        if (kind == QLatin1String("DISC") && m_page.kind == DetailsPage::Kind::Dvd && m_lastKind == kind) {
            // Another disc of the DVD shown: only its button is pressed.
            const auto dvd = m_data->ttDisc.lookup({DiscRow::kDiscId}, {tome::Value::integer(id)}, {DiscRow::kDvdId});
            if (dvd && dvd->front().asInteger() == m_page.displayedId)
                return pressDisc(id);
        }
        page = m_builder->page(kind, id);
    } catch (const std::exception&) {
        page.reset();
    }
    if (!page)
        return false;
    // Example: showItem("DISC", 31) stores "DISC" and 31; showItem("BOX", 5) stores an empty kind
    // and 5.
    m_lastKind = dvdKind ? kind : QString();
    m_lastId = id;
    showPage(*page);
    return true;
}

// The last kind is cleared before showItem so that neither shortcut can skip the rebuild. For a
// disc, the id is the pressed disc's: with disc 31 of DVD 7 shown after a disc selection, this
// rebuilds the page of disc 31.
bool DetailsView::refresh()
{
    // A box set's page is not remembered as the last DVD kind; its own kind names it.
    const QString kind = m_lastKind.isEmpty() ? m_page.displayedKind : m_lastKind;
    if (m_page.kind == DetailsPage::Kind::Information || kind.isEmpty())
        return true;
    const int id = kind == QLatin1String("DISC") ? m_page.disc.discId : m_page.displayedId;
    m_lastKind.clear();
    if (showItem(kind == QLatin1String("DISC") ? QStringLiteral("DISC") : kind, id))
        return true;
    // A failed rebuild empties the display rather than leaving a stale item shown.
    clear();
    return false;
}

// Updates are off and the scroll area is hidden while the widgets are refilled, so half-filled
// states are not painted. relayout runs after show so it measures the real viewport width. The
// three signals come last, once the display matches m_page.
void DetailsView::showPage(const DetailsPage& page)
{
    const bool kindChanged = page.kind != m_page.kind;
    m_page = page;
    m_body->setUpdatesEnabled(false);
    m_scroll->hide();
    if (page.kind == DetailsPage::Kind::Information)
        showInformation(page);
    else
        showDetails(page);
    if (kindChanged)
        orderPanels();
    m_scroll->show();
    m_body->setUpdatesEnabled(true);
    relayout();
    emit purchaseTextChanged(page.purchaseText);
    emit loanActionsChanged(page.loan);
    emit displayedItemChanged(page.displayedId, page.displayedKind);
}

// The image sources are emptied too, so a later click or thumbnail update cannot use the previous
// item's images.
void DetailsView::showInformation(const DetailsPage& page)
{
    for (CollapsiblePanel* p : m_panels)
        p->hide();
    m_imageSources = {};
    for (ImageView* v : m_imageViews)
        v->clear();
    m_infoGrid->setRows(page.infoRows);
    m_infoPanel->show();
    setHeader(page.header);
}

// For a box set the disc, cast and additional panels are only hidden; their grids keep the
// previous content until the next DVD page.
void DetailsView::showDetails(const DetailsPage& page)
{
    m_infoPanel->hide();
    const bool dvd = page.kind == DetailsPage::Kind::Dvd;
    panel(DetailPanel::Main)->setCaption(page.detailsCaption);
    m_mainGrid->setGrid(page.details);
    panel(DetailPanel::Main)->show();

    if (dvd) {
        for (size_t i = 0; i < m_discButtons.size(); ++i) {
            QPushButton* b = m_discButtons[i];
            const DiscButton& d = page.discButtons[i];
            // QPushButton treats "&" as a shortcut marker, so each "&" is doubled to show it
            // literally.
            b->setText(QString(d.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
            b->setProperty("discId", d.discId);
            b->setVisible(d.visible);
        }
        m_discBar->setVisible(page.discBarVisible);
        panel(DetailPanel::Disc)->setCaption(QString(page.discCaption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        showDisc(page.disc);
        m_additionalGrid->setGrid(page.additional);
        panel(DetailPanel::Disc)->show();
        panel(DetailPanel::Cast)->show();
        panel(DetailPanel::Additional)->show();
    } else {
        panel(DetailPanel::Disc)->hide();
        panel(DetailPanel::Cast)->hide();
        panel(DetailPanel::Additional)->hide();
    }
    // Labels beyond imageSlots (2 for a box set) are hidden; layoutImagePanel sets the views'
    // visibility.
    for (int i = 0; i < 4; ++i)
        m_imageLabels[static_cast<size_t>(i)]->setVisible(i < page.imageSlots);
    panel(DetailPanel::Images)->show();
    loadImages();
    setHeader(page.header);
}

// Checks exactly the button whose id equals the disc's; a disc id of -1 unchecks all of them,
// including the empty buttons that also hold -1.
void DetailsView::showDisc(const DiscDetails& disc)
{
    m_discGrid->setGrid(disc.disc);
    m_castGrid->setGrid(disc.cast);
    for (QPushButton* b : m_discButtons)
        b->setChecked(disc.discId != -1 && b->property("discId").toInt() == disc.discId);
}

// Works only on a DVD page. The busy guard covers just the read. A thrown read counts as not
// found. m_page.disc is updated so that refresh and pressedDisc follow the new disc.
bool DetailsView::pressDisc(int discId)
{
    if (!m_builder || m_page.kind != DetailsPage::Kind::Dvd || discId < 0)
        return false;
    std::optional<DiscDetails> disc;
    {
        BusyGuard busy(m_ui);
        try {
            disc = m_builder->discDetails(discId);
        } catch (const std::exception&) {
            disc.reset();
        }
    }
    if (!disc)
        return false;
    m_page.disc = *disc;
    showDisc(*disc);
    relayout();
    return true;
}

void DetailsView::loadImages()
{
    m_imageSources = {};
    if (m_builder && m_page.kind != DetailsPage::Kind::Information) {
        try {
            m_imageSources = m_builder->images(m_page.kind);
        } catch (const std::exception&) {
            m_imageSources = {};
        }
    }
    // Without a collection the save mode is taken as 1; onImageClicked's missing-file message
    // depends on mode 0.
    m_imageSaveMode = m_data ? m_data->settings().imageSaveMode : 1;
    updateThumbnails();
}

// Views of 4 pixels or less have not been laid out yet and get no thumbnail. A view is enabled
// only with an image, and onImageClicked ignores disabled views.
void DetailsView::updateThumbnails()
{
    for (size_t i = 0; i < m_imageViews.size(); ++i) {
        ImageView* v = m_imageViews[i];
        const ThumbnailSource& s = m_imageSources[i];
        const bool inSlot = static_cast<int>(i) < m_page.imageSlots;
        QImage image;
        if (inSlot && s.present() && v->width() > 4 && v->height() > 4)
            image = m_thumbnails.thumbnail(s.bytes, s.filePath, v->imageRect().size(), m_highThumbnails);
        v->setImage(image);
        v->setEnabled(inSlot && !image.isNull());
    }
}

// Example: scroll width 800 with a 16-pixel scroll bar gives views of (800 - 16 - 28) / 4 = 189
// pixels at x 8, 201, 394 and 587. The 28 is the 8-pixel left margin, three 4-pixel gaps and an
// 8-pixel right margin. A box set shows two views at that same width.
void DetailsView::layoutImagePanel()
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int areaWidth = m_scroll->width();
    const int viewWidth = std::max(16, static_cast<int>(std::lround((areaWidth - scrollBar - 28) / 4.0)));
    // The panel gets a sixth, a quarter or a third of the window height, so larger thumbnails take
    // a bigger share.
    const int divisor = m_thumbnailSize == ProgramSettings::ThumbnailSmall   ? 6
                        : m_thumbnailSize == ProgramSettings::ThumbnailLarge ? 3
                                                                             : 4;
    const int panelHeight = static_cast<int>(std::lround(window()->height() / double(divisor)));
    const int labelHeight = m_imageLabels[0]->sizeHint().height();
    const int top = labelHeight + 4;
    const int contentHeight = std::max(top + 24, panelHeight - CollapsiblePanel::kCaptionHeight);
    const int viewHeight = std::max(16, contentHeight - top - 8);
    // A box set has two slots: only those show, at the width four would have.
    const size_t shownSlots = m_page.imageSlots > 0 ? static_cast<size_t>(m_page.imageSlots) : m_imageViews.size();
    int left = 8;
    for (size_t i = 0; i < m_imageViews.size(); ++i) {
        m_imageLabels[i]->setGeometry(left, 2, viewWidth, labelHeight);
        m_imageViews[i]->setGeometry(left, top, viewWidth, viewHeight);
        m_imageLabels[i]->setVisible(i < shownSlots);
        m_imageViews[i]->setVisible(i < shownSlots);
        left += viewWidth + 4;
    }
    // A fixed height makes the images panel's height follow the computed view height.
    m_imageArea->setFixedHeight(top + viewHeight + 8);
}

void DetailsView::relayout()
{
    // Activating layouts below can resize the viewport and bring the event filter back here; the
    // flag stops that recursion.
    if (m_relayingOut)
        return;
    m_relayingOut = true;
    const int width = m_scroll->viewport()->width();
    if (m_infoPanel->isVisible() || m_page.kind == DetailsPage::Kind::Information)
        m_infoGrid->relayout(width);
    // One label column width across the panels shown, so their values line up.
    int label = 0;
    // Only grids with rows count, so an empty grid cannot widen the shared label column.
    for (const DetailsGridView* g : {m_mainGrid, m_discGrid, m_castGrid, m_additionalGrid}) {
        if (g->rowCount() > 0)
            label = std::max(label, g->naturalLabelWidth());
    }
    for (DetailsGridView* g : {m_mainGrid, m_discGrid, m_castGrid, m_additionalGrid})
        g->relayout(width, label);
    layoutImagePanel();
    updateThumbnails();
    // Heights changed: settle the panels' layouts now, so the page never shows a stale height.
    for (CollapsiblePanel* p : m_panels) {
        if (p->content() && p->content()->layout())
            p->content()->layout()->activate();
        p->layout()->activate();
    }
    m_bodyLayout->activate();
    m_relayingOut = false;
}

void DetailsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool DetailsView::eventFilter(QObject* watched, QEvent* event)
{
    // Only width changes re-lay out, since the grids follow the width alone; resizes during
    // relayout are ignored.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && !m_relayingOut) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width())
            relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void DetailsView::onGridAnchor(const QString& href)
{
    // Other schemes do nothing; the address is trimmed before it is opened.
    if (DetailsMarkup::isOpenableUrl(href))
        m_ui.openUrl(href.trimmed());
}

void DetailsView::onImageClicked(int slot)
{
    const size_t i = static_cast<size_t>(slot - 1);
    if (i >= m_imageViews.size() || !m_imageViews[i]->isEnabled())
        return;
    const ThumbnailSource& s = m_imageSources[i];
    // In save mode 0, an image with no stored bytes whose file is gone gets a message instead of a
    // viewer.
    if (m_imageSaveMode == 0 && s.bytes.isEmpty() && !QFileInfo(s.filePath).isFile()) {
        m_ui.message(MessageKind::Information, kFileNotFound, MessageButtons::Ok);
        return;
    }
    QImage full;
    // When there are no bytes or decoding fails, the viewer gets the thumbnail already shown; the
    // file path is passed either way.
    if (!s.bytes.isEmpty())
        full = ImageDecoder::decode(s.bytes).image; // within the decoder's limits; else the thumbnail is shown
    emit imageClicked(slot, imageTitle(slot), full.isNull() ? m_imageViews[i]->image() : full, s.filePath);
}

} // namespace shelfwise
