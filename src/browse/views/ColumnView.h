// ColumnView: the DVDs of the collection as a sortable table (object name "tvColumns").
//
// Wiring (the browse pane does this):
//   - construct with the collection data and the UI services; setUiIni() with the profile's ui.ini
//     (column choice, order, widths and sort are read from it and written back when they change);
//   - reload() after a collection is opened or changed (clear() after it is closed);
//   - setShownDvds() with the DVDs the pane shows (a filter or search result), nothing for all;
//   - currentDvdChanged(dvdId) when the user moves to another DVD; selectDvd(dvdId) when another
//     view did (no signal back); dvdActivated(dvdId) on a double click or Enter (run Edit).
// A click on a header sorts by that column (again: the other direction); dragging a header moves
// the column; the header's context menu shows or hides columns, opens "Choose Columns..." and
// puts the default columns back.
#pragma once

#include "browse/views/ColumnSet.h"
#include "browse/views/DvdTableModel.h"
#include "browse/views/DvdViewCurrent.h"

#include <QTableView>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace shelfwise {

class CollectionData;
class UiServices;

class ColumnView : public QTableView {
    Q_OBJECT

public:
    // Asks the user for a column set; nothing when cancelled. The default runs ColumnPickerDialog.
    using ColumnPicker = std::function<std::optional<ColumnSet>(const ColumnSet& current, QWidget* parent)>;

    ColumnView(CollectionData& collection, UiServices& ui, QWidget* parent = nullptr);
    ~ColumnView() override;

    void setUiIni(const QString& path);
    void setColumnPicker(ColumnPicker picker) { m_picker = std::move(picker); }

    DvdTableModel& tableModel() { return m_model; }
    const ColumnSet& columns() const { return m_model.columns(); }
    // Applies a column set (shown columns, order, widths, sort) and keeps it in ui.ini.
    void setColumns(const ColumnSet& columns);
    // Shows or hides one column (the header menu's check entries).
    void setColumnShown(DvdColumn column, bool shown);
    // "Choose Columns...": the picker, then setColumns() with its answer.
    void chooseColumns();
    // The header's context menu, owned by `parent`.
    QMenu* buildHeaderMenu(QWidget* parent);

    // The DVD of the current row; -1 when there is none.
    int currentDvd() const;

public slots:
    void reload();
    void clear();
    void setShownDvds(std::optional<std::vector<int>> dvdIds);
    void selectDvd(int dvdId);

signals:
    void currentDvdChanged(int dvdId);
    // A double click or Enter on a DVD (the pane runs Edit, as the tree does).
    void dvdActivated(int dvdId);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyHeader();
    void headerClicked(int section);
    void sectionMoved(int logical, int oldVisual, int newVisual);
    void sectionResized(int logical, int oldSize, int newSize);
    void saveSoon();
    void saveNow();
    // Puts the current row back on `dvdId` after the rows changed, without a signal.
    void restoreCurrent(int dvdId);

    CollectionData& m_data;
    UiServices& m_ui;
    DvdTableModel m_model;
    QString m_uiIni;
    ColumnPicker m_picker;
    QTimer m_saveTimer;
    bool m_applyingHeader = false;
    DvdViewCurrent m_current;
};

} // namespace shelfwise
