/*
 * Percent-encodes outgoing text byte by byte from its UTF-8 form and turns escaped incoming text
 * back into a string. encodeForm builds a form body from encode. decode collects plain characters
 * and escaped bytes into one byte array and hands it to bytesToText, which picks UTF-8 or Latin-1
 * for the whole array at once.
 */
#include "FormEncoding.h"

#include <QStringDecoder>

namespace shelfwise {

namespace {

// The value of one hexadecimal digit in either case, or -1 for any other character; decode takes
// -1 as a malformed escape.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QByteArray FormEncoding::encode(const QString& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // There are at most three output bytes per input byte, so the buffer does not grow inside the
    // loop.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            // The high nibble comes first, then the low one: byte 0xC3 of "é" gives "%C3", so "é"
            // becomes "%C3%A9".
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

QByteArray FormEncoding::encodeForm(const FormFieldList& fields)
{
    QByteArray body;
    for (const FormField& field : fields) {
        // The separator goes before every pair but the first, so an empty list gives an empty
        // body.
        if (!body.isEmpty())
            body += '&';
        body += encode(field.name) + '=' + encode(field.value);
    }
    return body;
}

QString FormEncoding::bytesToText(const QByteArray& bytes)
{
    // The whole array is decoded statelessly; any invalid sequence sets the error, and the Latin-1
    // reading is then used for all the bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString FormEncoding::decode(const QString& text)
{
    // Characters that arrive unencoded are kept as their UTF-8 bytes, so they survive.
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype plain = 0;   // start of the run of unencoded characters
    const auto flush = [&](qsizetype end) { bytes += QStringView(text).mid(plain, end - plain).toUtf8(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'+' && c != u'%')
            continue;
        // The plain run is flushed before the escaped byte so the order is kept: "a%41" yields the
        // byte "a" and then 0x41.
        flush(i);
        plain = i + 1;
        if (c == u'+') {
            bytes += ' ';
            continue;
        }
        // Both digits must exist: "%4" at the end of the text fails this check, its "%" is
        // dropped, and "4" stays in the next plain run.
        const int high = i + 2 < text.size() ? hexValue(text.at(i + 1)) : -1;
        const int low = i + 2 < text.size() ? hexValue(text.at(i + 2)) : -1;
        if (high < 0 || low < 0)
            continue;   // a malformed escape: the "%" is dropped
        i += 2;
        plain = i + 1;
        // Byte zero is not appended, so "%00" vanishes while its three characters are still
        // skipped.
        if (high != 0 || low != 0)
            bytes += static_cast<char>(high * 16 + low);
    }
    flush(text.size());
    return bytesToText(bytes);
}

} // namespace shelfwise
