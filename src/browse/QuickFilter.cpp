/*
 * Runs index builds and filter queries on one worker thread and takes their answers back on the
 * owner's thread through queued calls. m_build names the build awaited and m_sequence the query
 * awaited; an answer carrying an older number is dropped. While a build runs, setText() only
 * records the text and edits wait in m_refreshAfterBuild until built() applies them.
 */
#include "browse/QuickFilter.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace shelfwise {

QuickFilter::QuickFilter(QObject* parent) : QObject(parent)
{
    // Lets DvdKeySet travel through queued signal connections.
    qRegisterMetaType<DvdKeySet>();
    // A single worker, so builds and queries run one at a time.
    m_pool.setMaxThreadCount(1);
}

QuickFilter::~QuickFilter()
{
    // Worker tasks capture this, so they must finish before the members they use go away.
    m_pool.waitForDone();
}

void QuickFilter::rebuild(CollectionData& data)
{
    // Read before any state changes, so an engine error thrown here leaves the filter as it was.
    QuickFilterIndex::StoredValues values = QuickFilterIndex::readValues(data);
    m_index.reset();
    m_last = {};
    m_data = &data;
    m_building = true;
    m_buildingCount = static_cast<int>(values.ids.size());
    m_refreshAfterBuild.clear();
    const quint64 build = ++m_build;
    // Held by pointer, so copying the task does not copy every DVD's records.
    auto shared = std::make_shared<QuickFilterIndex::StoredValues>(std::move(values));
    m_pool.start([this, build, shared] {
        auto index = std::make_shared<const QuickFilterIndex>(QuickFilterIndex::fromValues(std::move(*shared)));
        QMetaObject::invokeMethod(this, [this, build, index] { built(build, index); }, Qt::QueuedConnection);
    });
}

void QuickFilter::built(quint64 build, std::shared_ptr<const QuickFilterIndex> index)
{
    if (build != m_build)
        return;   // a later rebuild or a clear() came first
    m_building = false;
    m_index = std::move(index);
    std::vector<int> edited;
    edited.swap(m_refreshAfterBuild);
    // Queued edits go through refreshDvds(), which starts a query only for a non-empty text;
    // without edits, the text typed during the build is answered now.
    if (!edited.empty() && m_data)
        refreshDvds(*m_data, edited);
    else
        start();
}

void QuickFilter::clear()
{
    // Both counters move on, so any build or query still on the worker answers into nothing.
    ++m_build;
    m_building = false;
    m_buildingCount = 0;
    m_data = nullptr;
    m_refreshAfterBuild.clear();
    m_index.reset();
    m_last = {};
    ++m_sequence;
    if (!m_result.all) {
        m_result = DvdKeySet::everything();
        emit resultChanged(m_result);
    }
}

void QuickFilter::refreshDvds(CollectionData& data, const std::vector<int>& dvdIds)
{
    if (m_building) {
        // Kept until built(), because there is no index to copy yet.
        m_refreshAfterBuild.insert(m_refreshAfterBuild.end(), dvdIds.begin(), dvdIds.end());
        return;
    }
    if (!m_index || dvdIds.empty())
        return;
    // The worker may hold the current index: change a copy.
    auto changed = std::make_shared<QuickFilterIndex>(*m_index);
    for (int id : dvdIds)
        changed->refresh(data, id);
    m_index = std::move(changed);
    // For an empty text the result is already every DVD.
    if (!m_text.isEmpty())
        start();
}

void QuickFilter::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    start();
}

void QuickFilter::start()
{
    // Incremented even when no query is sent, so an answer already on its way for an older text is
    // dropped.
    const quint64 sequence = ++m_sequence;
    if (m_building)
        return;   // answered once the index is built
    if (!m_index || m_text.isEmpty()) {
        // Nothing to look for: every DVD, at once.
        m_last = {};
        if (!m_result.all) {
            m_result = DvdKeySet::everything();
            emit resultChanged(m_result);
        }
        return;
    }
    // answered() counts it off again whether its answer is used or dropped, which keeps idle()
    // accurate.
    ++m_running;
    std::shared_ptr<const QuickFilterIndex> index = m_index;
    const QString text = m_text;
    // Passed so the index can narrow from the last answer when the new text contains the old one.
    const QuickFilterResult previous = m_last;
    m_pool.start([this, index, text, previous, sequence] {
        QuickFilterResult result = index->match(text, &previous);
        DvdKeySet keys = index->keys(result);
        QMetaObject::invokeMethod(
            this, [this, sequence, result = std::move(result), keys = std::move(keys)] { answered(sequence, result, keys); },
            Qt::QueuedConnection);
    });
}

void QuickFilter::answered(quint64 sequence, const QuickFilterResult& result, const DvdKeySet& keys)
{
    --m_running;
    if (sequence != m_sequence)
        return;   // the text or the index changed meanwhile; a newer answer is on its way
    m_last = result;
    m_result = keys;
    emit resultChanged(m_result);
}

void QuickFilter::waitForResult()
{
    // A finished build starts the query of the text typed meanwhile: wait for that one too.
    do {
        m_pool.waitForDone();
        // Delivers the queued built() and answered() calls now, instead of waiting for the event
        // loop.
        QCoreApplication::sendPostedEvents(this);
    } while (!idle());
}

} // namespace shelfwise
