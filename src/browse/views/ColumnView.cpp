/*
 * Shows the collection's DVDs in a table whose columns follow the ColumnSet held by its model.
 * Header clicks, drags and resizes become ColumnSet changes, and applyHeader pushes the set back
 * into the header with m_applyingHeader raised so the header's own signals from that are ignored.
 * Changes to the shown columns or their order go through setColumns, which reapplies the header,
 * makes the same DVD current again and saves at once. Sort and width changes save through a
 * single-shot timer that the destructor flushes. m_current remembers the chosen DVD, so reloads,
 * filters and column changes reselect it by id rather than by row.
 */
#include "browse/views/ColumnView.h"

#include "browse/views/ColumnPickerDialog.h"
#include "browse/views/DvdTableRow.h"
#include "collection/CollectionData.h"
#include "collection/EngineErrorText.h"
#include "program/UiServices.h"

#include <QHeaderView>
#include <QMenu>

namespace shelfwise {

ColumnView::ColumnView(CollectionData& collection, UiServices& ui, QWidget* parent)
    : QTableView(parent), m_data(collection), m_ui(ui)
{
    setObjectName(QStringLiteral("tvColumns"));
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are a fixed single text line plus 6 pixels, matching setWordWrap(false).
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionClicked, this, &ColumnView::headerClicked);
    connect(header, &QHeaderView::sectionMoved, this, &ColumnView::sectionMoved);
    connect(header, &QHeaderView::sectionResized, this, &ColumnView::sectionResized);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        QMenu* menu = buildHeaderMenu(this);
        // The menu deletes itself when it closes, so menus built on each right-click do not pile
        // up.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header->mapToGlobal(pos));
    });

    connect(this, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit dvdActivated(m_model.dvdAt(index.row())); });
    // The default picker runs the dialog modally; nullopt on Cancel leaves the columns untouched.
    m_picker = [](const ColumnSet& current, QWidget* parentWidget) -> std::optional<ColumnSet> {
        ColumnPickerDialog dialog(current, parentWidget);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.result();
    };
    // Sort and width changes are gathered for 400 ms, so a drag that resizes step by step writes
    // the file once after it stops.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(400);
    connect(&m_saveTimer, &QTimer::timeout, this, &ColumnView::saveNow);
    applyHeader();
}

ColumnView::~ColumnView()
{
    // Flushes a pending save that would otherwise be lost with the timer.
    if (m_saveTimer.isActive())
        saveNow();
}

void ColumnView::setUiIni(const QString& path)
{
    m_uiIni = path;
    // An empty path gives the default set.
    m_model.setColumns(ColumnSet::load(path));
    applyHeader();
}

void ColumnView::setColumns(const ColumnSet& columns)
{
    // Taken before the model changes, so the same DVD can be made current again afterwards.
    const int current = currentDvd();
    m_model.setColumns(columns);
    applyHeader();
    restoreCurrent(current);
    // Saved at once, unlike width and sort changes.
    saveNow();
}

void ColumnView::setColumnShown(DvdColumn column, bool shown)
{
    ColumnSet set = m_model.columns();
    if (shown)
        set.show(column);
    else if (!set.hide(column))
        return;
    setColumns(set);
}

void ColumnView::chooseColumns()
{
    if (const std::optional<ColumnSet> chosen = m_picker(m_model.columns(), this))
        setColumns(*chosen);
}

QMenu* ColumnView::buildHeaderMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("mnuColumns"));
    const ColumnSet& set = m_model.columns();
    for (const DvdColumnInfo& c : dvdcolumns::all()) {
        QAction* action = menu->addAction(dvdcolumns::caption(c.column));
        action->setCheckable(true);
        action->setChecked(set.isShown(c.column));
        // The only shown column's item is disabled so it cannot be unchecked.
        action->setEnabled(!(set.isShown(c.column) && set.count() == 1));
        const DvdColumn column = c.column;
        connect(action, &QAction::toggled, this, [this, column](bool on) { setColumnShown(column, on); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("&Choose Columns...")), &QAction::triggered, this, &ColumnView::chooseColumns);
    connect(menu->addAction(tr("&Reset Columns")), &QAction::triggered, this, [this] {
        ColumnSet defaults;
        // Reset keeps the current sort; only the shown columns and widths go back to the defaults.
        defaults.setSort(m_model.columns().sortColumn(), m_model.columns().sortOrder());
        setColumns(defaults);
    });
    return menu;
}

int ColumnView::currentDvd() const { return m_model.dvdAt(currentIndex().row()); }

