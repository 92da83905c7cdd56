// Encoding and decoding of the format structures, and the bounds-checked reader under them.
#include "storage/ByteReader.h"
#include "storage/ByteWriter.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/NameText.h"
#include "storage/OptionsBlock.h"
#include "storage/TableHeader.h"

#include <gtest/gtest.h>

namespace tome {
namespace {

TEST(ByteReaderTest, EveryReadIsBoundsChecked)
{
    // Holds a little-endian 1, a little-endian INT32_MAX, then the four text bytes 'a', 'b', NUL,
    // 'c'.
    const Bytes bytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 0, 'c'};
    ByteReader in(bytes, "f.swl");
    EXPECT_EQ(in.i32(), 1);
    EXPECT_EQ(in.i32InRange(0, INT32_MAX), INT32_MAX);
    // Reads a 4-byte text field and stops the string at the NUL, but still consumes all four
    // bytes, which brings the position to 12.
    EXPECT_EQ(in.text(4, 32), "ab");
    EXPECT_EQ(in.position(), 12u);
    // At the end of the data, even a one-byte read throws an Error whose message names the file.
    try {
        in.u8();
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Database file 'f.swl' is damaged");
    }
    // The failed read leaves the position where it was.
    EXPECT_EQ(in.position(), 12u);

    ByteReader r(bytes, "f.swl");
    // Asking for 13 bytes from 12 must throw, and so must seeking to 13.
    EXPECT_THROW(r.bytes(13), Error);
    EXPECT_THROW(r.seek(13), Error);
    // A skip whose end would not fit in size_t still throws.
    EXPECT_THROW(r.skip(SIZE_MAX), Error);
    r.seek(4);
    // The value at offset 4 is INT32_MAX, which lies outside 0..100, so the range check throws.
    EXPECT_THROW(r.i32InRange(0, 100), Error);
    EXPECT_EQ(r.position(), 4u);   // a failed read does not move
    r.seek(8);
    // The field at offset 8 holds "ab", and the limit of 1 keeps only "a".
    EXPECT_EQ(r.text(4, 1), "a");  // cut to the length limit
}

TEST(ByteReaderTest, LittleEndianRoundTrip)
{
    ByteWriter out(30);
    out.i16(-2);
    out.i32(-123456789);
    out.i64(-1234567890123456789LL);
    out.f64(693594.5);
    // Writes "xyz" into an 8-byte field with a limit of 2 characters, so it reads back as "xy".
    out.text("xyz", 8, 2);
    const Bytes bytes = std::move(out).data();
    ByteReader in(bytes, "");
    EXPECT_EQ(in.i16(), -2);
    EXPECT_EQ(in.i32(), -123456789);
    EXPECT_EQ(in.i64(), -1234567890123456789LL);
    // Exact equality holds because all eight bytes of the double round-trip.
    EXPECT_EQ(in.f64(), 693594.5);
    EXPECT_EQ(in.text(8, 8), "xy");
}

TEST(TableHeaderTest, RoundTripWithEveryFieldType)
{
    TableHeader h;
    h.name = "TABLE_DVD";
    h.recordTabOffset = 9000;
    h.recordTabCount = 3;
    h.autoIncCounter = 42;
    const FieldType types[] = {FieldType::String,  FieldType::Smallint, FieldType::Integer, FieldType::Word,
                               FieldType::Boolean, FieldType::Float,    FieldType::Currency, FieldType::Date,
                               FieldType::Time,    FieldType::DateTime, FieldType::AutoInc, FieldType::Blob,
                               FieldType::Memo,    FieldType::Graphic,  FieldType::FmtMemo, FieldType::FixedChar,
                               FieldType::Largeint};
    int expectedSize = 0;
    for (FieldType t : types) {
        // Only text types get a declared size of 8192. The expected record size adds up slotSize
        // for each type.
        const int size = isTextType(t) ? 8192 : 0;
        h.fields.push_back({std::string("F").append(std::to_string(static_cast<int>(t))), t, size, static_cast<std::uint8_t>(isBlobType(t))});
        expectedSize += slotSize(t, size);
    }
    for (int i = 0; i < 8; ++i) {
        IndexEntry e;
        e.name = std::string("IX").append(std::to_string(i));
        e.options = static_cast<std::uint8_t>(i);
        // Nine key fields are given and eight are kept. For i = 7 that gives 7, 9, 3, 4, 5, 6, 7,
        // 8.
        e.setKeyFields({i, 16 - i, 3, 4, 5, 6, 7, 8, 9});   // only 8 kept
        e.tabOffset = 100 * i;
        e.head = i;
        h.indexes.push_back(e);
    }
    const Bytes bytes = h.encode();
    // The header always encodes to the fixed kTableHeaderSize, however many fields and indexes it
    // holds.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(format::kTableHeaderSize));
    ByteReader in(bytes, "x");
    const TableHeader d = TableHeader::decode(in);
    // Re-encoding the decoded header must reproduce the same bytes.
    EXPECT_EQ(d.encode(), bytes);
    EXPECT_EQ(d.recordSize(), expectedSize);
    EXPECT_EQ(d.autoIncCounter, 42);
    EXPECT_EQ(d.indexes[7].keyFields(), (std::vector<int>{7, 9, 3, 4, 5, 6, 7, 8}));
    // Index 3 has the options byte 3, which the test expects to read as primary and unique but not
    // descending.
    EXPECT_TRUE(d.indexes[3].primary() && d.indexes[3].unique() && !d.indexes[3].descending());
    // The field at position 12 (Memo) is named F16, so finding "f16" shows that lookup ignores
    // case. Index lookup does the same.
    EXPECT_EQ(d.findField("f16"), 12);
    EXPECT_EQ(d.findIndex("ix5"), 5);
    // AutoInc is at position 10 in the types list.
    EXPECT_EQ(d.autoIncField(), 10);
}

TEST(TableHeaderTest, NamesAreCutAndComparedWithoutCase)
{
    TableHeader h;
    h.name = std::string(40, 'n');
    // The name is 46 bytes long and comes back cut to 32.
    h.fields.push_back({std::string("Titel\xE4").append(40, 'x'), FieldType::Integer, 0, 0});
    const Bytes bytes = h.encode();
    // The name fills the first 32 bytes, followed by a NUL.
    EXPECT_EQ(bytes[31], 'n');
    EXPECT_EQ(bytes[32], 0);   // the NUL after 32 characters
    ByteReader in(bytes, "x");
    const TableHeader d = TableHeader::decode(in);
    EXPECT_EQ(d.name, std::string(32, 'n'));
    EXPECT_EQ(d.fields[0].name.size(), 32u);
    // The sought name is 32 characters long, like the cut name, and matches it ignoring case,
    // including the non-ASCII byte.
    EXPECT_EQ(d.findField(std::string("TITEL\xC4").append(26, 'X')), 0);
    EXPECT_TRUE(sameName("Stra\xDF" "e", "STRA\xDF" "E"));
    EXPECT_FALSE(sameName("abc", "abd"));
    // An empty name and a name containing a tab are rejected.
    EXPECT_FALSE(isValidName(""));
    EXPECT_FALSE(isValidName("a\tb"));
    EXPECT_TRUE(isValidName("DVD_ID"));
}

TEST(OptionsBlockTest, RoundTripAndFiller)
{
    OptionsBlock o;
    o.compressed = true;
    o.compressionLevel = 3;
    o.compressionModule = "ZLIB";
    o.encrypted = true;
    o.encryptionModule = std::string(40, 'G');
    o.writeVerify = true;
    o.digestText = std::string(200, '=');
    // The filler bytes are randomized and must survive decoding unchanged.
    o.randomizeFiller();
    const Bytes bytes = o.encode();
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(format::kOptionsSize));
    ByteReader in(bytes, "x");
    const OptionsBlock d = OptionsBlock::decode(in);
    EXPECT_EQ(d.compressionLevel, 3);
    // Module names are cut to 32 characters and the digest text to 128.
    EXPECT_EQ(d.encryptionModule, std::string(32, 'G'));
    EXPECT_EQ(d.digestText, std::string(128, '='));
    EXPECT_EQ(d.filler, o.filler);
    // The digest starts at offset 327, so the byte after its 128 characters must be a NUL.
    EXPECT_EQ(bytes[327 + 128], 0);
    // Every byte from offset 456 (327 + 128 + 1) to the end of the block must be zero.
    EXPECT_TRUE(std::all_of(bytes.begin() + 456, bytes.end(), [](auto c) { return c == 0; }));
}

} // namespace
} // namespace tome
