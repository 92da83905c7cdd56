// CoverGrid: the DVDs as front covers with their titles under them (object name "cgCovers"), a
// size slider below.
//
// Wiring (the browse pane does this):
//   - construct with the collection data and the UI services; setImagesDir() with the program's
//     Images folder (covers kept as files live there); setUiIni() with the profile's ui.ini (the
//     cover size is kept in section "CoverGrid", key "CoverWidth");
//   - reload() after a collection is opened or changed (covers are read afresh), clear() after it
//     is closed;
//   - setShownDvds() with the DVDs the pane shows, nothing for all;
//   - currentDvdChanged(dvdId) when the user picks a cover; selectDvd(dvdId) when another view did
//     (no signal back); dvdActivated(dvdId) on a double click or Enter (run Edit).
// The DVDs are in title order (the column view's Title order). Thumbnails load lazily off the UI
// thread (CoverGridModel); a DVD without a cover shows a placeholder with its title.
#pragma once

#include "browse/views/CoverGridModel.h"
#include "browse/views/DvdViewCurrent.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QListView;
class QSlider;

namespace tome {
class Table;
}

namespace shelfwise {

class CollectionData;
class CoverGridDelegate;
class UiServices;

class CoverGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinWidth = 64;
    static constexpr int kMaxWidth = 320;
    static constexpr int kDefaultWidth = 120;

    CoverGrid(CollectionData& collection, UiServices& ui, QWidget* parent = nullptr);
    ~CoverGrid() override;

    void setImagesDir(const QString& dir) { m_imagesDir = dir; }
    void setUiIni(const QString& path);

    CoverGridModel& gridModel() { return m_model; }
    QListView* view() const { return m_view; }
    QSlider* sizeSlider() const { return m_slider; }
    // The width of a cover's box; its height is 1.4 times that, as a DVD case.
    int coverWidth() const;
    void setCoverWidth(int width);
    // The DVD of the current cover; -1 when there is none.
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

private:
    CoverSource readSource(int dvdId);
    void applySize(int width);
    void currentChanged(const QModelIndex& current);
    void restoreCurrent(int dvdId);

    CollectionData& m_data;
    UiServices& m_ui;
    CoverGridModel m_model;
    CoverGridDelegate* m_delegate;
    QListView* m_view;
    QSlider* m_slider;
    QString m_imagesDir;
    QString m_uiIni;
    std::unique_ptr<tome::Table> m_covers;   // own cursor on TABLE_DVD for the cover bytes
    static constexpr int kReleaseEvery = 64;
    int m_coversRead = 0;                    // covers read since the file's pages went back
    DvdViewCurrent m_current;
};

} // namespace shelfwise
