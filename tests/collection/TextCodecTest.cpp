// The collection text codec: Windows-1252 when the text fits it, UTF-8 otherwise; reading decides by
// the bytes; field limits count encoded bytes.
#include "collection/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace shelfwise {
namespace {

// Builds a std::string from byte values written as ints; each value is narrowed to char, so 0xE9
// becomes the single byte E9 and no string-literal escape rules get in the way.
std::string bytesOf(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST(TextCodecTest, EverySingleByteReadsAsOneCharacterAndIsWrittenBackUnchanged)
{
    // Each of the 256 one-byte values must decode to exactly one QChar, count as fitting the code
    // page, and encode back to the same byte; a lone byte can never be a multi-byte UTF-8
    // sequence, so every one is read through the code page.
    for (int b = 0; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        const QString text = TextCodec::decode(in);
        ASSERT_EQ(text.size(), 1) << "byte " << b;
        EXPECT_TRUE(TextCodec::fitsWindows1252(text)) << "byte " << b;
        EXPECT_EQ(TextCodec::encode(text), in) << "byte " << b;
    }
    // The code page's own characters in the 80..9F block and Latin-1 above it.
    EXPECT_EQ(TextCodec::decode(bytesOf({0x80})), QString(QChar(0x20AC)));
    EXPECT_EQ(TextCodec::decode(bytesOf({0x9F})), QString(QChar(0x0178)));
    EXPECT_EQ(TextCodec::decode(bytesOf({0x85})), QString(QChar(0x2026)));
    EXPECT_EQ(TextCodec::decode(bytesOf({0xE9})), QStringLiteral("é"));
    EXPECT_EQ(TextCodec::decode(bytesOf({0x81})), QString(QChar(0x81))) << "unassigned byte: the C1 control";
}

TEST(TextCodecTest, AllBytesInOneValueSurviveAReadAndWrite)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Each byte here is followed by the next value, so every UTF-8 lead byte from C2 up is
    // followed by another lead byte rather than a continuation byte (80..BF); no well-formed
    // multi-byte sequence appears and the whole value is read as code page.
    EXPECT_FALSE(TextCodec::isMultiByteUtf8(all));
    const QString text = TextCodec::decode(all);
    // One character per byte, and writing gives back the identical 256 bytes in order.
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(TextCodec::encode(text), all);
}

// One writing expectation: a label for SCOPED_TRACE, the text, and the exact bytes encode must
// produce.
struct WriteCase {
    const char* name;
    QString text;
    std::string bytes;
};

TEST(TextCodecTest, WritesTheCodePageWhenTheTextFitsAndUtf8Otherwise)
{
    // One character outside the code page makes the whole value UTF-8, never a mix; the last but
    // one case shows that output which would read back as different text is written as UTF-8 too.
    const WriteCase cases[] = {
        {"ascii", QStringLiteral("The Matrix"), "The Matrix"},
        {"latin", QStringLiteral("Amélie"), "Am\xE9lie"},
        {"euro sign", QString(QChar(0x20AC)) + QStringLiteral("5"), "\x80" "5"},
        {"greek", QStringLiteral("Ωmega"), "\xCE\xA9mega"},
        {"one foreign letter makes the whole value UTF-8", QStringLiteral("é Ω"), "\xC3\xA9 \xCE\xA9"},
        {"cjk", QStringLiteral("七人の侍"), "\xE4\xB8\x83\xE4\xBA\xBA\xE3\x81\xAE\xE4\xBE\x8D"},
        {"outside the basic plane", QStringLiteral("a😀"), "a\xF0\x9F\x98\x80"},
        // "Ã©" in the code page is C3 A9, which would read back as "é": written as UTF-8 instead.
        {"code-page bytes that look like UTF-8", QStringLiteral("Ã©"), "\xC3\x83\xC2\xA9"},
        {"empty", QString(), ""},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCodec::encode(c.text), c.bytes);
        // Every expected byte string must also decode to the original text, so whatever the writer
        // produces is read back unchanged.
        EXPECT_EQ(TextCodec::decode(c.bytes), c.text) << "round trip";
    }
}

struct ReadCase {
    const char* name;
    std::string bytes;
    QString text;
};

TEST(TextCodecTest, ReadsUtf8OnlyWhenWellFormedWithAMultiByteSequence)
{
    // A value is read as UTF-8 only if all of it is well formed; any bad sequence sends every byte
    // through the code page, including an earlier valid part, so C3 A9 E9 gives three characters
    // rather than é and one more.
    const ReadCase cases[] = {
        {"utf-8", "caf\xC3\xA9", QStringLiteral("café")},
        {"code page", "caf\xE9", QStringLiteral("café")},
        {"ascii is both", "plain", QStringLiteral("plain")},
        {"latin letters and the euro sign", "caf\xE9 \x80" "5", QStringLiteral("café €5")},
        {"truncated sequence", "\xE2\x82", QString(QChar(0xE2)) + QChar(0x201A)},
        {"overlong slash", "\xC0\xAF", QString(QChar(0xC0)) + QChar(0xAF)},
        {"encoded surrogate", "\xED\xA0\x80", QString(QChar(0xED)) + QChar(0xA0) + QChar(0x20AC)},
        {"valid then stray byte", "\xC3\xA9\xE9", QString(QChar(0xC3)) + QChar(0xA9) + QChar(0xE9)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextCodec::decode(c.bytes), c.text);
    }
}

// A truncation case: the text, the byte limit, and the prefix truncated must keep.
struct LimitCase {
    const char* name;
    QString text;
    int maxBytes;
    QString kept;
};

TEST(TextCodecTest, FieldLimitsCountEncodedBytes)
{
    // fits and encodedSize count bytes in the encoding encode would choose, so four é need 4 bytes
    // but three Ω need 6.
    EXPECT_TRUE(TextCodec::fits(QStringLiteral("éééé"), 4)) << "one byte each in the code page";
    EXPECT_FALSE(TextCodec::fits(QStringLiteral("ΩΩΩ"), 4)) << "three characters, six bytes";
    EXPECT_EQ(TextCodec::encodedSize(QStringLiteral("ΩΩΩ")), 6);

    // Only whole characters are kept, and cutting can change the encoding: "aΩ" at 2 keeps "a",
    // one code-page byte; "a😀" is 1 + 4 = 5 UTF-8 bytes, so a limit of 4 keeps only "a" and 5
    // keeps the pair.
    const LimitCase cases[] = {
        {"fits as is", QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {"code page", QStringLiteral("éééé"), 2, QStringLiteral("éé")},
        {"utf-8 whole characters", QStringLiteral("ΩΩΩ"), 5, QStringLiteral("ΩΩ")},
        {"cutting the foreign letter off lets the rest fit", QStringLiteral("aΩ"), 2, QStringLiteral("a")},
        {"never half a surrogate pair", QStringLiteral("a😀b"), 4, QStringLiteral("a")},
        {"pair kept whole", QStringLiteral("a😀b"), 5, QStringLiteral("a😀")},
        {"nothing fits", QStringLiteral("Ω"), 1, QString()},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kept = TextCodec::truncated(c.text, c.maxBytes);
        EXPECT_EQ(kept, c.kept);
        // Whatever is kept must itself meet the limit, checked by the same byte count.
        EXPECT_LE(TextCodec::encodedSize(kept), c.maxBytes);
    }
}

} // namespace
} // namespace shelfwise
