#include "storage/TableWriteLog.h"

#include "storage/DBFileIO.h"

#include <algorithm>

namespace tome {

TableWriteLog::TableWriteLog(DBFileIO& file) : m_file(file), m_startLength(file.fileLength()) {}

void TableWriteLog::keep(std::int64_t offset, std::span<const std::uint8_t> old)
{
    if (m_undo.empty()) {
        m_undo.reserve(8);
        m_old.reserve(std::max<std::size_t>(64, old.size()));
    }
    m_undo.push_back({offset, m_old.size(), old.size()});
    m_old.insert(m_old.end(), old.begin(), old.end());
}

void TableWriteLog::write(std::int64_t offset, std::span<const std::uint8_t> data)
{
    const std::int64_t end = offset + static_cast<std::int64_t>(data.size());
    const std::int64_t keptEnd = std::min(end, m_startLength);
    if (offset < keptEnd) {
        // Straight from the file's map when it shows them (the operation holds the lock), else read.
        if (const std::span<const std::uint8_t> shown = m_file.viewed(offset, keptEnd - offset); !shown.empty())
            keep(offset, shown);
        else
            keep(offset, m_file.read(offset, static_cast<std::size_t>(keptEnd - offset)));
    }
    m_file.write(offset, data);
}

void TableWriteLog::write(std::int64_t offset, std::span<const std::uint8_t> data, std::span<const std::uint8_t> old)
{
    const std::int64_t end = offset + static_cast<std::int64_t>(data.size());
    const std::int64_t keptEnd = std::min(end, m_startLength);
    if (offset < keptEnd)
        keep(offset, old.first(static_cast<std::size_t>(keptEnd - offset)));
    m_file.write(offset, data);
}

std::span<std::uint8_t> TableWriteLog::holdRewrite(std::int64_t offset, std::int64_t size)
{
    // Only an operation's first write: a run that fails to go out is undone whole, which undoes
    // whole operations only when the rewrites held in it are all their operations wrote.
    if (!m_undo.empty() || offset + size > m_startLength || m_file.fileLength() != m_startLength)
        return {};
    const std::span<std::uint8_t> bytes = m_file.holdRewrite(offset, size);
    if (!bytes.empty())
        keep(offset, bytes);
    return bytes;
}

void TableWriteLog::rollback()
{
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        m_file.write(it->offset, std::span<const std::uint8_t>(m_old).subspan(it->at, it->size));
    m_undo.clear();
    m_old.clear();
    if (m_file.fileLength() != m_startLength)
        m_file.truncate(m_startLength);
}

} // namespace tome
