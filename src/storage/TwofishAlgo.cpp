// TwofishAlgo: Crypto++ Twofish behind BlockCipherAlgo.
#include "storage/TwofishAlgo.h"

#include <cryptopp/twofish.h>

namespace tome {

TwofishAlgo::TwofishAlgo()
    : BlockCipherAlgo(std::make_unique<CryptoPP::Twofish::Encryption>(), std::make_unique<CryptoPP::Twofish::Decryption>())
{
}

} // namespace tome
