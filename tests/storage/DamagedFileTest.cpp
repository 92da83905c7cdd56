// Damaged database files: every structure that points outside the file or breaks the format's
// limits raises "Database file '%s' is damaged" -- on open or when the table headers are read.
#include "storage/ByteWriter.h"
#include "storage/DBFileIO.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryStreams.h"

#include <gtest/gtest.h>

#include <functional>

namespace tome {
namespace {

// Stream name shared by the sample builder and every case; each test removes the stream when it is
// done.
constexpr const char* kName = ":DA3A6ED";
constexpr int kHeader = format::kFrontSize;   // the one table's header
constexpr int kDir = format::kDirectoryOffset;
constexpr int kOpt = format::kOptionsOffset;

// A database with one table: fields ID (autoinc), NAME (string 20); index ID. Its record tab is
// faked as one block holding one record so that the offsets it names can be checked.
Bytes sampleDatabase()
{
    // MemoryStreams::create sets up the named in-memory stream that DBFileIO::create then writes a
    // new database into.
    auto stream = MemoryStreams::create(kName);
    EXPECT_TRUE(DBFileIO::create(kName, MediumType::Memory, {}));
    {
        auto io = DBFileIO::open(kName, MediumType::Memory, false);
        TableHeader h;
        h.name = "T";
        h.fields = {{"ID", FieldType::AutoInc, 0, 0}, {"NAME", FieldType::String, 20, 0}};
        IndexEntry index;
        index.name = "ID";
        index.options = format::kIndexPrimary;
        index.setKeyFields({0});
        h.indexes = {index};
        io->appendTable(h);
        // The record and index tabs are appended as zeroed blocks, so the offsets written into the
        // header point inside the file.
        const std::int32_t recordTab = io->append(Bytes(format::kRecordTabBlockSize, 0));
        const std::int32_t indexTab = io->append(Bytes(format::kIndexTabBlockSize, 0));
        io->append(Bytes(25, 0));
        // The header is written a second time because the tab offsets exist only after the
        // appends. recordTabCount 1 matches the one faked block.
        h.recordTabOffset = recordTab;
        h.recordTabCount = 1;
        h.indexes[0].tabOffset = indexTab;
        io->writeTableHeader(0, h);
    }
    Bytes bytes = MemoryStreams::find(kName)->bytes;
    // The stream is dropped so that each case starts from a copy of these bytes and not from a
    // live stream.
    MemoryStreams::remove(kName);
    return bytes;
}

// what names the case and, once sanitized, the generated test; apply damages a copy of the sample
// in place.
struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
};

// Writes v as a 32-bit value through putInt32 at byte offset at of the buffer.
void put(Bytes& b, std::size_t at, std::int32_t v) { putInt32(b.data() + at, v); }

// Each entry changes one value of the good sample. Every case must fail with the same damaged-file
// error, whether open, tableNames or readComment notices it.
const Damage kDamages[] = {
    {"front cut short", [](Bytes& b) { b.resize(3000); }},
    {"front cut by one", [](Bytes& b) { b.resize(format::kFrontSize - 1); }},
    {"encrypted with mode 1", [](Bytes& b) { b[kOpt + 35] = 1; b[kOpt + 36] = 1; }},
    {"table count 257", [](Bytes& b) { put(b, kDir, 257); }},
    {"table count -1", [](Bytes& b) { put(b, kDir, -1); }},
    {"header slot past the end", [](Bytes& b) { put(b, kDir + 8, static_cast<std::int32_t>(b.size()) - 100); }},
    {"header slot inside the front", [](Bytes& b) { put(b, kDir + 8, 100); }},
    {"header slot negative", [](Bytes& b) { put(b, kDir + 8, -5); }},
    {"second slot of a count of 2 unset", [](Bytes& b) { put(b, kDir, 2); }},
    {"field count 0", [](Bytes& b) { put(b, kHeader + 45, 0); }},
    {"field count 96", [](Bytes& b) { put(b, kHeader + 45, 96); }},
    {"field count huge", [](Bytes& b) { put(b, kHeader + 45, 0x7FFFFFFF); }},
    {"field type 8", [](Bytes& b) { b[kHeader + 49 + 33] = 8; }},
    {"field type 0", [](Bytes& b) { b[kHeader + 49 + 33] = 0; }},
    {"text size 0", [](Bytes& b) { put(b, kHeader + 49 + 43 + 34, 0); }},
    {"text size 8193", [](Bytes& b) { put(b, kHeader + 49 + 43 + 34, 8193); }},
    {"text size negative", [](Bytes& b) { put(b, kHeader + 49 + 43 + 34, -1); }},
    {"index count 9", [](Bytes& b) { put(b, kHeader + 4177, 9); }},
    {"index count -1", [](Bytes& b) { put(b, kHeader + 4177, -1); }},
    {"key field past the fields", [](Bytes& b) { put(b, kHeader + 4181 + 34, 2); }},
    {"key field -2", [](Bytes& b) { put(b, kHeader + 4181 + 38, -2); }},
    {"index without key fields", [](Bytes& b) { put(b, kHeader + 4181 + 34, -1); }},
    {"record tab past the end", [](Bytes& b) { put(b, kHeader + 33, static_cast<std::int32_t>(b.size()) - 10); }},
    {"record tab in the front", [](Bytes& b) { put(b, kHeader + 33, 12); }},
    {"record count negative", [](Bytes& b) { put(b, kHeader + 37, -1); }},
    {"more records than blocks fit", [](Bytes& b) { put(b, kHeader + 37, 1 << 30); }},
    {"index tab past the end", [](Bytes& b) { put(b, kHeader + 4181 + 66, 0x7FFFFF00); }},
    {"index head past the records", [](Bytes& b) { put(b, kHeader + 4181 + 70, 1); }},
    {"index head negative", [](Bytes& b) { put(b, kHeader + 4181 + 70, -1); }},
};

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFileTest, IsReportedAsDamaged)
{
    // Built once and shared by all cases; each case works on its own copy.
    static const Bytes good = sampleDatabase();
    Bytes bytes = good;
    GetParam().apply(bytes);
    MemoryStreams::create(kName)->bytes = bytes;
    // Reaching FAIL means all three calls accepted the damaged bytes. The expected message
    // includes the stream name.
    try {
        auto io = DBFileIO::open(kName, MediumType::Memory, false);
        io->tableNames();
        io->readComment("");
        FAIL() << "accepted";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Database file ':DA3A6ED' is damaged");
    }
    MemoryStreams::remove(kName);
}

