// The bytes of a new collection file, read with nothing but the file layout: the front blocks, the
// table directory and the ten table headers with every field and index entry. The whole file is
// then compared with a reference copy (the random filler masked), so that no change of the engine
// moves a byte of what a new collection holds without somebody deciding so.
//
// To write the reference after a deliberate change of the format: run this test with
// SHELFWISE_WRITE_GOLDEN=1 and commit tests/data/new-collection.golden.
#include "collection/CollectionSchema.h"
#include "storage/Database.h"
#include "storage/PasswordDigest.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace shelfwise {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, which the
// reference test then reports as missing.
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Assembles four bytes lowest first, so 0A 00 00 00 reads as 10. A field that would run past the
// end gives INT32_MIN, so every comparison against it fails instead of reading outside the vector.
std::int32_t int32At(const Bytes& b, std::size_t at)
{
    if (at + 4 > b.size())
        return INT32_MIN;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8
                                     | static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A NUL-terminated text in a fixed field: the text, and whether everything after it is zero.
struct FixedText {
    std::string text;
    bool zeroFilled = true;
};

// Collects characters up to the first NUL inside the field. zeroFilled needs that NUL to lie
// inside the field, so a 33-byte field holding 33 non-zero characters reports false.
FixedText textAt(const Bytes& b, std::size_t at, std::size_t size)
{
    FixedText t;
    if (at + size > b.size())
        return {"<outside the file>", false};
    std::size_t i = at;
    while (i < at + size && b[i] != 0)
        t.text.push_back(static_cast<char>(b[i++]));
    t.zeroFilled = i < at + size && std::all_of(b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(at + size),
                                                [](std::uint8_t c) { return c == 0; });
    return t;
}

bool allZero(const Bytes& b, std::size_t at, std::size_t size)
{
    return at + size <= b.size() && std::all_of(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + size),
                                                [](std::uint8_t c) { return c == 0; });
}

// Offsets of the file layout.
constexpr std::size_t kComment = 12;
// The front is laid out back to back. The 257-byte comment at 12 and 2048 bytes of user data end
// at 2317, where the options start. The options take 472 bytes and end where the directory begins,
// at 2789.
constexpr std::size_t kOptions = 2317;
constexpr std::size_t kFiller = kOptions + 71;
constexpr std::size_t kFillerSize = 256;
constexpr std::size_t kDirectory = 2789;
// The directory is a four-byte count, four zero bytes and 256 four-byte slots: 2789 + 8 + 1024 =
// 3821, where the first table header begins.
constexpr std::size_t kFront = 3821;
// A header is a 33-byte name, four int32 fields, 96 field entries of 43 bytes, an index count, 8
// index entries of 78 bytes and 16 zero bytes: 49 + 4128 + 4 + 624 + 16 = 4821.
constexpr std::size_t kHeaderSize = 4821;

class CollectionFileLayoutTest : public ::testing::Test {
protected:
    // Each test reads back a collection newly created in its own temporary directory. The size
    // check keeps every front-block offset used below inside the file.
    void SetUp() override
    {
        file = QDir(dir.path()).filePath(QStringLiteral("new.swl")).toStdString();
        tome::Database db;
        ASSERT_TRUE(CollectionSchema::createDatabase(db, file, ui));
        bytes = readAll(file);
        ASSERT_GE(bytes.size(), kFront);
    }

    QTemporaryDir dir;
    test::ScriptedUi ui;
    std::string file;
    Bytes bytes;
};

