/*
 * Scrambles or unscrambles a byte array by rotating each byte by an amount derived from the key.
 * The direction flips between even and odd positions, and the two modes use opposite signs, so one
 * undoes the other.
 */
#include "program/ScrambleText.h"

#include <cstdint>

namespace shelfwise {

namespace {

// Rotates by r: the truncated remainder of r by 8; a negative remainder rotates left, otherwise right.
std::uint8_t rotate(std::uint8_t byte, std::int64_t r)
{
    // The remainder truncates toward zero: r = −11 gives −3, a left rotation by 3, while r = 11
    // gives a right rotation by 3.
    const int amount = static_cast<int>(r % 8);
    if (amount < 0) {
        const int left = -amount;
        return static_cast<std::uint8_t>((byte << left) | (byte >> (8 - left)));
    }
    if (amount == 0)
        return byte;
    return static_cast<std::uint8_t>((byte >> amount) | (byte << (8 - amount)));
}

} // namespace

QByteArray scrambleText(const QByteArray& text, const QByteArray& key, ScrambleDirection direction)
{
    std::int64_t keySum = 0;
    for (const char c : key)
        keySum += static_cast<std::uint8_t>(c);
    const std::int64_t d = direction == ScrambleDirection::Scramble ? -1 : 1;

    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype j = 0; j < text.size(); ++j) {
        const std::int64_t k =
            key.isEmpty() ? j + 1 : static_cast<std::uint8_t>(key.at(j % key.size()));
        const std::int64_t a = k + keySum;
        // With Scramble, d is −1, so even positions get r = A (right) and odd positions get −A
        // (left); Unscramble flips both signs.
        const std::int64_t r = (j % 2 == 1) ? d * a : -d * a;
        out[j] = static_cast<char>(rotate(static_cast<std::uint8_t>(text.at(j)), r));
    }
    return out;
}

} // namespace shelfwise
