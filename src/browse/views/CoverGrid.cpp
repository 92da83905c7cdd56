/*
 * Shows the DVDs as a wrapping grid of covers in title order, with a slider below that sets the
 * cover width. reload() reads ids and titles through a private cursor on the DVD table and hands
 * them, sorted, to CoverGridModel. The model later calls readSource() on the UI thread for each
 * cover it decodes, and that call reuses the same cursor. The slider drives applySize(), and
 * m_current carries the DVD to reselect across reloads and filters.
 */
#include "browse/views/CoverGrid.h"

#include "browse/views/CoverGridDelegate.h"
#include "browse/views/DvdTableSorter.h"
#include "collection/CollectionData.h"
#include "collection/EngineErrorText.h"
#include "collection/rows/DvdRow.h"
#include "images/ImageStore.h"
#include "program/IniFile.h"
#include "program/UiServices.h"
#include "storage/Table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSlider>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

const QString kSection = QStringLiteral("CoverGrid");
const QString kWidthKey = QStringLiteral("CoverWidth");

// Height is width times 7/5 rounded to the nearest pixel: 120 gives (840 + 2) / 5 = 168, and 64
// gives 450 / 5 = 90.
QSize coverBox(int width) { return {width, (width * 7 + 2) / 5}; }

// A separate Table on the same database and table as `shared`, which readSource() positions with
// locate() instead of the shared m_data.ttDVD.
std::unique_ptr<tome::Table> ownCursor(CollectionData& data, const tome::Table& shared)
{
    auto table = std::make_unique<tome::Table>(&data);
    table->setDatabaseName(shared.databaseName());
    table->setTableName(shared.tableName());
    table->open();
    return table;
}

} // namespace

CoverGrid::CoverGrid(CollectionData& collection, UiServices& ui, QWidget* parent)
    : QWidget(parent), m_data(collection), m_ui(ui), m_delegate(new CoverGridDelegate(this)),
      m_view(new QListView(this)), m_slider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("cgCovers"));
    m_view->setObjectName(QStringLiteral("lvCovers"));
    m_slider->setObjectName(QStringLiteral("sldCoverSize"));
    m_view->setViewMode(QListView::IconMode);
    m_view->setMovement(QListView::Static);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setWrapping(true);
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(&m_model);
    m_model.setSourceReader([this](int dvdId) { return readSource(dvdId); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentChanged(current); });

    connect(m_view, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit dvdActivated(m_model.dvdAt(index.row())); });

    m_slider->setRange(kMinWidth, kMaxWidth);
    m_slider->setSingleStep(8);
    m_slider->setPageStep(32);
    m_slider->setToolTip(tr("Cover size"));
    connect(m_slider, &QSlider::valueChanged, this, &CoverGrid::applySize);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 2, 6, 2);
    auto* label = new QLabel(tr("Size:"), this);
    label->setBuddy(m_slider);
    bottom->addStretch(1);
    bottom->addWidget(label);
    bottom->addWidget(m_slider, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    // valueChanged already runs applySize(); the direct call as well makes sure the delegate,
    // model and grid size all start at the default width.
    m_slider->setValue(kDefaultWidth);
    applySize(kDefaultWidth);
}

CoverGrid::~CoverGrid()
{
    // The width is saved only when setUiIni() was given a path.
    if (!m_uiIni.isEmpty()) {
        IniFile ini = IniFile::load(m_uiIni);
        ini.writeInt(kSection, kWidthKey, coverWidth());
        ini.save(m_uiIni, true);
    }
}

void CoverGrid::setUiIni(const QString& path)
{
    m_uiIni = path;
    // Goes through the slider, so a stored width is clamped to 64..320 before applySize() sees it.
    if (!path.isEmpty())
        setCoverWidth(IniFile::load(path).readInt(kSection, kWidthKey, kDefaultWidth));
}

int CoverGrid::coverWidth() const { return m_model.coverSize().width(); }

void CoverGrid::setCoverWidth(int width) { m_slider->setValue(std::clamp(width, kMinWidth, kMaxWidth)); }

void CoverGrid::applySize(int width)
{
    // The delegate and model must agree on the box: the model makes thumbnails for it and the
    // delegate places them in it. The grid cell is the delegate's cell plus 4 pixels of spacing; a
    // 120 width with a 16-pixel font gives 132 x 218, so a 136 x 222 grid.
    const QSize box = coverBox(std::clamp(width, kMinWidth, kMaxWidth));
    m_delegate->setCoverSize(box);
    m_model.setCoverSize(box);
    m_view->setGridSize(m_delegate->cellSize(m_view->fontMetrics()) + QSize(4, 4));
    // Lays the items out now, so scrollTo() below sees the new cell positions and keeps the
    // current cover in view.
    m_view->doItemsLayout();
    if (const QModelIndex at = m_view->currentIndex(); at.isValid())
        m_view->scrollTo(at);
}

