// TwofishAlgo: the "Twofish" encryption module: Twofish (16-byte block, the 20-byte key zero-padded to 24 bytes: the 192-bit schedule).
#pragma once

#include "storage/BlockCipherAlgo.h"

namespace tome {

class TwofishAlgo : public BlockCipherAlgo {
public:
    TwofishAlgo();
};

} // namespace tome
