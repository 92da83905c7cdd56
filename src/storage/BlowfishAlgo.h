// BlowfishAlgo: the "Blowfish" encryption module: Blowfish (8-byte block, the 20-byte key as it is).
#pragma once

#include "storage/BlockCipherAlgo.h"

namespace tome {

class BlowfishAlgo : public BlockCipherAlgo {
public:
    BlowfishAlgo();
};

} // namespace tome
