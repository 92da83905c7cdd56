// The password digest every database file carries: SHA-0 of the password's bytes, written as text.
//
// The text form uses the base-64 alphabet but its own rule: for each group of three bytes the
// 24-bit value's 6-bit digits are emitted from the most significant down, stopping as soon as every
// digit still to come is zero (so a zero group emits nothing); after the last group "==" follows
// when the byte count mod 3 is 1, "=" when it is 2. A 20-byte digest gives at most 28 characters
// ending in "=". The text is compared exactly, so it must be reproduced bit for bit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tome {

// The text form of any byte string.
std::string digestText(std::span<const std::uint8_t> bytes);

// digestText(SHA-0(password)).
std::string passwordDigestText(std::string_view password);

} // namespace tome
