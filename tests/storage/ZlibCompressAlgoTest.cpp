// The "ZLIB" module's framing, levels, progress and corrupt input; the compression manager.
#include "storage/ByteWriter.h"
#include "storage/CompressMgr.h"
#include "storage/Crc32.h"
#include "storage/Error.h"
#include "storage/ZlibCompressAlgo.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace tome {
namespace {

// Each byte is the low eight bits of one 32-bit draw from a fixed-seed generator, so the same `n`
// and `seed` always give the same bytes, and random bytes do not shrink under compression.
Bytes randomBytes(std::size_t n, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    Bytes out(n);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

TEST(ZlibTest, Framing)
{
    ZlibCompressAlgo zlib;
    // An empty input gives an empty frame with no four-byte count, and an empty frame decodes to
    // nothing.
    EXPECT_TRUE(zlib.encode({}).empty());
    EXPECT_TRUE(zlib.decode({}).empty());

    // Incompressible: -N and the bytes themselves.
    const Bytes noise = randomBytes(10);
    const Bytes raw = zlib.encode(noise);
    // 14 = a four-byte count plus the 10 input bytes; the count is negated (-10) to mark bytes
    // stored as they are.
    ASSERT_EQ(raw.size(), 14u);
    EXPECT_EQ(getInt32(raw.data()), -10);
    EXPECT_TRUE(std::equal(noise.begin(), noise.end(), raw.begin() + 4));
    EXPECT_EQ(zlib.decode(raw), noise);

    // Compressible: N and a zlib stream that plain zlib inflates.
    const Bytes zeros(1000, 0);
    const Bytes packed = zlib.encode(zeros);
    // More than six bytes means the count plus a zlib stream, and 1000 zeros must shrink below 100
    // bytes.
    ASSERT_GT(packed.size(), 6u);
    EXPECT_LT(packed.size(), 100u);
    EXPECT_EQ(getInt32(packed.data()), 1000);
    EXPECT_EQ(packed[4], 0x78);   // RFC 1950 header
    Bytes inflated(1000);
    uLongf length = inflated.size();
    // Inflating from offset 4 with plain zlib shows that only the four-byte count sits in front of
    // a standard stream.
    ASSERT_EQ(uncompress(inflated.data(), &length, packed.data() + 4, static_cast<uLong>(packed.size() - 4)), Z_OK);
    EXPECT_EQ(length, 1000u);
    EXPECT_EQ(zlib.decode(packed), zeros);
}

TEST(ZlibTest, RoundTripsAtEveryLevel)
{
    Bytes text;
    for (int i = 0; i < 20000; ++i)
        text.push_back(static_cast<std::uint8_t>("The quick brown fox "[i % 20]));
    // Levels 0 to 3 are the mapped ones; 4 and -1 fall outside and must still round-trip.
    for (int level : {0, 1, 2, 3, 4, -1}) {
        ZlibCompressAlgo zlib;
        zlib.setLevel(level);
        const Bytes packed = zlib.encode(text);
        EXPECT_EQ(zlib.decode(packed), text) << level;
        // "Any other value" stores without compression: the stream is larger than the input.
        if (level == 4 || level == -1)
            EXPECT_EQ(getInt32(packed.data()), -20000) << level;
        else
            EXPECT_EQ(getInt32(packed.data()), 20000) << level;
    }
    // Level 0 maps to zlib's best (9), 1 to zlib's default, 2 and 3 to 1, and any other value such
    // as 7 to 0, which stores without compressing. That is why levels 4 and -1 above give a frame
    // of -20000, and the default level is 1.
    EXPECT_EQ(ZlibCompressAlgo::zlibLevel(0), 9);
    EXPECT_EQ(ZlibCompressAlgo::zlibLevel(1), Z_DEFAULT_COMPRESSION);
    EXPECT_EQ(ZlibCompressAlgo::zlibLevel(2), 1);
    EXPECT_EQ(ZlibCompressAlgo::zlibLevel(3), 1);
    EXPECT_EQ(ZlibCompressAlgo::zlibLevel(7), 0);
    EXPECT_EQ(ZlibCompressAlgo().level(), 1);
}

TEST(ZlibTest, CorruptFramesAreRejected)
{
    ZlibCompressAlgo zlib;
    const Bytes good = zlib.encode(Bytes(5000, 'x'));
    // Dropping the last six bytes cuts off the end of the stream. Byte 6 is the first byte after
    // the two-byte zlib header, which starts at offset 4.
    Bytes truncated(good.begin(), good.end() - 6);
    Bytes flipped = good;
    ASSERT_GT(flipped.size(), 6u);
    flipped.at(6) ^= 0xFF;
    Bytes longer = good;
    putInt32(longer.data(), 5001);   // claims one byte more than the stream holds
    Bytes huge = good;
    putInt32(huge.data(), INT32_MAX);   // must not allocate 2 GiB
    // {1,2,3} is too short to hold the count, and {5,0,0,0} has a count but no stream after it.
    const Bytes cases[] = {Bytes{1, 2, 3}, truncated, flipped, longer, huge, Bytes{5, 0, 0, 0}};
    for (const Bytes& c : cases)
        EXPECT_THROW(zlib.decode(c), CorruptDataError);
    // A claim shorter than the stream takes exactly that many bytes.
    Bytes shorter = good;
    putInt32(shorter.data(), 10);
    EXPECT_EQ(zlib.decode(shorter), Bytes(10, 'x'));
}

TEST(ZlibTest, ProgressPerOutputAndInputWindow)
{
    ZlibCompressAlgo zlib;
    zlib.setLevel(3);
    std::vector<int> encoded, decoded;
    zlib.setEncodeProgress([&](int p) { encoded.push_back(p); });
    zlib.setDecodeProgress([&](int p) { decoded.push_back(p); });
    const Bytes noisy = randomBytes(200000, 3);
    Bytes half = noisy;
    // Zeroing the first half makes the data compressible, while the random half keeps the packed
    // stream above 64 KiB, so decoding spans more than one input window.
    std::fill(half.begin(), half.begin() + 100000, 0);   // compressible, still > 64 KiB packed
    const Bytes packed = zlib.encode(half);
    // A positive count shows that the compressed form was kept rather than the stored one.
    ASSERT_GT(getInt32(packed.data()), 0);
    ASSERT_GT(packed.size(), 64u * 1024);
    ASSERT_FALSE(encoded.empty());
    EXPECT_TRUE(std::is_sorted(encoded.begin(), encoded.end()));
    EXPECT_LE(encoded.back(), 100);
    EXPECT_EQ(zlib.decode(packed), half);
    // At least two reports are expected: the opening 0 and at least one later step.
    ASSERT_GE(decoded.size(), 2u);
    EXPECT_EQ(decoded.front(), 0);
    EXPECT_TRUE(std::is_sorted(decoded.begin(), decoded.end()));
}

TEST(CompressMgrTest, SelectionAndErrors)
{
    CompressMgr mgr;
    // No module has been selected yet, so encoding throws.
    EXPECT_THROW(mgr.encode(Bytes{1}), Error);
    try {
        mgr.select("ZIP");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Compression algorithm module 'ZIP' not found");
    }
    // The lowercase name finds the module that reports itself as "ZLIB".
    mgr.select("zlib");
    EXPECT_EQ(mgr.moduleName(), "ZLIB");
    const Bytes data(300, 'a');
    EXPECT_EQ(mgr.decode(mgr.encode(data)), data);
    // Without an owning database a corrupt stream is reported as such.
    EXPECT_THROW(mgr.decode(Bytes{9, 0, 0, 0, 1, 2}), Error);
}

TEST(Crc32Test, KnownValue)
{
    const std::string s = "123456789";
    // 0xCBF43926 is the standard CRC-32 check value for "123456789", and the CRC of no bytes is 0.
    EXPECT_EQ(crc32Of({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}), 0xCBF43926u);
    EXPECT_EQ(crc32Of({}), 0u);
}

} // namespace
} // namespace tome