int CoverGrid::currentDvd() const { return m_model.dvdAt(m_view->currentIndex().row()); }

void CoverGrid::reload()
{
    std::vector<CoverGridModel::Entry> entries;
    try {
        // A fresh cursor on each reload; if anything below throws, the grid ends up empty and the
        // error is shown instead.
        m_covers = ownCursor(m_data, m_data.ttDVD);
        // Title order, as the column view's Title column sorts.
        std::vector<DvdTableRow> rows;
        rows.reserve(static_cast<std::size_t>(std::max(0, m_covers->recordCount())));
        const int id = TableRow::fieldIndex(*m_covers, DvdRow::kDvdId);
        const DvdRow row(*m_covers);
        for (m_covers->first(); !m_covers->eof(); m_covers->next()) {
            DvdTableRow r;
            r.dvdId = static_cast<int>(m_covers->field(id).asInt());
            r.set(DvdColumn::Title, row.title());
            r.set(DvdColumn::SortTitle, row.sortName());
            rows.push_back(std::move(r));
        }
        m_covers->releaseMappedPages();   // the walk touched every record's page
        m_coversRead = 0;
        // The Title column with the widget's locale gives the same order as the column view's
        // Title sort.
        DvdTableSorter sorter(rows, locale().name());
        for (int i : sorter.order(DvdColumn::Title, Qt::AscendingOrder)) {
            const DvdTableRow& r = rows[static_cast<std::size_t>(i)];
            entries.push_back({r.dvdId, r.textOf(DvdColumn::Title)});
        }
    } catch (const std::exception& e) {
        m_covers.reset();
        entries.clear();
        m_ui.message(MessageKind::Error, engineErrorText(e));
    }
    m_model.setEntries(std::move(entries));
    // Reselects the DVD that m_current last held, which may now be on another row or gone.
    restoreCurrent(m_current.last());
}

void CoverGrid::clear()
{
    m_model.setEntries({});
    m_covers.reset();
    m_current.forget();
}

void CoverGrid::setShownDvds(std::optional<std::vector<int>> dvdIds)
{
    // The DVD current before filtering is kept if it is still listed; with no current row, the one
    // m_current last held is tried.
    const int current = currentDvd();
    m_model.setShownDvds(std::move(dvdIds));
    restoreCurrent(current >= 0 ? current : m_current.last());
}

void CoverGrid::selectDvd(int dvdId)
{
    // Recorded in m_current before the view moves, so the move is not reported back as
    // currentDvdChanged.
    m_current.choose(dvdId);
    restoreCurrent(dvdId);
}

void CoverGrid::restoreCurrent(int dvdId)
{
    const int row = m_model.rowOfDvd(dvdId);
    m_current.show(*m_view, row < 0 ? QModelIndex() : m_model.index(row));
}

void CoverGrid::currentChanged(const QModelIndex& current)
{
    if (current.isValid() && m_current.userMoved(m_model.dvdAt(current.row())))
        emit currentDvdChanged(m_current.last());
}

CoverSource CoverGrid::readSource(int dvdId)
{
    CoverSource source;
    // Without a cursor (before reload(), after clear() or after a failed reload) the source stays
    // empty and the model paints a placeholder.
    if (!m_covers)
        return source;
    try {
        if (!m_covers->locate(DvdRow::kDvdId, tome::Value::integer(dvdId)))
            return source;
        const DvdRow row(*m_covers);
        const std::string bytes = row.image(0);
        // A blob in image slot 0 wins. The file named in the slot's data is tried only when the
        // blob is empty, and only with an Images folder set.
        if (!bytes.empty()) {
            source.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
            // Scrolling through every cover reads the whole file once: its pages go back every few
            // screens, so memory stays bounded by the thumbnail cache. (Each read maps more than
            // the cover itself -- the index, the record, the pages the system maps around a fault
            // -- so this counts covers, not their bytes.)
            if (++m_coversRead >= kReleaseEvery) {
                m_coversRead = 0;
                m_covers->releaseMappedPages();
            }
            return source;
        }
        const QString name = row.imageData(0).trimmed();
        if (!name.isEmpty() && !m_imagesDir.isEmpty())
            source.filePath = ImageStore(m_imagesDir).filePath(name);
    } catch (const std::exception&) {
        // A cover that cannot be read shows as a DVD without one.
    }
    return source;
}

} // namespace shelfwise
