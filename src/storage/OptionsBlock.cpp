// OptionsBlock: encode/decode and the random filler. See OptionsBlock.h.
#include "storage/OptionsBlock.h"

#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/FileFormat.h"

#include <chrono>
#include <random>

namespace tome {

void OptionsBlock::randomizeFiller()
{
    // Two draws of the device are mixed with both halves of the clock count, so the seed still
    // changes between calls where the device gives a repeatable sequence.
    std::random_device device;
    const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
    std::mt19937 generator(seed);
    // Both bounds are inclusive; the distribution is over int because the standard does not allow
    // it over 8-bit types, and every draw fits a byte.
    std::uniform_int_distribution<int> byte(20, 122);
    for (auto& b : filler)
        b = static_cast<std::uint8_t>(byte(generator));
}

Bytes OptionsBlock::encode() const
{
    ByteWriter out(format::kOptionsSize);
    // Fields go out in exactly the order decode() reads them back; each flag is stored as 1 or 0.
    out.u8(compressed ? 1 : 0);
    out.u8(compressionLevel);
    out.text(compressionModule, format::kNameSize, format::kMaxNameLength);
    out.u8(encrypted ? 1 : 0);
    out.u8(encryptionMode);
    out.text(encryptionModule, format::kNameSize, format::kMaxNameLength);
    out.u8(writeVerify ? 1 : 0);
    out.bytes(filler);
    // The length limit is one below the slot size, which keeps room for the terminating NUL.
    out.text(digestText, format::kDigestTextSize, format::kDigestTextSize - 1);
    return std::move(out).data();
}

OptionsBlock OptionsBlock::decode(ByteReader& in)
{
    OptionsBlock o;
    o.compressed = in.u8() != 0;
    o.compressionLevel = in.u8();
    o.compressionModule = in.text(format::kNameSize, format::kMaxNameLength);
    o.encrypted = in.u8() != 0;
    o.encryptionMode = in.u8();
    o.encryptionModule = in.text(format::kNameSize, format::kMaxNameLength);
    o.writeVerify = in.u8() != 0;
    auto f = in.bytes(o.filler.size());
    std::copy(f.begin(), f.end(), o.filler.begin());
    o.digestText = in.text(format::kDigestTextSize, format::kDigestTextSize - 1);
    // Steps over the reserved bytes so the reader ends just past the block.
    in.skip(16);
    return o;
}

} // namespace tome
