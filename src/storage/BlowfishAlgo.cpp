// BlowfishAlgo: Crypto++ Blowfish behind BlockCipherAlgo.
#include "storage/BlowfishAlgo.h"

#include <cryptopp/blowfish.h>

namespace tome {

BlowfishAlgo::BlowfishAlgo()
    : BlockCipherAlgo(std::make_unique<CryptoPP::Blowfish::Encryption>(), std::make_unique<CryptoPP::Blowfish::Decryption>())
{
}

} // namespace tome
