#include "storage/TableWriteLog.h"

#include "storage/DBFileIO.h"

#include <algorithm>

namespace tome {

TableWriteLog::TableWriteLog(DBFileIO& file) : m_file(file), m_startLength(file.fileLength()) {}

void TableWriteLog::write(std::int64_t offset, std::span<const std::uint8_t> data)
{
    const std::int64_t end = offset + static_cast<std::int64_t>(data.size());
    const std::int64_t keptEnd = std::min(end, m_startLength);
    if (offset < keptEnd)
        m_undo.push_back({offset, m_file.read(offset, static_cast<std::size_t>(keptEnd - offset))});
    m_file.write(offset, data);
}

void TableWriteLog::write(std::int64_t offset, std::span<const std::uint8_t> data, std::span<const std::uint8_t> old)
{
    const std::int64_t end = offset + static_cast<std::int64_t>(data.size());
    const std::int64_t keptEnd = std::min(end, m_startLength);
    if (offset < keptEnd)
        m_undo.push_back({offset, Bytes(old.begin(), old.begin() + (keptEnd - offset))});
    m_file.write(offset, data);
}

void TableWriteLog::rollback()
{
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
        m_file.write(it->offset, it->old);
    m_undo.clear();
    if (m_file.fileLength() != m_startLength)
        m_file.truncate(m_startLength);
}

} // namespace tome
