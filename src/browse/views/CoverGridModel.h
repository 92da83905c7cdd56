// CoverGridModel: the DVDs as front covers for the cover grid, with thumbnails loaded off the UI
// thread into a cache bounded by bytes.
//
// Loading:
//   - A thumbnail is asked for the first time the view paints its item (DecorationRole); until it
//     arrives the item reads as Loading and the view draws an empty frame.
//   - Requests wait in a stack, newest first, so the covers on screen after a fast scroll come before
//     those scrolled past; the stack holds at most kMaxWaiting requests (the oldest are dropped and
//     asked again when painted again), and at most twice the pool's threads are decoding at once.
//   - The picture's bytes (the slot's blob, or the file in Images/ its name gives) are read on the UI
//     thread through the source reader; the decoding at the grid's size (ThumbnailCache::decode) and
//     the placeholder for a DVD without a cover run on the model's own thread pool.
//   - Finished thumbnails go into a QCache costed by their bytes; the least recently used go first
//     when the budget is reached. A new size or new entries start a new generation: late results
//     of the old one are dropped. After a new size the old thumbnails stay (read as Stale) until
//     their replacements arrive, so the grid never blanks out while the slider moves.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace shelfwise {

// Where a DVD's front cover comes from: the bytes of its blob, else a file (either may be empty).
struct CoverSource {
    QByteArray bytes;
    QString filePath;
};

class CoverGridModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { DvdIdRole = Qt::UserRole + 1, CoverStateRole };
    // Stale: a thumbnail made for the previous size, shown fitted to the new one until its
    // replacement arrives.
    enum class CoverState { Loading, Cover, Placeholder, Stale };

    struct Entry {
        int dvdId = -1;
        QString title;
    };
    using SourceReader = std::function<CoverSource(int dvdId)>;

    static constexpr int kMaxWaiting = 256;
    static constexpr qint64 kDefaultBudget = 64LL * 1024 * 1024;

    explicit CoverGridModel(QObject* parent = nullptr);
    ~CoverGridModel() override;

    // The DVDs in the order shown; the cache starts over.
    void setEntries(std::vector<Entry> entries);
    // Only these DVDs (by DVD_ID) are listed; nothing: all of them. Cached covers stay.
    void setShownDvds(std::optional<std::vector<int>> dvdIds);
    void setSourceReader(SourceReader reader) { m_reader = std::move(reader); }

    // The box a cover is fitted into; a change starts over.
    void setCoverSize(QSize size);
    QSize coverSize() const { return m_size; }
    void setCacheBudget(qint64 bytes);
    qint64 cacheBudget() const { return m_cache.maxCost(); }
    qint64 cachedBytes() const { return m_cache.totalCost(); }
    int cachedCount() const { return static_cast<int>(m_cache.count()); }
    // Requests waiting or being decoded.
    int pendingCount() const { return static_cast<int>(m_waiting.size()) + m_running; }
    // Thumbnails delivered since the model was made (covers and placeholders).
    int loadedCount() const { return m_loaded; }
    // Waits (running the event loop) until nothing is pending or `msecs` have passed; true when idle.
    bool waitForIdle(int msecs);

    int rowOfDvd(int dvdId) const { return m_rowOfDvd.value(dvdId, -1); }
    int dvdAt(int row) const;
    QString titleAt(int row) const;
    // The cached thumbnail of a row at the current size, without asking for it; null when none.
    QImage cachedCover(int row) const;
    // Asks for a row's thumbnail as painting does.
    void request(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Thumb {
        QImage image;
        bool placeholder = false;
        QSize box;   // the size it was made for
    };

    void listEntries();
    // A new generation: nothing waits; with `dropCache` the cache empties too.
    void startOver(bool dropCache);
    // The cached thumbnail of a DVD at the current size; null when none.
    const Thumb* current(int dvdId) const;
    void scheduleDispatch();
    void dispatch();
    void finished(int dvdId, quint64 generation, const QImage& image, bool placeholder);

    std::vector<Entry> m_entries;
    std::optional<QSet<int>> m_shownDvds;
    std::vector<int> m_listed;          // indexes into m_entries
    QHash<int, int> m_rowOfDvd;         // DVD_ID -> row
    QHash<int, int> m_entryOfDvd;       // DVD_ID -> index into m_entries
    SourceReader m_reader;
    QSize m_size{120, 168};
    mutable QCache<int, Thumb> m_cache;
    std::deque<int> m_waiting;          // DVD_IDs, newest first
    QSet<int> m_asked;                  // waiting or running
    int m_running = 0;
    int m_loaded = 0;
    quint64 m_generation = 0;
    bool m_dispatchQueued = false;
    QThreadPool m_pool;
};

} // namespace shelfwise
