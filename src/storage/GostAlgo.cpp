// GostAlgo: Crypto++ GOST behind BlockCipherAlgo.
#include "storage/GostAlgo.h"

#include <cryptopp/gost.h>

namespace tome {

GostAlgo::GostAlgo()
    : BlockCipherAlgo(std::make_unique<CryptoPP::GOST::Encryption>(), std::make_unique<CryptoPP::GOST::Decryption>())
{
}

} // namespace tome