TEST_F(CollectionFileLayoutTest, FrontBlocksHoldTagCommentOptionsAndDirectory)
{
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data()), 12), std::string_view("TomeDB\0" "2.0\0\0", 12));

    const FixedText comment = textAt(bytes, kComment, 257);
    EXPECT_EQ(comment.text, "1.02");
    EXPECT_TRUE(comment.zeroFilled);
    EXPECT_TRUE(allZero(bytes, kComment + 257, 2048)) << "user data";

    EXPECT_EQ(bytes[kOptions], 0) << "not compressed";
    EXPECT_EQ(bytes[kOptions + 35], 0) << "not encrypted";
    EXPECT_EQ(bytes[kOptions + 36], 0) << "block mode";
    EXPECT_NE(bytes[kOptions + 70], 0) << "write verify";
    EXPECT_EQ(bytes[kOptions + 1], 1) << "compression level normal";
    EXPECT_EQ(textAt(bytes, kOptions + 2, 33).text, "ZIP");
    EXPECT_TRUE(textAt(bytes, kOptions + 2, 33).zeroFilled);
    EXPECT_EQ(textAt(bytes, kOptions + 37, 33).text, "Blowfish");
    EXPECT_TRUE(textAt(bytes, kOptions + 37, 33).zeroFilled);
    // The filler is random, so only its byte range, 20 to 122, is checked here, and the reference
    // comparison masks it.
    EXPECT_TRUE(std::all_of(bytes.begin() + kFiller, bytes.begin() + kFiller + kFillerSize,
                            [](std::uint8_t c) { return c >= 20 && c <= 122; }));
    const FixedText digest = textAt(bytes, kOptions + 327, 129);
    // The stored digest must equal the digest of the built-in collection password, in a 129-byte
    // field that ends in zeros.
    EXPECT_EQ(digest.text, tome::passwordDigestText(kDefaultCollectionPassword));
    EXPECT_TRUE(digest.zeroFilled);
    EXPECT_TRUE(allZero(bytes, kOptions + 456, 16));

    EXPECT_EQ(int32At(bytes, kDirectory), 10);
    EXPECT_TRUE(allZero(bytes, kDirectory + 4, 4));
    // The ten used slots take bytes 2797 to 2837; the other 246 slots, 984 bytes, must be zero.
    EXPECT_TRUE(allZero(bytes, kDirectory + 8 + 10 * 4, (256 - 10) * 4)) << "unused directory slots";
}

