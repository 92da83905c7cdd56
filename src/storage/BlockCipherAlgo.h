// BlockCipherAlgo: an EncryptAlgo over one of Crypto++'s block ciphers, used block by block.
//
// The key is zero-padded to the next length the cipher accepts (Twofish: 20 bytes -> 24, the
// 192-bit schedule; GOST: -> 32; Blowfish takes 20 as it is).
#pragma once

#include "storage/EncryptAlgo.h"

#include <memory>

namespace CryptoPP {
class BlockCipher;
}

namespace tome {

class BlockCipherAlgo : public EncryptAlgo {
public:
    ~BlockCipherAlgo() override;

    std::size_t blockSize() const override;
    std::size_t maxKeyLength() const override;
    void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const override;
    void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const override;

protected:
    BlockCipherAlgo(std::unique_ptr<CryptoPP::BlockCipher> encryption, std::unique_ptr<CryptoPP::BlockCipher> decryption);
    void scheduleKey(std::span<const std::uint8_t> key) override;

private:
    std::unique_ptr<CryptoPP::BlockCipher> m_enc;
    std::unique_ptr<CryptoPP::BlockCipher> m_dec;
};

} // namespace tome
