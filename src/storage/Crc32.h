// CRC-32 (the zlib polynomial) over a byte string; used to verify blob writes.
#pragma once

#include <cstdint>
#include <span>

namespace tome {

std::uint32_t crc32Of(std::span<const std::uint8_t> data);

} // namespace tome