TEST_F(CollectionFileLayoutTest, TableHeadersHoldEveryFieldAndIndex)
{
    const std::vector<CollectionTableDef>& tables = CollectionSchema::tables();
    // Ten headers of 4821 bytes after the 3821-byte front give 52031 bytes.
    ASSERT_EQ(tables.size(), 10U);
    // Nothing but the ten headers, appended one after the other.
    EXPECT_EQ(bytes.size(), kFront + tables.size() * kHeaderSize);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const CollectionTableDef& def = tables[t];
        SCOPED_TRACE(def.name);
        // A slot read as INT32_MIN converts to a huge size, and the ASSERT_LE below then stops
        // this table before any header read.
        const auto at = static_cast<std::size_t>(int32At(bytes, kDirectory + 8 + t * 4));
        EXPECT_EQ(at, kFront + t * kHeaderSize);
        ASSERT_LE(at + kHeaderSize, bytes.size());
        const FixedText name = textAt(bytes, at, 33);
        EXPECT_EQ(name.text, def.name);
        EXPECT_TRUE(name.zeroFilled);
        EXPECT_EQ(int32At(bytes, at + 33), 0) << "no record tab";
        EXPECT_EQ(int32At(bytes, at + 37), 0) << "no record";
        EXPECT_EQ(int32At(bytes, at + 41), 0) << "auto-increment counter";

        ASSERT_EQ(int32At(bytes, at + 45), static_cast<std::int32_t>(def.fields.size()));
        for (std::size_t f = 0; f < def.fields.size(); ++f) {
            // Field entries are 43 bytes each from offset 49: a 33-byte name, a type byte at 33,
            // an int32 size at 34, a processing byte at 38 and four zero bytes.
            const std::size_t e = at + 49 + f * 43;
            const FixedText fieldName = textAt(bytes, e, 33);
            EXPECT_EQ(fieldName.text, def.fields[f].name);
            EXPECT_TRUE(fieldName.zeroFilled) << def.fields[f].name;
            EXPECT_EQ(bytes[e + 33], def.fields[f].type) << def.fields[f].name;
            const bool text = def.fields[f].type == 1 || def.fields[f].type == 23;
            EXPECT_EQ(int32At(bytes, e + 34), text ? def.fields[f].size : 0) << def.fields[f].name;
            EXPECT_EQ(bytes[e + 38], def.fields[f].processing) << def.fields[f].name;
            EXPECT_TRUE(allZero(bytes, e + 39, 4));
        }
        EXPECT_TRUE(allZero(bytes, at + 49 + def.fields.size() * 43, (96 - def.fields.size()) * 43)) << "unused field slots";

        // The automatic index of the auto-increment field is gone; the declared ones remain.
        ASSERT_EQ(int32At(bytes, at + 4177), static_cast<std::int32_t>(def.indexes.size()));
        for (std::size_t i = 0; i < def.indexes.size(); ++i) {
            const CollectionIndexDef& index = def.indexes[i];
            // Index entries are 78 bytes from offset 4181: the name, an options byte at 33, eight
            // int32 key slots at 34, a value at 66 of which only the first four bytes are read,
            // and four zero bytes at 74.
            const std::size_t e = at + 4181 + i * 78;
            EXPECT_EQ(textAt(bytes, e, 33).text, index.name);
            EXPECT_EQ(bytes[e + 33], index.options) << index.name;
            for (std::size_t k = 0; k < 8; ++k) {
                // An unused key slot holds -1. A used one holds the position of the named field in
                // the table definition, so a key on the third declared field must read 2.
                std::int32_t wanted = -1;
                if (k < index.keyFields.size()) {
                    const auto found = std::find_if(def.fields.begin(), def.fields.end(),
                                                    [&](const tome::DatabaseFieldDef& fd) { return fd.name == index.keyFields[k]; });
                    ASSERT_NE(found, def.fields.end()) << index.keyFields[k];
                    wanted = static_cast<std::int32_t>(found - def.fields.begin());
                }
                EXPECT_EQ(int32At(bytes, e + 34 + k * 4), wanted) << index.name << " key " << k;
            }
            const std::int32_t tab = int32At(bytes, e + 66);
            EXPECT_GE(tab, static_cast<std::int32_t>(kFront)) << "the file length when the index was made";
            EXPECT_LE(tab, static_cast<std::int32_t>(bytes.size()));
            EXPECT_TRUE(allZero(bytes, e + 74, 4));
        }
        // Slots after the declared indexes, up to eight, must be zero, and so must the 16 bytes
        // that end the header.
        EXPECT_TRUE(allZero(bytes, at + 4181 + def.indexes.size() * 78, (8 - def.indexes.size()) * 78)) << "unused index slots";
        EXPECT_TRUE(allZero(bytes, at + 4805, 16));
    }
}

TEST_F(CollectionFileLayoutTest, WholeFileEqualsTheReferenceWithTheFillerMasked)
{
    Bytes masked = bytes;
    // The filler is zeroed in a copy, so the reference holds zeros there and the random filler
    // never shows up as a difference.
    std::fill_n(masked.begin() + kFiller, kFillerSize, std::uint8_t{0});
    const std::string golden = std::string(SHELFWISE_TEST_DATA) + "/new-collection.golden";
    // With the variable set to exactly 1, the reference is rewritten first, so that run compares
    // the file with itself and only records it.
    if (const char* write = std::getenv("SHELFWISE_WRITE_GOLDEN"); write && std::string_view(write) == "1") {
        std::ofstream out(golden, std::ios::binary);
        out.write(reinterpret_cast<const char*>(masked.data()), static_cast<std::streamsize>(masked.size()));
    }
    const Bytes reference = readAll(golden);
    ASSERT_FALSE(reference.empty()) << "missing " << golden;
    ASSERT_EQ(masked.size(), reference.size());
    const auto diff = std::mismatch(masked.begin(), masked.end(), reference.begin());
    EXPECT_TRUE(diff.first == masked.end()) << "first differing byte at offset " << (diff.first - masked.begin());
}

} // namespace
} // namespace shelfwise
