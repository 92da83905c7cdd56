#include "program/ScrambleText.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

QByteArray scramble(const QByteArray& text, const QByteArray& key)
{
    return scrambleText(text, key, ScrambleDirection::Scramble);
}

QByteArray unscramble(const QByteArray& text, const QByteArray& key)
{
    return scrambleText(text, key, ScrambleDirection::Unscramble);
}

// Worked by hand from the rule: key "A" gives S = 65, A = 130, 130 mod 8 = 2; position 0 rotates right by
// 2, position 1 left by 2. With an empty key A = j + 1.
TEST(ScrambleText, KnownValues)
{
    struct Case {
        QByteArray text;
        QByteArray key;
        QByteArray scrambled;
    };
    const Case cases[] = {
        {"AB", "A", "\x50\x09"},
        {"AB", "", QByteArray("\xA0\x09", 2)},
        {"", "KEY", ""},
        // "AB"/"AC": S = 132, position 0 uses 65 + 132 = 197 (mod 8 = 5), position 1 uses 67 + 132 = 199 (7).
        {QByteArray("\x01\x01\x01", 3), "AC", QByteArray("\x08\x80\x08", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scramble(c.text, c.key).toHex(), c.scrambled.toHex()) << c.text.toStdString();
        EXPECT_EQ(unscramble(c.scrambled, c.key), c.text);
    }
}

TEST(ScrambleText, RoundTripsEveryByteWithAnyKey)
{
    QByteArray allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes.append(static_cast<char>(b));
    const QByteArray texts[] = {allBytes, allBytes + allBytes, "p", "password longer than its key"};
    const QByteArray keys[] = {"", "k", "ProxyKeyOfNineteenX", QByteArray("\xff\x00\x80", 3), allBytes};
    for (const QByteArray& key : keys) {
        for (const QByteArray& text : texts) {
            const QByteArray scrambled = scramble(text, key);
            EXPECT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(unscramble(scrambled, key), text) << "key " << key.toHex().toStdString();
        }
    }
}

TEST(ScrambleText, KeyRepeatsAlongTheText)
{
    // Position j uses key byte j mod 3: a text of three repeated 6-byte blocks at equal parity scrambles
    // to three equal blocks.
    const QByteArray block = "abcdef";
    const QByteArray scrambled = scramble(block + block + block, "xyz");
    EXPECT_EQ(scrambled.mid(0, 6), scrambled.mid(6, 6));
    EXPECT_EQ(scrambled.mid(0, 6), scrambled.mid(12, 6));
    EXPECT_NE(scramble(block, "xyz"), scramble(block, "xya"));
}

} // namespace
} // namespace shelfwise
