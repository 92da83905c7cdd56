// A reversible scrambler over the bytes of a text, keyed by another text. It hides the proxy password in
// `options.ini` and the collection password in the security table from casual reading; it is no
// encryption.
//
// With S the sum of the key's byte values, position j of the text uses k = the key byte at j modulo the
// key length (or j + 1 for an empty key) and A = k + S. Scrambling rotates the byte at an even position
// right by A mod 8 and the byte at an odd position left by A mod 8; unscrambling rotates the other way.
// The result has the same length as the input.
#pragma once

#include <QByteArray>

namespace shelfwise {

enum class ScrambleDirection { Scramble, Unscramble };

QByteArray scrambleText(const QByteArray& text, const QByteArray& key, ScrambleDirection direction);

} // namespace shelfwise
