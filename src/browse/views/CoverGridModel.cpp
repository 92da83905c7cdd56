/*
 * Lists the DVDs for the cover grid and makes their thumbnails in the background. setEntries() and
 * setShownDvds() build m_listed, the rows. When a row is painted, data() calls request(), which
 * stacks the DVD in m_waiting. One queued dispatch() then reads each source on the UI thread and
 * decodes it on m_pool, and finished() caches the result and repaints its row. m_generation ties
 * every result to the entries and size it was asked for.
 */
#include "browse/views/CoverGridModel.h"

#include "browse/views/CoverPlaceholder.h"
#include "widgets/ThumbnailCache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace shelfwise {

CoverGridModel::CoverGridModel(QObject* parent) : QAbstractListModel(parent), m_cache(kDefaultBudget)
{
    // Keeps a core for the UI thread and uses one or two workers: 8 ideal threads give min(7, 2) =
    // 2, and a single one gives max(0, 1) = 1.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 2));
}

CoverGridModel::~CoverGridModel()
{
    // Queued tasks are dropped, and running ones finish before the members they reach through
    // `this` are destroyed.
    m_pool.clear();
    m_pool.waitForDone();
}

void CoverGridModel::setEntries(std::vector<Entry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_entryOfDvd.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entryOfDvd.insert(m_entries[i].dvdId, static_cast<int>(i));
    // Reloaded entries get fresh thumbnails: the cache empties and pending requests are dropped.
    startOver(true);
    listEntries();
    endResetModel();
}

void CoverGridModel::setShownDvds(std::optional<std::vector<int>> dvdIds)
{
    beginResetModel();
    // Only the listing changes. The cache, waiting requests and generation stay, so covers already
    // made reappear at once when a filter is lifted.
    if (dvdIds)
        m_shownDvds = QSet<int>(dvdIds->begin(), dvdIds->end());
    else
        m_shownDvds.reset();
    listEntries();
    endResetModel();
}

void CoverGridModel::listEntries()
{
    m_listed.clear();
    m_rowOfDvd.clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int id = m_entries[i].dvdId;
        if (m_shownDvds && !m_shownDvds->contains(id))
            continue;
        m_rowOfDvd.insert(id, static_cast<int>(m_listed.size()));
        m_listed.push_back(static_cast<int>(i));
    }
}

void CoverGridModel::startOver(bool dropCache)
{
    // Tasks already running carry the old number, and finished() drops their results. m_running is
    // left alone because those tasks still report back.
    ++m_generation;
    if (dropCache)
        m_cache.clear();
    m_waiting.clear();
    m_asked.clear();
}

const CoverGridModel::Thumb* CoverGridModel::current(int dvdId) const
{
    const Thumb* t = m_cache.object(dvdId);
    return t && t->box == m_size ? t : nullptr;
}

void CoverGridModel::setCoverSize(QSize size)
{
    size = size.expandedTo(QSize(8, 8));
    if (size == m_size)
        return;
    m_size = size;
    // The cache is kept so old thumbnails show as Stale. dataChanged on every row repaints them,
    // and each repaint's DecorationRole asks for the new size.
    startOver(false);
    if (!m_listed.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole, CoverStateRole, Qt::SizeHintRole});
}

void CoverGridModel::setCacheBudget(qint64 bytes) { m_cache.setMaxCost(std::max<qint64>(bytes, 1)); }

bool CoverGridModel::waitForIdle(int msecs)
{
    QDeadlineTimer deadline(msecs);
    // Events must run for the queued dispatch() and finished() calls to happen; the loop stops
    // once the deadline has passed.
    while (pendingCount() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pendingCount() == 0;
}

int CoverGridModel::dvdAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_listed.size()))
        return -1;
    return m_entries[static_cast<std::size_t>(m_listed[static_cast<std::size_t>(row)])].dvdId;
}

QString CoverGridModel::titleAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_listed.size()))
        return {};
    return m_entries[static_cast<std::size_t>(m_listed[static_cast<std::size_t>(row)])].title;
}

QImage CoverGridModel::cachedCover(int row) const
{
    const Thumb* t = current(dvdAt(row));
    return t ? t->image : QImage();
}

