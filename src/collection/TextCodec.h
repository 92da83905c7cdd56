// TextCodec: the one place where collection text turns into stored bytes and back.
//
// Writing: a text is stored as Windows-1252 bytes when every character has a byte in that code page
// (so files stay exchangeable with single-byte readers), and as UTF-8 otherwise, so no character a
// user types is ever lost. Reading: a value is taken as UTF-8 when it is well-formed UTF-8 holding at
// least one multi-byte sequence, and as Windows-1252 otherwise.
//
// The two rules would disagree for the rare Windows-1252 texts whose bytes happen to form multi-byte
// UTF-8 ("Ã©" is C3 A9, which reads back as "é"). Such a text is written as UTF-8 instead, which reads
// back unchanged; so decode(encode(t)) == t for every text.
//
// The five bytes that Windows-1252 leaves unassigned (81 8D 8F 90 9D) read as the C1 controls of the
// same number and are written back as those bytes, so any byte string read from a file survives a
// read-and-write unchanged.
//
// Field size limits (ftString fields) count encoded bytes: fits() and truncated() measure them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace shelfwise {

class TextCodec {
public:
    // The bytes to store for `text`.
    static std::string encode(const QString& text);
    static std::string encode(QStringView text);
    // The same into `out`, which keeps its room from call to call.
    static void encodeInto(QStringView text, std::string& out);
    // The text of stored bytes.
    static QString decode(std::string_view bytes);
    // The same text as UTF-8, appended to `out`: decode(bytes).toUtf8() without the QString.
    static void appendUtf8(QByteArray& out, std::string_view bytes);

    // Whether every character of `text` has a Windows-1252 byte.
    static bool fitsWindows1252(const QString& text);
    // Whether `bytes` is well-formed UTF-8 with at least one multi-byte sequence.
    static bool isMultiByteUtf8(std::string_view bytes);

    // Number of bytes encode() gives.
    static int encodedSize(const QString& text) { return static_cast<int>(encode(text).size()); }
    // Whether the encoded text fits a field of `maxBytes` bytes.
    static bool fits(const QString& text, int maxBytes) { return encodedSize(text) <= maxBytes; }
    // The longest leading part of `text` (whole characters, never half a surrogate pair) whose
    // encoding fits `maxBytes` bytes.
    static QString truncated(const QString& text, int maxBytes);
};

} // namespace shelfwise
