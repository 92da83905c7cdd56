#include "collection/TextCodec.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace shelfwise {

namespace {

// The Unicode character of each byte 80..9F (the rest of the code page equals Latin-1), built once
// from ICU's converter. A byte ICU leaves unassigned reads as the C1 control of the same number.
struct Windows1252Table {
    std::array<char16_t, 256> toUnicode{};

    Windows1252Table()
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, decltype(&ucnv_close)> conv(ucnv_open("windows-1252", &status), &ucnv_close);
        if (U_FAILURE(status))
            throw std::runtime_error("ICU has no windows-1252 converter");
        for (int b = 0; b < 256; ++b) {
            toUnicode[static_cast<std::size_t>(b)] = static_cast<char16_t>(b);
            if (b < 0x80 || b > 0x9F)
                continue;
            const char in = static_cast<char>(b);
            UChar out[4] = {};
            status = U_ZERO_ERROR;
            ucnv_reset(conv.get());
            ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
            const int32_t n = ucnv_toUChars(conv.get(), out, 4, &in, 1, &status);
            if (U_SUCCESS(status) && n == 1 && out[0] != 0xFFFD && out[0] != 0x1A)
                toUnicode[static_cast<std::size_t>(b)] = out[0];
        }
    }

    // The byte of a character, or -1 when the code page has none.
    int byteOf(char16_t c) const
    {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return c;
        for (int b = 0x80; b <= 0x9F; ++b)
            if (toUnicode[static_cast<std::size_t>(b)] == c)
                return b;
        return -1;
    }
};

const Windows1252Table& table()
{
    static const Windows1252Table t;
    return t;
}

// Windows-1252 bytes of the text, or false when a character has none.
bool toWindows1252(QStringView text, std::string& out)
{
    const Windows1252Table& t = table();
    out.clear();
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const int b = t.byteOf(ch.unicode());
        if (b < 0)
            return false;
        out.push_back(static_cast<char>(b));
    }
    return true;
}

std::string toUtf8(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

} // namespace

bool TextCodec::isMultiByteUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    bool multi = false;
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return false;
        if (i - start > 1)
            multi = true;
    }
    return multi;
}

bool TextCodec::fitsWindows1252(const QString& text)
{
    std::string ignored;
    return toWindows1252(text, ignored);
}

std::string TextCodec::encode(const QString& text)
{
    return encode(QStringView(text));
}

std::string TextCodec::encode(QStringView text)
{
    std::string bytes;
    encodeInto(text, bytes);
    return bytes;
}

void TextCodec::encodeInto(QStringView text, std::string& out)
{
    // Most texts are plain ASCII: the same bytes in either encoding, written without a code-page look-up.
    const char16_t* const utf16 = reinterpret_cast<const char16_t*>(text.constData());
    const auto size = static_cast<std::size_t>(text.size());
    unsigned high = 0;
    for (std::size_t i = 0; i < size; ++i)
        high |= utf16[i];
    if (high < 0x80) {
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<char>(utf16[i]);
        return;
    }
    out.clear();
    if (toWindows1252(text, out) && !isMultiByteUtf8(out))
        return;
    out = toUtf8(text);
}

QString TextCodec::decode(std::string_view bytes)
{
    const auto size = static_cast<qsizetype>(bytes.size());
    // Most stored texts are plain ASCII or Latin-1 letters: one bulk conversion, no per-byte work.
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    if (high < 0x80)
        return QString::fromLatin1(bytes.data(), size);
    if (isMultiByteUtf8(bytes))
        return QString::fromUtf8(bytes.data(), size);
    const bool latin1 = std::none_of(bytes.begin(), bytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && b <= 0x9F;
    });
    if (latin1)
        return QString::fromLatin1(bytes.data(), size);   // the code page equals Latin-1 outside 80..9F
    const Windows1252Table& t = table();
    QString out(size, Qt::Uninitialized);
    QChar* to = out.data();
    for (const char c : bytes)
        *to++ = QChar(t.toUnicode[static_cast<unsigned char>(c)]);
    return out;
}

void TextCodec::appendUtf8(QByteArray& out, std::string_view bytes)
{
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    if (high < 0x80 || isMultiByteUtf8(bytes)) {
        out.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        return;
    }
    // Windows-1252: every byte one character of U+0000..U+FFFF, at most three bytes of UTF-8.
    const Windows1252Table& t = table();
    const qsizetype start = out.size();
    out.resize(start + 3 * static_cast<qsizetype>(bytes.size()));
    char* to = out.data() + start;
    for (const char c : bytes) {
        const char16_t u = t.toUnicode[static_cast<unsigned char>(c)];
        if (u < 0x80) {
            *to++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *to++ = static_cast<char>(0xC0 | (u >> 6));
            *to++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *to++ = static_cast<char>(0xE0 | (u >> 12));
            *to++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *to++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    out.resize(to - out.constData());
}

QString TextCodec::truncated(const QString& text, int maxBytes)
{
    if (fits(text, maxBytes))
        return text;
    // Candidate lengths end on whole characters. The encoded size grows with the leading part (but
    // for the rare texts written as UTF-8 to stay readable), so a binary search finds the longest
    // part that fits; it only ever settles on a part that does fit.
    std::vector<qsizetype> ends{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ends.push_back(i + 1);
    }
    std::size_t low = 0, high = ends.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (fits(text.left(ends[mid]), maxBytes))
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(ends[low]);
}

} // namespace shelfwise