void ColumnView::reload()
{
    // Taken by DVD id, not by row, since the rows are rebuilt below.
    const int current = m_current.last();
    std::vector<DvdTableRow> rows;
    try {
        rows = DvdTableReader::read(m_data, locale());
    } catch (const std::exception& e) {
        // On failure the error is reported and `rows` stays empty, so the view is emptied.
        m_ui.message(MessageKind::Error, engineErrorText(e));
    }
    m_model.setCollationLocale(locale().name());
    m_model.setRows(std::move(rows));
    applyHeader();
    restoreCurrent(current);
}

void ColumnView::clear()
{
    m_model.setRows({});
    // Forgotten so a later reload does not reselect a DVD from the cleared collection.
    m_current.forget();
}

void ColumnView::setShownDvds(std::optional<std::vector<int>> dvdIds)
{
    const int current = currentDvd();
    m_model.setShownDvds(std::move(dvdIds));
    applyHeader();
    restoreCurrent(current);
}

void ColumnView::selectDvd(int dvdId)
{
    m_current.choose(dvdId);
    restoreCurrent(dvdId);
}

void ColumnView::restoreCurrent(int dvdId)
{
    const int row = m_model.rowOfDvd(dvdId);
    // Keeps the current column (0 when there is none) and selects the whole row; a DVD that is no
    // longer shown gives an invalid index.
    m_current.show(*this, row < 0 ? QModelIndex() : m_model.index(row, std::max(0, currentIndex().column())),
                   QItemSelectionModel::Rows);
}

void ColumnView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The signal is emitted only when m_current reports the change through userMoved; last() is
    // then the DVD it names.
    if (current.isValid() && m_current.userMoved(m_model.dvdAt(current.row())))
        emit currentDvdChanged(m_current.last());
}

void ColumnView::applyHeader()
{
    m_applyingHeader = true;
    QHeaderView* header = horizontalHeader();
    const ColumnSet& set = m_model.columns();
    for (int i = 0; i < set.count(); ++i) {
        // The model already holds its columns in shown order, so each logical section is moved
        // back to the same visual position, undoing any earlier header drag.
        if (header->visualIndex(i) != i)
            header->moveSection(header->visualIndex(i), i);
        header->resizeSection(i, set.width(set.at(i)));
    }
    // A sort column that is not shown gives -1, which clears the header's indicator.
    header->setSortIndicator(set.positionOf(set.sortColumn()), set.sortOrder());
    m_applyingHeader = false;
}

void ColumnView::headerClicked(int section)
{
    if (section < 0 || section >= m_model.columnCount())
        return;
    const ColumnSet& set = m_model.columns();
    const DvdColumn column = set.at(section);
    // Clicking the sort column while it is ascending flips it to descending; any other click sorts
    // ascending, e.g. Year, then Year again gives descending, and a third click ascending.
    const Qt::SortOrder order = set.sortColumn() == column && set.sortOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    m_model.sort(section, order);
    // Raised so this change of indicator is not taken for the user's.
    m_applyingHeader = true;
    horizontalHeader()->setSortIndicator(section, order);
    m_applyingHeader = false;
    if (const QModelIndex at = currentIndex(); at.isValid())
        scrollTo(at);
    saveSoon();
}

void ColumnView::sectionMoved(int, int oldVisual, int newVisual)
{
    // Ignores the moves applyHeader makes itself.
    if (m_applyingHeader)
        return;
    // The model keeps its columns in shown order: undo the header's own move and move the column.
    ColumnSet set = m_model.columns();
    set.move(oldVisual, newVisual);
    // Queued so setColumns, whose applyHeader moves sections back, runs after the header has
    // finished handling its own move.
    QMetaObject::invokeMethod(this, [this, set] { setColumns(set); }, Qt::QueuedConnection);
}

void ColumnView::sectionResized(int logical, int, int newSize)
{
    // Also skips sections outside the model and sizes of 0 or less.
    if (m_applyingHeader || logical < 0 || logical >= m_model.columnCount() || newSize <= 0)
        return;
    ColumnSet set = m_model.columns();
    set.setWidth(set.at(logical), newSize);
    // The header already shows the new width, so only the model is updated and no applyHeader is
    // needed.
    m_model.setColumns(set);
    saveSoon();
}

void ColumnView::saveSoon() { m_saveTimer.start(); }

void ColumnView::saveNow()
{
    m_saveTimer.stop();
    // With an empty m_uiIni, save writes nothing.
    m_model.columns().save(m_uiIni);
}

} // namespace shelfwise
