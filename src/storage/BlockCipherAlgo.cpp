// BlockCipherAlgo: Crypto++ single-block encryption behind EncryptAlgo. See BlockCipherAlgo.h.
#include "storage/BlockCipherAlgo.h"

#include <cryptopp/cryptlib.h>

#include <algorithm>

namespace tome {

BlockCipherAlgo::BlockCipherAlgo(std::unique_ptr<CryptoPP::BlockCipher> encryption,
                                 std::unique_ptr<CryptoPP::BlockCipher> decryption)
    : m_enc(std::move(encryption)), m_dec(std::move(decryption))
{
}

BlockCipherAlgo::~BlockCipherAlgo() = default;

// Both limits come from the encryption object alone.
std::size_t BlockCipherAlgo::blockSize() const
{
    return m_enc->BlockSize();
}

std::size_t BlockCipherAlgo::maxKeyLength() const
{
    return m_enc->MaxKeyLength();
}

void BlockCipherAlgo::scheduleKey(std::span<const std::uint8_t> key)
{
    // The length is the cipher's valid length for the given key size, raised to its minimum when
    // shorter. The key bytes fill the front of a zeroed buffer of that length, so a shorter key is
    // zero-padded.
    const std::size_t length = std::max(m_enc->MinKeyLength(), m_enc->GetValidKeyLength(key.size()));
    Bytes padded(length, 0);
    std::copy(key.begin(), key.end(), padded.begin());
    // Both directions are keyed with the same padded bytes, and the temporary copy is zeroed once
    // the ciphers have taken it.
    m_enc->SetKey(padded.data(), padded.size());
    m_dec->SetKey(padded.data(), padded.size());
    std::fill(padded.begin(), padded.end(), std::uint8_t(0));
}

void BlockCipherAlgo::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    // Processes exactly one block of blockSize() bytes; no chaining state is kept here.
    m_enc->ProcessBlock(in, out);
}

void BlockCipherAlgo::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    m_dec->ProcessBlock(in, out);
}

} // namespace tome