void CoverGridModel::request(int row)
{
    const int id = dvdAt(row);
    // Skips rows that are not listed, DVDs already waiting or decoding, and DVDs with a thumbnail
    // at the current size.
    if (id < 0 || m_asked.contains(id) || current(id))
        return;
    m_asked.insert(id);
    m_waiting.push_front(id);
    // Beyond 256 requests, the oldest at the back are dropped and removed from m_asked, so
    // painting them again asks anew.
    while (m_waiting.size() > static_cast<std::size_t>(kMaxWaiting)) {
        m_asked.remove(m_waiting.back());
        m_waiting.pop_back();
    }
    scheduleDispatch();
}

void CoverGridModel::scheduleDispatch()
{
    if (m_dispatchQueued)
        return;
    m_dispatchQueued = true;
    QMetaObject::invokeMethod(this, &CoverGridModel::dispatch, Qt::QueuedConnection);
}

void CoverGridModel::dispatch()
{
    m_dispatchQueued = false;
    // With two pool threads, at most four tasks are out at once; the rest wait until finished()
    // frees a slot.
    const int maxRunning = 2 * m_pool.maxThreadCount();
    while (m_running < maxRunning && !m_waiting.empty()) {
        const int id = m_waiting.front();
        m_waiting.pop_front();
        const auto entry = m_entryOfDvd.constFind(id);
        if (entry == m_entryOfDvd.cend() || rowOfDvd(id) < 0) {
            m_asked.remove(id);
            continue;
        }
        // The reader runs here, on the UI thread. Size, generation and title are copied so
        // decoding reads no model member.
        CoverSource source = m_reader ? m_reader(id) : CoverSource{};
        const QString title = m_entries[static_cast<std::size_t>(*entry)].title;
        const QSize size = m_size;
        const quint64 generation = m_generation;
        ++m_running;
        m_pool.start([this, id, generation, size, title, source = std::move(source)] {
            QImage image;
            if (!source.bytes.isEmpty() || !source.filePath.isEmpty())
                image = ThumbnailCache::decode(source.bytes, source.filePath, size, true);
            const bool placeholder = image.isNull();
            if (placeholder)
                image = CoverPlaceholder::paint(title, size);
            QMetaObject::invokeMethod(
                this, [this, id, generation, image, placeholder] { finished(id, generation, image, placeholder); },
                Qt::QueuedConnection);
        });
    }
}

void CoverGridModel::finished(int dvdId, quint64 generation, const QImage& image, bool placeholder)
{
    // Every result frees its slot, even one from an older generation, so pendingCount() and
    // dispatch() stay correct.
    --m_running;
    if (generation == m_generation) {
        m_asked.remove(dvdId);
        ++m_loaded;
        // The cache owns the Thumb and costs it by its image bytes, at least 1. m_size equals the
        // size the task was given, because a size change starts a new generation.
        const qint64 cost = std::max<qint64>(image.sizeInBytes(), 1);
        m_cache.insert(dvdId, new Thumb{image, placeholder, m_size}, cost);
        if (const int row = rowOfDvd(dvdId); row >= 0)
            emit dataChanged(index(row), index(row), {Qt::DecorationRole, CoverStateRole});
    }
    scheduleDispatch();
}

int CoverGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_listed.size());
}

QVariant CoverGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return titleAt(row);
    case DvdIdRole: return dvdAt(row);
    case Qt::DecorationRole: {
        // A stale thumbnail is still returned for drawing while its replacement is requested;
        // request() is not const, hence the cast.
        const Thumb* t = m_cache.object(dvdAt(row));
        if (!t || t->box != m_size)
            const_cast<CoverGridModel*>(this)->request(row);
        return t ? t->image : QImage();
    }
    case CoverStateRole: {
        const Thumb* t = m_cache.object(dvdAt(row));
        if (!t)
            return static_cast<int>(CoverState::Loading);
        if (t->box != m_size)
            return static_cast<int>(CoverState::Stale);
        return static_cast<int>(t->placeholder ? CoverState::Placeholder : CoverState::Cover);
    }
    default: return {};
    }
}

} // namespace shelfwise
