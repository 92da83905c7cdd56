// QuickFilter: the quick filter of the tree pane: which DVDs hold a text (QuickFilterIndex) as the
// user types it, answered on a worker thread so typing never waits for it.
//
// Wiring: rebuild() once a collection is open (the main window waits until the filter is first
// used), clear() when it is closed, refreshDvds() with the DVDs an edit added, changed or deleted;
// setText() on every keystroke. resultChanged() comes back on
// the owner's thread with the DVDs matching the latest text (an answer for an older text is
// dropped); the collection is only read, never marked.
//
// The index is shared with the running query and copied before an edit changes it, so the worker
// never sees a half-made change.
#pragma once

#include "browse/DvdKeySet.h"
#include "browse/QuickFilterIndex.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace shelfwise {

class CollectionData;

class QuickFilter : public QObject {
    Q_OBJECT

public:
    explicit QuickFilter(QObject* parent = nullptr);
    ~QuickFilter() override;

    // Reads the collection's DVDs (an engine error is raised to the caller); the folding and
    // indexing run on the worker, and the text typed meanwhile is answered once they are done.
    void rebuild(CollectionData& data);
    void clear();
    // Reads these DVDs again (one gone from the collection is dropped) and filters again. An engine
    // error is raised to the caller, the index unchanged.
    void refreshDvds(CollectionData& data, const std::vector<int>& dvdIds);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The DVDs matching the text of the last answer (every DVD for an empty text).
    const DvdKeySet& result() const { return m_result; }
    // The DVDs the index holds: the collection's count.
    int dvdCount() const { return m_index ? m_index->dvdCount() : m_buildingCount; }
    // No query and no index build is on its way.
    bool idle() const { return m_running == 0 && !m_building; }
    // Blocks until the worker has answered; tests and the command line use it.
    void waitForResult();

signals:
    void resultChanged(const shelfwise::DvdKeySet& shown);

private:
    void start();
    void answered(quint64 sequence, const QuickFilterResult& result, const DvdKeySet& keys);
    void built(quint64 build, std::shared_ptr<const QuickFilterIndex> index);

    std::shared_ptr<const QuickFilterIndex> m_index;
    QString m_text;
    DvdKeySet m_result;
    QuickFilterResult m_last;   // for narrowing the next answer
    quint64 m_sequence = 0;
    quint64 m_build = 0;          // the index build whose answer is awaited
    bool m_building = false;
    int m_buildingCount = 0;
    CollectionData* m_data = nullptr;
    std::vector<int> m_refreshAfterBuild;   // DVDs edited while the index was being built
    int m_running = 0;
    QThreadPool m_pool;
};

} // namespace shelfwise
