// EncryptAlgo: key initialisation and block mode 0. See EncryptAlgo.h.
#include "storage/EncryptAlgo.h"

#include "storage/Error.h"
#include "storage/Sha0.h"

#include <algorithm>
#include <cmath>

namespace tome {

void EncryptAlgo::initKey(std::string_view password)
{
    // The digest is cut to the cipher's largest key length and wiped once setKey has consumed it,
    // so no copy of the derived key remains in this stack buffer.
    Sha0::Digest digest = Sha0::hash(password);
    const std::size_t length = std::min<std::size_t>(digest.size(), maxKeyLength());
    setKey({digest.data(), length});
    std::fill(digest.begin(), digest.end(), std::uint8_t(0));
}

void EncryptAlgo::setKey(std::span<const std::uint8_t> key)
{
    // The key schedule has to run before the IV is computed, because the IV is the 0xFF block
    // encrypted under this key. m_hasKey is set only after both steps.
    scheduleKey(key.first(std::min(key.size(), maxKeyLength())));
    m_iv.assign(blockSize(), 0xFF);
    encryptBlock(m_iv.data(), m_iv.data());
    m_hasKey = true;
    reset();
}

void EncryptAlgo::reset()
{
    m_state = m_iv;
}

void EncryptAlgo::checkReady() const
{
    // This check lets nothing be processed before a key is set or under any mode but 0.
    if (!m_hasKey || m_mode != 0)
        throw Error("General error");
}

void EncryptAlgo::encodeBuffer(std::span<std::uint8_t> data)
{
    checkReady();
    const std::size_t b = blockSize();
    std::uint8_t* f = m_state.data();
    std::size_t i = 0;
    // Full blocks follow C = E(P ^ F), then F = C ^ F. For b = 8 and 20 bytes, this loop covers
    // bytes 0..16 and the tail branch XORs the last 4.
    for (; i + b <= data.size(); i += b) {
        std::uint8_t* p = data.data() + i;
        for (std::size_t k = 0; k < b; ++k)
            p[k] ^= f[k];
        encryptBlock(p, p);
        for (std::size_t k = 0; k < b; ++k)
            f[k] ^= p[k];
    }
    if (i < data.size()) {
        // A tail shorter than a block is XORed with T = E(F), and F then absorbs all of T.
        // Decoding repeats the same steps, so the length is unchanged in both directions.
        Bytes t(b);
        encryptBlock(f, t.data());
        for (std::size_t k = 0; i + k < data.size(); ++k)
            data[i + k] ^= t[k];
        for (std::size_t k = 0; k < b; ++k)
            f[k] ^= t[k];
    }
}

void EncryptAlgo::decodeBuffer(std::span<std::uint8_t> data)
{
    checkReady();
    const std::size_t b = blockSize();
    std::uint8_t* f = m_state.data();
    Bytes c(b);
    std::size_t i = 0;
    for (; i + b <= data.size(); i += b) {
        std::uint8_t* p = data.data() + i;
        // The ciphertext has to be saved before the block is decrypted in place, since F is
        // updated from C after P has overwritten it.
        std::copy(p, p + b, c.begin());
        decryptBlock(p, p);
        for (std::size_t k = 0; k < b; ++k) {
            p[k] ^= f[k];
            f[k] ^= c[k];
        }
    }
    if (i < data.size()) {
        Bytes t(b);
        // The decode tail matches the encode tail: the tail is a keystream XOR, so both directions
        // compute the same T from F.
        encryptBlock(f, t.data());
        for (std::size_t k = 0; i + k < data.size(); ++k)
            data[i + k] ^= t[k];
        for (std::size_t k = 0; k < b; ++k)
            f[k] ^= t[k];
    }
}

Bytes EncryptAlgo::process(std::span<const std::uint8_t> source, bool encrypting)
{
    constexpr std::size_t kChunk = 4096;
    checkReady();
    // Work is done on a copy, and the chaining state runs on from chunk to chunk because nothing
    // resets it in between. With 10000 bytes the reports are 0, 41, 82, 100, 0. An empty source
    // reports 0 twice and never divides by zero.
    Bytes out(source.begin(), source.end());
    auto report = [&](int percent) { encrypting ? reportEncode(percent) : reportDecode(percent); };
    report(0);
    for (std::size_t i = 0; i < out.size(); i += kChunk) {
        const std::size_t n = std::min(kChunk, out.size() - i);
        std::span<std::uint8_t> chunk(out.data() + i, n);
        encrypting ? encodeBuffer(chunk) : decodeBuffer(chunk);
        report(static_cast<int>(std::lround(static_cast<double>(i + n) / static_cast<double>(out.size()) * 100.0)));
    }
    report(0);
    return out;
}

Bytes EncryptAlgo::encode(std::span<const std::uint8_t> source)
{
    return process(source, true);
}

Bytes EncryptAlgo::decode(std::span<const std::uint8_t> source)
{
    return process(source, false);
}

} // namespace tome
