// GostAlgo: the "Gost" encryption module: GOST 28147-89 (8-byte block, the key zero-padded to 32 bytes; Crypto++'s S-boxes).
#pragma once

#include "storage/BlockCipherAlgo.h"

namespace tome {

class GostAlgo : public BlockCipherAlgo {
public:
    GostAlgo();
};

} // namespace tome
