// MemoryMedium: byte vector behind the Medium interface. See MemoryMedium.h.
#include "storage/MemoryMedium.h"

#include "storage/Error.h"
#include "storage/FileFormat.h"

#include <cstring>

namespace tome {

MemoryMedium::MemoryMedium(std::string name, std::shared_ptr<MemoryStream> stream)
    : m_name(std::move(name)), m_stream(std::move(stream))
{
}

std::unique_ptr<MemoryMedium> MemoryMedium::open(const std::string& name)
{
    // find() raises the invalid-name error itself and returns null only for a well-formed name
    // with no stream.
    auto stream = MemoryStreams::find(name);
    if (!stream)
        throw Error("Cannot open file " + name);
    return std::make_unique<MemoryMedium>(name, std::move(stream));
}

std::int64_t MemoryMedium::size() const
{
    // Each operation holds the stream's mutex, since every MemoryMedium opened on the same name
    // shares these bytes.
    std::lock_guard lock(m_stream->mutex);
    return static_cast<std::int64_t>(m_stream->bytes.size());
}

void MemoryMedium::read(std::int64_t offset, std::span<std::uint8_t> out)
{
    std::lock_guard lock(m_stream->mutex);
    const auto& bytes = m_stream->bytes;
    // Comparing out.size() with the bytes left after offset avoids computing offset + size; a
    // zero-length read at exactly the end passes.
    if (offset < 0 || static_cast<std::uint64_t>(offset) > bytes.size() || out.size() > bytes.size() - static_cast<std::size_t>(offset))
        throw Error("Cannot read file " + m_name);
    // memcpy is skipped for empty spans, whose data() may be null.
    if (!out.empty())
        std::memcpy(out.data(), bytes.data() + offset, out.size());
}

void MemoryMedium::write(std::int64_t offset, std::span<const std::uint8_t> data)
{
    std::lock_guard lock(m_stream->mutex);
    auto& bytes = m_stream->bytes;
    if (offset < 0 || offset + static_cast<std::int64_t>(data.size()) > format::kMaxFileSize)
        throw Error("Cannot write file " + m_name);
    const auto end = static_cast<std::size_t>(offset) + data.size();
    // Writing past the end grows the stream, filling any gap before offset with zeros.
    if (end > bytes.size())
        bytes.resize(end, 0);
    if (!data.empty())
        std::memcpy(bytes.data() + offset, data.data(), data.size());
}

void MemoryMedium::truncate(std::int64_t size)
{
    std::lock_guard lock(m_stream->mutex);
    if (size < 0 || size > format::kMaxFileSize)
        throw Error("Cannot write file " + m_name);
    // This also lengthens the stream with zeros when size is above its current length.
    m_stream->bytes.resize(static_cast<std::size_t>(size), 0);
}

} // namespace tome
