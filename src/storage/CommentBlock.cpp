// CommentBlock: comment unit and user data. See CommentBlock.h.
#include "storage/CommentBlock.h"

#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/FileFormat.h"

#include <algorithm>
#include <cstring>

namespace tome {

std::array<std::uint8_t, 257> CommentBlock::commentUnit(std::string_view text)
{
    std::array<std::uint8_t, 257> unit{};
    // At most kMaxCommentLength bytes, not characters, are copied into the zeroed 257-byte unit.
    // The last byte therefore stays zero and the text is always NUL-terminated.
    const std::size_t n = std::min<std::size_t>(text.size(), format::kMaxCommentLength);
    if (n > 0)
        std::memcpy(unit.data(), text.data(), n);
    return unit;
}

std::string CommentBlock::commentText(const std::array<std::uint8_t, 257>& unit)
{
    // Only the first kMaxCommentLength bytes are searched, so a unit with no NUL among them yields
    // exactly that many bytes.
    const auto nul = std::find(unit.begin(), unit.begin() + format::kMaxCommentLength, std::uint8_t(0));
    return std::string(unit.begin(), nul);
}

void CommentBlock::setUserData(std::span<const std::uint8_t> data)
{
    // Zeroing first means shorter data leaves a zero tail rather than the previous contents.
    userData.fill(0);
    std::copy_n(data.begin(), std::min(data.size(), userData.size()), userData.begin());
}

Bytes CommentBlock::encode() const
{
    ByteWriter out(format::kCommentBlockSize);
    // Writes the comment unit, then the user data, the same order decode() reads them. A source
    // too short for either fails in ByteReader as a damaged file.
    out.bytes(comment);
    out.bytes(userData);
    return std::move(out).data();
}

CommentBlock CommentBlock::decode(ByteReader& in)
{
    CommentBlock block;
    auto c = in.bytes(block.comment.size());
    std::copy(c.begin(), c.end(), block.comment.begin());
    auto u = in.bytes(block.userData.size());
    std::copy(u.begin(), u.end(), block.userData.begin());
    return block;
}

} // namespace tome