// Test names allow only letters and digits, so every other character becomes '_'. For example,
// "table count -1" gives table_count__1.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(kDamages), [](const ::testing::TestParamInfo<Damage>& param) {
    std::string name = param.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

// The undamaged sample and the tolerated oddities open cleanly.
TEST(DamagedFileToleranceTest, AcceptedVariations)
{
    const Bytes good = sampleDatabase();
    const std::function<void(Bytes&)> variations[] = {
        [](Bytes&) {},
        [](Bytes& b) { b[kOpt] = 7; b[kOpt + 2] = 'Z'; b[kOpt + 3] = 'L'; b[kOpt + 4] = 'I'; b[kOpt + 5] = 'B'; },   // any non-zero flag
        [](Bytes& b) { b[kOpt + 36] = 3; },                                  // mode of an unencrypted file
        [](Bytes& b) { put(b, kHeader + 49 + 34, 77); },                     // size of a non-text field
        [](Bytes& b) { b[kHeader + 49 + 38] = 5; },                          // processing mode read as 1
        [](Bytes& b) { std::fill(b.begin() + kHeader, b.begin() + kHeader + 33, 'N'); },   // name without NUL
        [](Bytes& b) { put(b, kHeader + 4181 + 66, 0); },                    // emptied index tab
        [](Bytes& b) { put(b, kHeader + 37, 0); put(b, kHeader + 4181 + 66, 0x7FFFFF00); },   // stale tab offset
    };
    // Unlike the damaged cases, only tableNames is called, and it must list exactly one table.
    for (const auto& vary : variations) {
        Bytes bytes = good;
        vary(bytes);
        MemoryStreams::create(kName)->bytes = bytes;
        EXPECT_NO_THROW({
            auto io = DBFileIO::open(kName, MediumType::Memory, false);
            EXPECT_EQ(io->tableNames().size(), 1u);
        });
    }
    // Removed once after the loop, which leaves kName free for other tests.
    MemoryStreams::remove(kName);
}

} // namespace
} // namespace tome
