// HtmlBytes: appending the many short pieces of a page (literals, values, separators) to its buffer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

namespace shelfwise::HtmlBytes {

// out.append(bytes), done in place when `out` is the only owner of its buffer and has the room --
// as a page buffer that is reused from page to page has -- and by QByteArray otherwise. `bytes` may
// lie in `out`: in place it is copied to the free room after them.
inline void append(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n <= 0)
        return;
    auto& d = out.data_ptr();
    if (!d.needsDetach() && d.freeSpaceAtEnd() > n) {
        char* end = d.data() + d.size;
        std::memcpy(end, bytes.data(), std::size_t(n));
        end[n] = '\0';
        d.size += n;
        return;
    }
    out.append(bytes);
}

} // namespace shelfwise::HtmlBytes
