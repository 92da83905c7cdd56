// ZlibCompressAlgo: zlib framing with a raw fallback. See ZlibCompressAlgo.h.
//
// Progress: while compressing, every time 64 KiB of compressed output have been produced the encode
// callback gets the share of the input consumed so far; while decompressing, every time the 64 KiB
// input window is refilled the decode callback gets the share of the compressed bytes consumed.
//
// Safety: the output of a decode never exceeds L, and L is an int32, so a damaged frame cannot make
// it allocate more than the frame claims; memory is reserved only in proportion to the input.
#include "storage/ZlibCompressAlgo.h"

#include "storage/ByteWriter.h"
#include "storage/Error.h"

#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace tome {
namespace {

constexpr std::size_t kWindow = 64 * 1024;

int percentOf(std::uint64_t part, std::uint64_t whole)
{
    if (whole == 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(part) / static_cast<double>(whole) * 100.0));
}

} // namespace

int ZlibCompressAlgo::zlibLevel(int level)
{
    switch (level) {
    case 0: return 9;
    case 1: return Z_DEFAULT_COMPRESSION;
    case 2:
    case 3: return 1;
    default: return 0;
    }
}

Bytes ZlibCompressAlgo::encode(std::span<const std::uint8_t> source)
{
    const std::size_t n = source.size();
    if (n == 0)
        return {};
    if (n > static_cast<std::size_t>(INT32_MAX))
        throw Error("General error");

    z_stream zs{};
    if (deflateInit(&zs, zlibLevel(level())) != Z_OK)
        throw Error("General error");

    Bytes out(4);
    putInt32(out.data(), static_cast<std::int32_t>(n));
    zs.next_in = const_cast<Bytef*>(source.data());
    zs.avail_in = static_cast<uInt>(n);
    int rc = Z_OK;
    // Stop as soon as the stream is no shorter than the input: the raw form will be stored.
    while (rc != Z_STREAM_END && out.size() - 4 < n) {
        const std::size_t used = out.size();
        out.resize(used + kWindow);
        zs.next_out = out.data() + used;
        zs.avail_out = static_cast<uInt>(kWindow);
        rc = deflate(&zs, Z_FINISH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            deflateEnd(&zs);
            throw Error("General error");
        }
        out.resize(used + kWindow - zs.avail_out);
        if (zs.avail_out == 0)
            reportEncode(percentOf(zs.total_in, n));
    }
    deflateEnd(&zs);

    if (rc != Z_STREAM_END || out.size() - 4 >= n) {
        out.resize(4 + n);
        putInt32(out.data(), -static_cast<std::int32_t>(n));
        std::memcpy(out.data() + 4, source.data(), n);
    }
    return out;
}

Bytes ZlibCompressAlgo::decode(std::span<const std::uint8_t> source)
{
    if (source.empty())
        return {};
    if (source.size() < 4)
        throw CorruptDataError("Compressed data is damaged");
    const std::int32_t length = getInt32(source.data());
    const std::span<const std::uint8_t> body = source.subspan(4);
    if (length < 0)
        return Bytes(body.begin(), body.end());
    if (length == 0)
        return {};

    const auto wanted = static_cast<std::size_t>(length);
    Bytes out;
    // Deflate expands at most about 1:1032; never reserve more than the input can produce.
    const std::size_t bound = body.size() * 1100 + 64;
    out.reserve(wanted < bound ? wanted : bound);

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw Error("General error");
    std::size_t fed = 0;
    int rc = Z_OK;
    std::uint8_t chunk[16384];
    while (out.size() < wanted) {
        if (zs.avail_in == 0) {
            if (fed == body.size())
                break;
            reportDecode(percentOf(fed, body.size()));
            const std::size_t take = body.size() - fed < kWindow ? body.size() - fed : kWindow;
            zs.next_in = const_cast<Bytef*>(body.data() + fed);
            zs.avail_in = static_cast<uInt>(take);
            fed += take;
        }
        const std::size_t room = wanted - out.size() < sizeof chunk ? wanted - out.size() : sizeof chunk;
        zs.next_out = chunk;
        zs.avail_out = static_cast<uInt>(room);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (room - zs.avail_out));
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_in == 0))
            break;
    }
    inflateEnd(&zs);
    if (out.size() != wanted)
        throw CorruptDataError("Compressed data is damaged");
    return out;
}

} // namespace tome
