// Creating, validating and opening database files; the front blocks; table headers; the lock.
#include "support/FaultInjectingMedium.h"

#include "storage/ByteWriter.h"
#include "storage/DBFileIO.h"
#include "storage/DiskMedium.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryMedium.h"
#include "storage/MemoryStreams.h"
#include "storage/PasswordDigest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tome {
namespace {

namespace fs = std::filesystem;

// Runs f and returns the message of the tome::Error it throws, or "(no error)" when it returns
// normally; any other exception type passes through to the test.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// A uniquely named folder under the system temp directory, deleted with everything in it when the
// object goes out of scope.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "tomedbXXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX of pattern in place, which is why the string's own
        // buffer is passed and the string is then kept as the path.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        m_path = pattern;
    }
    ~TempDir() { fs::remove_all(m_path); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file yields empty Bytes because the stream fails at once.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const Bytes& bytes)
{
    // trunc makes the written bytes the whole file, so a shorter buffer never leaves an old tail
    // behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Three fields of different types and one primary index keyed on field 0, the layout the table
// tests later check byte by byte.
TableHeader sampleTable(const std::string& name)
{
    TableHeader h;
    h.name = name;
    h.fields = {
        {"ID", FieldType::AutoInc, 0, 0},
        {"TITLE", FieldType::String, 50, 0},
        {"NOTES", FieldType::Memo, 0, 1},
    };
    IndexEntry primary;
    primary.name = "ID";
    primary.options = format::kIndexPrimary;
    // Field 0 (ID) is the only key field; the header test reads it back through keyFields().
    primary.setKeyFields({0});
    primary.tabOffset = 3821;   // stale until the first record
    h.indexes = {primary};
    return h;
}

// --- The bytes of a new file --------------------------------------------------------------------

TEST(DatabaseFileTest, NewFileLayout)
{
    TempDir dir;
    const std::string path = dir.file("new.swl");
    // Password, write-verify and a compression module name are set while compressed and encrypted
    // stay off, so stored flags can be told apart from stored names.
    CreateOptions options;
    options.password = "abc";
    options.writeVerify = true;
    options.compressionModule = "ZIP";
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, options));
    const Bytes b = readAll(path);
    // The front blocks fix the size: a 12-byte tag, comment and user data up to 2317, a 472-byte
    // options block ending at 2789, and the directory up to 3821.
    ASSERT_EQ(b.size(), 3821u);

    // Tag.
    EXPECT_EQ(std::memcmp(b.data(), "TomeDB\0" "2.0\0\0", 12), 0);
    // Comment and user data: all zero when not encrypted.
    EXPECT_TRUE(std::all_of(b.begin() + 12, b.begin() + 2317, [](auto c) { return c == 0; }));
    // Options block.
    const std::uint8_t* o = b.data() + 2317;
    // Every option sits at a fixed offset from 2317: flag bytes at 0, 1, 35, 36 and 70, and
    // zero-terminated module names at 2 and 37, each within the 33 bytes before the next field.
    EXPECT_EQ(o[0], 0);   // compressed
    EXPECT_EQ(o[1], 1);   // level
    EXPECT_STREQ(reinterpret_cast<const char*>(o + 2), "ZIP");
    // The compression name is followed by zeros, not leftovers, up to the encrypted flag.
    EXPECT_TRUE(std::all_of(o + 2 + 3, o + 35, [](auto c) { return c == 0; }));
    EXPECT_EQ(o[35], 0);   // encrypted
    EXPECT_EQ(o[36], 0);   // mode
    // Blowfish is the name stored when the options leave the encryption module at its default,
    // even with encryption off.
    EXPECT_STREQ(reinterpret_cast<const char*>(o + 37), "Blowfish");
    EXPECT_EQ(o[70], 1);   // write-verify
    // Bytes 71 to 326 of the block are filler, each a character code from 20 to 122.
    EXPECT_TRUE(std::all_of(o + 71, o + 327, [](auto c) { return c >= 20 && c <= 122; }));
    // The digest text starts at 327 as a 27-character zero-terminated string; the block stays zero
    // from there up to 472.
    EXPECT_STREQ(reinterpret_cast<const char*>(o + 327), "AWS4qRTNKl50xPf/CCxNl/Ht+I=");
    EXPECT_TRUE(std::all_of(o + 327 + 27, o + 472, [](auto c) { return c == 0; }));
    // Directory: empty.
    EXPECT_TRUE(std::all_of(b.begin() + 2789, b.end(), [](auto c) { return c == 0; }));

    // The filler is chosen afresh for every file.
    ASSERT_TRUE(DBFileIO::create(path + "2", MediumType::Disk, options));
    const Bytes b2 = readAll(path + "2");
    // Two files made with the same options differ in the filler range, which a fixed filler would
    // not.
    EXPECT_FALSE(std::equal(b.begin() + 2317 + 71, b.begin() + 2317 + 327, b2.begin() + 2317 + 71));

    // Creating again replaces the file.
    writeAll(path, Bytes(10000, 1));
    // A 10000-byte file of ones at the same path is replaced rather than overwritten in place, so
    // the length falls back to 3821.
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, options));
    EXPECT_EQ(fs::file_size(path), 3821u);

    // Reopening parses the options block back, so digest text and write-verify come from the bytes
    // written above.
    auto io = DBFileIO::open(path, MediumType::Disk, false);
    EXPECT_EQ(io->directory().count(), 0);
    EXPECT_EQ(io->options().digestText, "AWS4qRTNKl50xPf/CCxNl/Ht+I=");
    EXPECT_TRUE(io->options().writeVerify);
}

TEST(DatabaseFileTest, EncryptedCommentIsOneUnit)
{
    const std::string name = ":C0FFEE";
    CreateOptions options;
    options.encrypted = true;
    options.encryptionModule = "Twofish";
    options.password = "secret";
    ASSERT_TRUE(DBFileIO::create(name, MediumType::Memory, options));
    auto io = DBFileIO::open(name, MediumType::Memory, false);
    // Encryption leaves the size of the front blocks unchanged: the file is still 3821 bytes.
    EXPECT_EQ(io->fileLength(), 3821);
    EXPECT_TRUE(io->options().encrypted);

    // A new encrypted database holds the encryption of 257 zero bytes.
    EncryptMgr mgr;
    mgr.select("Twofish");
    mgr.initKey("secret");
    std::array<std::uint8_t, 257> zeros{};
    mgr.encodeBuffer(zeros);
    // Equality with the separately encrypted zeros shows the 257-byte comment is encrypted as a
    // single buffer.
    EXPECT_EQ(io->readCommentBlock().comment, zeros);
    // Decrypting with the right password gives back zeros, which read as an empty comment.
    EXPECT_EQ(io->readComment("secret"), "");

    io->writeComment("1.02", "secret");
    EXPECT_EQ(io->readComment("secret"), "1.02");
    // A wrong password decrypts without an error into other bytes, so readComment alone cannot
    // detect a bad password.
    EXPECT_NE(io->readComment("wrong"), "1.02");
    const auto stored = io->readCommentBlock().comment;
    // The stored block does not begin with the plain text, so the comment is written encrypted.
    EXPECT_NE(std::memcmp(stored.data(), "1.02", 4), 0);

    // The password check is case-sensitive: "Secret" fails where "secret" passes.
    EXPECT_FALSE(io->checkPassword("Secret"));
    EXPECT_TRUE(io->checkPassword("secret"));
    Bytes slot{1, 2, 3, 4, 5};
    // A 5-byte buffer stays 5 bytes after encodeBuffer, so slots of any length can be encrypted in
    // place.
    io->encryptMgr().encodeBuffer(slot);
    EXPECT_EQ(slot.size(), 5u);
    MemoryStreams::remove(name);
}

TEST(DatabaseFileTest, CommentAndUserDataLimits)
{
    // Default options, neither compressed nor encrypted, so the comment is stored as plain bytes.
    const std::string name = ":1";
    ASSERT_TRUE(DBFileIO::create(name, MediumType::Memory, {}));
    auto io = DBFileIO::open(name, MediumType::Memory, false);
    io->writeComment(std::string(300, 'c'), "");
    // A 300-character comment is cut to 256 characters, the first 256 bytes of the 257-byte block.
    EXPECT_EQ(io->readComment(""), std::string(256, 'c'));
    // The block's last byte stays zero, so a stored comment is always terminated.
    EXPECT_EQ(io->readCommentBlock().comment[256], 0);

    Bytes data(3000, 7);
    // Writing more user data than the area holds keeps only what fits: every byte read back is 7.
    io->writeUserData(data);
    auto user = io->readUserData();
    EXPECT_TRUE(std::all_of(user.begin(), user.end(), [](auto c) { return c == 7; }));
    // A shorter write clears the rest of the area, so bytes from index 2 on read back as zero, not
    // as the earlier 7s.
    io->writeUserData(Bytes{1, 2});
    user = io->readUserData();
    EXPECT_EQ(user[0], 1);
    EXPECT_EQ(user[1], 2);
    EXPECT_TRUE(std::all_of(user.begin() + 2, user.end(), [](auto c) { return c == 0; }));
    EXPECT_EQ(io->readComment(""), std::string(256, 'c'));   // untouched by the user data
    // Comment and user data live inside the fixed front blocks, so neither write grows the file.
    EXPECT_EQ(io->fileLength(), 3821);
    MemoryStreams::remove(name);
}

// --- Validation ----------------------------------------------------------------------------------

TEST(DatabaseFileTest, VersionAndSignatureChecks)
{
    TempDir dir;
    const std::string path = dir.file("v.swl");
    // A valid file is created once; each case below overwrites only its first 12 bytes with
    // another tag.
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, {}));
    const Bytes good = readAll(path);
    // Each tag is the signature TomeDB with its terminating zero, then a 5-byte version text;
    // message is what open reports.
    struct Case {
        const char* tag;   // 12 bytes
        std::string message;
    } cases[] = {
        {"TomeDB\0" "1.00\0", "Version 1.00 is not compatible"},
        {"TomeDB\0" "2.1\0\0", "Version of database file is too High"},
        {"TomeDB\0" "3\0\0\0\0", "Version of database file is too High"},
        {"TomeDB\0" "2.00\0", "Version of database file is too High"},
        {"TomeDB\0" "1.5\0\0", "(no error)"},
        {"TomeDB\0" "1.0\0\0", "(no error)"},
        {"TomeDB\0" "\0\0\0\0\0", "(no error)"},
        {"TomeDB\0" "2.0\0\0", "(no error)"},
        {"TomeDB\0" "2.0\0x", "(no error)"},
        {"tomedb\0" "2.0\0\0", "Database file '" + path + "' is a invalid TomeDB"},
        {"TomeD\0\0" "2.0\0\0", "Database file '" + path + "' is a invalid TomeDB"},
        {"TomeDBX" "2.0\0\0", "Database file '" + path + "' is a invalid TomeDB"},
    };
    // The signature must match exactly, including case and its zero byte. Version 1.00 is refused
    // as incompatible and 2.1, 2.00 and 3 as too high. 1.0, 1.5, 2.0 and an empty version open,
    // and bytes after the version's terminator are ignored.
    for (const Case& c : cases) {
        Bytes bytes = good;
        std::memcpy(bytes.data(), c.tag, 12);
        writeAll(path, bytes);
        // c.tag + 7 skips the signature so a failure names the version text that caused it.
        EXPECT_EQ(messageOf([&] { DBFileIO::open(path, MediumType::Disk, false); }), c.message) << c.tag + 7;
    }
    EXPECT_EQ(messageOf([&] { DBFileIO::open(dir.file("missing.swl"), MediumType::Disk, false); }),
              "Cannot open file " + dir.file("missing.swl"));
    // A 2-byte file is too short for the tag and is reported as an invalid database, not as a read
    // failure.
    writeAll(path, Bytes{'T', 'o'});
    EXPECT_EQ(messageOf([&] { DBFileIO::open(path, MediumType::Disk, false); }),
              "Database file '" + path + "' is a invalid TomeDB");
}

TEST(DatabaseFileTest, MemoryNames)
{
    // Each rejected name either lacks the leading colon, has nothing after it, or has a G, a
    // second colon or a trailing space after it.
    for (const char* bad : {"", ":", "x1", ":12G", "::1", ":1 "})
        EXPECT_EQ(messageOf([&] { DBFileIO::open(bad, MediumType::Memory, false); }),
                  std::string("Invalid database name '") + bad + "'");
    // A well-formed name that no stream holds fails like a missing disk file.
    EXPECT_EQ(messageOf([] { DBFileIO::open(":ABC123", MediumType::Memory, false); }), "Cannot open file :ABC123");
    ASSERT_TRUE(DBFileIO::create(":abc123", MediumType::Memory, {}));
    // Memory names are looked up ignoring case: the stream created as :abc123 opens as :ABC123.
    EXPECT_NO_THROW(DBFileIO::open(":ABC123", MediumType::Memory, false));
    MemoryStreams::remove(":abc123");
}

TEST(DatabaseFileTest, UnregisteredModules)
{
    const std::string name = ":E";
    CreateOptions options;
    options.compressed = true;
    // Creation accepts an unregistered compression module and stores its name; only opening the
    // compressed file fails.
    options.compressionModule = "LZW";
    ASSERT_TRUE(DBFileIO::create(name, MediumType::Memory, options));
    EXPECT_EQ(messageOf([&] { DBFileIO::open(name, MediumType::Memory, false); }),
              "Compression algorithm module 'LZW' not found");

    // The encryption module is named in the options block; patch an encrypted file to name another.
    options = {};
    options.encrypted = true;
    ASSERT_TRUE(DBFileIO::create(name, MediumType::Memory, options));
    auto stream = MemoryStreams::find(name);
    // Offset 2317 + 37 is the encryption module name; the 8 bytes include its terminator.
    std::memcpy(stream->bytes.data() + 2317 + 37, "Serpent\0", 8);
    EXPECT_EQ(messageOf([&] { DBFileIO::open(name, MediumType::Memory, false); }),
              "Encryption algorithm module 'Serpent' not found");
    // Not encrypted: an unknown name does not matter.
    stream->bytes[2317 + 35] = 0;
    // With the encrypted flag at 2317 + 35 cleared, the unknown encryption name is never looked
    // up.
    EXPECT_NO_THROW(DBFileIO::open(name, MediumType::Memory, false));

    options.encryptionModule = "Serpent";
    // With encryption on, an unknown module already fails at creation, unlike the compression
    // case.
    EXPECT_EQ(messageOf([&] { DBFileIO::create(name, MediumType::Memory, options); }),
              "Encryption algorithm module 'Serpent' not found");
    MemoryStreams::remove(name);
}

// The managers of an open database report corrupt data as damage of that database, and serialise
// their module calls: two threads encrypting through one manager each get the bytes a lone call gets.
TEST(DatabaseFileTest, PipelineOfAnOpenDatabase)
{
    const std::string name = ":919E";
    CreateOptions options;
    options.compressed = true;
    options.encrypted = true;
    options.password = "pw";
    ASSERT_TRUE(DBFileIO::create(name, MediumType::Memory, options));
    auto io = DBFileIO::open(name, MediumType::Memory, false);
    // These 7 bytes are not a valid compressed value; the error names the database rather than the
    // module.
    EXPECT_EQ(messageOf([&] { io->compressMgr().decode(Bytes{20, 0, 0, 0, 1, 2, 3}); }),
              "Database file ':919E' is damaged");
    ASSERT_TRUE(io->checkPassword("pw"));

    Bytes value(64 * 1024);
    for (std::size_t i = 0; i < value.size(); ++i)
        value[i] = static_cast<std::uint8_t>(i * i >> 3);
    // The result of a lone call before any thread starts; each worker compares its own result
    // against it.
    const Bytes expected = io->encryptMgr().encode(io->compressMgr().encode(value));
    std::atomic<int> mismatches{0};
    auto worker = [&] {
        for (int i = 0; i < 40; ++i) {
            Bytes slot(13, 's');
            io->encryptMgr().encodeBuffer(slot);
            io->encryptMgr().decodeBuffer(slot);
            // Counted when the in-place round trip fails to restore the 13 bytes, or when
            // compress-then-encrypt gives bytes other than the lone call's.
            if (slot != Bytes(13, 's') || io->encryptMgr().encode(io->compressMgr().encode(value)) != expected)
                ++mismatches;
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(mismatches, 0);
    // Undoing the pipeline in reverse order, decrypt then decompress, restores the original value.
    EXPECT_EQ(io->compressMgr().decode(io->encryptMgr().decode(expected)), value);
    MemoryStreams::remove(name);
}

// --- Tables --------------------------------------------------------------------------------------

TEST(DatabaseFileTest, TablesGrowTheFileAndKeepTheirHeaders)
{
    const std::string name = ":7AB1E";
    ASSERT_TRUE(DBFileIO::create(name, MediumType::Memory, {}));
    auto io = DBFileIO::open(name, MediumType::Memory, false);

    // Longer than the 32 characters a table name keeps.
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefGHIJKLMN";   // 40 characters
    ASSERT_EQ(io->appendTable(sampleTable("First")), 0);
    ASSERT_EQ(io->appendTable(sampleTable(longName)), 1);
    ASSERT_EQ(io->appendTable(sampleTable("Third")), 2);
    // Each table appends one 4821-byte header after the 3821 front bytes: 3821 + 3 * 4821 = 18284.
    EXPECT_EQ(io->fileLength(), 3821 + 3 * 4821);
    EXPECT_EQ(io->tableNames(), (std::vector<std::string>{"First", longName.substr(0, 32), "Third"}));
    // Lookup ignores case and compares the stored 32 characters. So both the case-swapped first 32
    // characters and the full 40-character name find table 1.
    EXPECT_EQ(io->findTable("abcdefghijklmnopqrstuvwxyzABCDEF"), 1);
    EXPECT_EQ(io->findTable(longName), 1);
    EXPECT_EQ(io->findTable("FIRST"), 0);
    EXPECT_EQ(io->findTable("Fourth"), -1);

    const TableHeader h = io->readTableHeader(0);
    EXPECT_EQ(h.fields.size(), 3u);
    EXPECT_EQ(h.fields[1].name, "TITLE");
    EXPECT_EQ(h.fields[1].size, 50);
    EXPECT_EQ(h.fields[2].processing, 1);
    // Record size sums the field sizes: 4 for the autoinc, 51 for the 50-character string and 20
    // for the memo, 75 in all. The memo therefore starts at 4 + 51 = 55.
    EXPECT_EQ(h.recordSize(), 4 + 51 + 20);
    EXPECT_EQ(h.fieldOffset(2), 55);
    EXPECT_EQ(h.autoIncField(), 0);
    ASSERT_EQ(h.indexes.size(), 1u);
    EXPECT_TRUE(h.indexes[0].primary());
    EXPECT_EQ(h.indexes[0].keyFields(), std::vector<int>{0});

    // Bytes of the header as documented.
    auto stream = MemoryStreams::find(name);
    const std::uint8_t* p = stream->bytes.data() + 3821;
    EXPECT_STREQ(reinterpret_cast<const char*>(p), "First");
    // In the header the name starts at byte 0, the field count is an int32 at 45, and field
    // records start at 49.
    EXPECT_EQ(getInt32(p + 45), 3);
    EXPECT_EQ(p[49 + 33], 14);
    // The second field's size is read at 49 + 43 + 34, so each field record takes 43 bytes with
    // its size at offset 34.
    EXPECT_EQ(getInt32(p + 49 + 43 + 34), 50);
    // The index count is at 4177 and index records start at 4181. In the first, byte 33 holds the
    // options, the int32 at 34 holds key field 0 and the int32 at 38 holds -1.
    EXPECT_EQ(getInt32(p + 4177), 1);
    EXPECT_EQ(p[4181 + 33], 1);
    EXPECT_EQ(getInt32(p + 4181 + 34), 0);
    EXPECT_EQ(getInt32(p + 4181 + 38), -1);
    // The directory at 2789 starts with the table count.
    EXPECT_EQ(getInt32(stream->bytes.data() + 2789), 3);
    // The int32 at 2789 + 12 holds 8642, the second table's header offset, one header length past
    // the first at 3821.
    EXPECT_EQ(getInt32(stream->bytes.data() + 2789 + 8 + 4), 3821 + 4821);

    // Removing a table moves the later slots down and leaves the file as long as it was.
    io->removeTable(0);
    // The directory is renumbered: the table formerly in slot 1 is now slot 0.
    EXPECT_EQ(io->tableNames(), (std::vector<std::string>{longName.substr(0, 32), "Third"}));
    EXPECT_EQ(io->fileLength(), 3821 + 3 * 4821);

    // A rewritten header is found at its slot.
    TableHeader renamed = io->readTableHeader(1);
    renamed.name = "Renamed";
    // The header at slot 1 is overwritten in place; a fresh open reads the new name from the
    // stored bytes.
    io->writeTableHeader(1, renamed);
    EXPECT_EQ(DBFileIO::open(name, MediumType::Memory, false)->tableNames(),
              (std::vector<std::string>{longName.substr(0, 32), "Renamed"}));
    MemoryStreams::remove(name);
}

TEST(DatabaseFileTest, TooManyTables)
{
    const std::string name = ":256";
    ASSERT_TRUE(DBFileIO::create(name, MediumType::Memory, {}));
    auto io = DBFileIO::open(name, MediumType::Memory, false);
    // Fills the directory up to its 256-table limit.
    for (int i = 0; i < 256; ++i)
        io->appendTable(sampleTable(std::to_string(i)));
    const std::int64_t length = io->fileLength();
    // The 257th append fails before writing anything: length and table count stay as they were.
    EXPECT_EQ(messageOf([&] { io->appendTable(sampleTable("Extra")); }), "Too many tables");
    EXPECT_EQ(io->fileLength(), length);
    EXPECT_EQ(io->tableNames().size(), 256u);
    MemoryStreams::remove(name);
}

// --- Failures while writing ----------------------------------------------------------------------

TEST(DatabaseFileTest, CreationReportsEveryFailedWrite)
{
    // The medium fails write number k. Creation succeeds only for k = 5, so it issues four writes,
    // and a failure in any of them makes createOn return false instead of throwing.
    for (int k = 1; k <= 5; ++k) {
        auto stream = std::make_shared<MemoryStream>();
        testing::FaultInjectingMedium medium(std::make_unique<MemoryMedium>(":F", stream), k, true);
        EXPECT_EQ(DBFileIO::createOn(medium, {}), k > 4) << k;
    }
    TempDir dir;
    // A path inside a missing folder is reported as false as well, not as an error.
    EXPECT_FALSE(DBFileIO::create(dir.file("no/such/folder.swl"), MediumType::Disk, {}));
}

TEST(DatabaseFileTest, FailedTableAppendLeavesDirectoryAlone)
{
    for (int k = 1; k <= 2; ++k) {
        auto stream = std::make_shared<MemoryStream>();
        {
            // Created on a plain medium over the shared stream; the scope ends so the faulty
            // medium below starts from a finished file.
            MemoryMedium plain(":F", stream);
            ASSERT_TRUE(DBFileIO::createOn(plain, {}));
        }
        // The fault-injecting medium wraps the same stream and fails write k of the append.
        auto io = DBFileIO::open(std::make_unique<testing::FaultInjectingMedium>(std::make_unique<MemoryMedium>(":F", stream), k));
        EXPECT_EQ(messageOf([&] { io->appendTable(sampleTable("T")); }), "Cannot write file :F") << k;
        // The header is written before the directory that names it: a failure leaves a readable
        // database that holds either no table or the complete new one.
        auto again = DBFileIO::open(std::make_unique<MemoryMedium>(":F", stream));
        // Reopened without faults, the stream must still parse. With k = 1 the header write failed
        // and no table is listed; with k = 2 either outcome is allowed.
        const auto names = again->tableNames();
        if (k == 1) {
            EXPECT_TRUE(names.empty());
        } else {
            EXPECT_LE(names.size(), 1u);
        }
    }
}

TEST(DatabaseFileTest, ReadOnlyFile)
{
    TempDir dir;
    const std::string path = dir.file("ro.swl");
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, {}));
    // Only the owner may read, so the open below must see the file as read-only.
    fs::permissions(path, fs::perms::owner_read);
    // If access still grants writing, mode bits are not enforced for this user and nothing can be
    // checked.
    if (::access(path.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with privileges that ignore file modes";
    auto io = DBFileIO::open(path, MediumType::Disk, false);
    EXPECT_TRUE(io->readOnly());
    EXPECT_EQ(io->tableNames().size(), 0u);
    // The refusal comes before any write reaches the file.
    EXPECT_EQ(messageOf([&] { io->appendTable(sampleTable("T")); }), "Database file '" + path + "' is read-only");
}

// The same refusal on a medium that reports itself read-only, whoever runs the test.
class ReadOnlyMedium : public MemoryMedium {
public:
    using MemoryMedium::MemoryMedium;
    // Reports read-only whatever the stream allows, so the refusals do not depend on file
    // permissions.
    bool readOnly() const override { return true; }
};

TEST(DatabaseFileTest, ReadOnlyMediumRefusesEveryWrite)
{
    auto stream = std::make_shared<MemoryStream>();
    {
        MemoryMedium plain(":R0", stream);
        ASSERT_TRUE(DBFileIO::createOn(plain, {}));
    }
    auto io = DBFileIO::open(std::make_unique<ReadOnlyMedium>(":R0", stream));
    EXPECT_TRUE(io->readOnly());
    // A snapshot of the stream; every refused call below must leave it byte for byte unchanged.
    const Bytes before = stream->bytes;
    const std::string refused = "Database file ':R0' is read-only";
    EXPECT_EQ(messageOf([&] { io->appendTable(sampleTable("T")); }), refused);
    EXPECT_EQ(messageOf([&] { io->writeComment("x", ""); }), refused);
    EXPECT_EQ(messageOf([&] { io->writeUserData(Bytes{1}); }), refused);
    // truncate is refused like the writes, even though it only shortens the file.
    EXPECT_EQ(messageOf([&] { io->truncate(100); }), refused);
    EXPECT_EQ(stream->bytes, before);
    // The refused writeComment left the comment empty.
    EXPECT_EQ(io->readComment(""), "");
}

TEST(DatabaseFileTest, NothingIsWrittenPastTwoGiB)
{
    ASSERT_TRUE(DBFileIO::create(":B16", MediumType::Memory, {}));
    auto mem = DBFileIO::open(":B16", MediumType::Memory, false);
    // Three bytes at kMaxFileSize - 2 would end one byte past the limit, so the write is refused
    // before it starts.
    EXPECT_EQ(messageOf([&] { mem->write(format::kMaxFileSize - 2, Bytes(3)); }),
              "Database file ':B16' cannot grow beyond 2 GiB");
    MemoryStreams::remove(":B16");
}

// --- Lock ----------------------------------------------------------------------------------------

TEST(FileLockTest, SecondConnectionTimesOut)
{
    TempDir dir;
    const std::string path = dir.file("lock.swl");
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, {}));
    auto a = DBFileIO::open(path, MediumType::Disk, false);
    // Retry count 2 makes b give up after a bounded wait instead of waiting forever.
    auto b = DBFileIO::open(path, MediumType::Disk, false, LockSettings{2, 10});

    a->lock().acquire();
    // The lock counts acquisitions: after two acquires, one release still leaves it held.
    a->lock().acquire();   // nests
    // tableNames needs the lock, so b times out while a holds it.
    EXPECT_EQ(messageOf([&] { b->tableNames(); }), "Wait for unlock time out");
    a->lock().release();
    EXPECT_EQ(messageOf([&] { b->tableNames(); }), "Wait for unlock time out");
    a->lock().release();
    EXPECT_NO_THROW(b->tableNames());
    // b's call took the lock and gave it back, so b holds nothing afterwards.
    EXPECT_FALSE(b->lock().held());

    // Retry count 0 waits until the lock comes free.
    b->lock().setSettings({0, 5});
    a->lock().acquire();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        a->lock().release();
    });
    EXPECT_NO_THROW(b->tableNames());
    releaser.join();
}

// A connection keeps the file's length while it holds the lock: what another connection appended
// before is seen when the lock is taken, and what it appends later is seen once it is taken again.
TEST(FileLockTest, EachConnectionSeesTheOthersAppendsOnceItTakesTheLock)
{
    TempDir dir;
    const std::string path = dir.file("grow.swl");
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, {}));
    auto a = DBFileIO::open(path, MediumType::Disk, false);
    auto b = DBFileIO::open(path, MediumType::Disk, false);
    const std::int64_t start = a->fileLength();
    const Bytes tail(100, 0x5A);

    a->lock().acquire();
    // append returns the offset the bytes were written at, the old end of file.
    EXPECT_EQ(a->append(tail), start);
    EXPECT_EQ(a->fileLength(), start + 100);
    // Truncating to start + 60 keeps the first 60 of the 100 appended bytes.
    a->truncate(start + 60);
    EXPECT_EQ(a->fileLength(), start + 60);
    a->lock().release();

    EXPECT_EQ(b->fileLength(), start + 60) << "without the lock the length is asked for";
    {
        // The guard holds b's lock for this block and releases it at the closing brace.
        FileLock::Guard guard(b->lock());
        // b appends after a's remaining 60 bytes, at start + 60.
        EXPECT_EQ(b->append(tail), start + 60);
        EXPECT_EQ(a->fileLength(), start + 160) << "nor does a connection without the lock keep one";
    }
    FileLock::Guard guard(a->lock());
    // Taking the lock again makes a see b's append: start + 160.
    EXPECT_EQ(a->fileLength(), start + 160);
    EXPECT_EQ(a->read(start + 60, 100), tail) << "the other's bytes pass the range check";
    // A read ending one byte past the known length is reported as damage, not as a short read.
    EXPECT_EQ(messageOf([&] { a->read(start + 61, 100); }), "Database file '" + path + "' is damaged");
}

TEST(FileLockTest, ExclusiveOpenExcludesOthers)
{
    TempDir dir;
    const std::string path = dir.file("x.swl");
    ASSERT_TRUE(DBFileIO::create(path, MediumType::Disk, {}));
    {
        auto shared = DBFileIO::open(path, MediumType::Disk, false);
        // While a shared connection is open an exclusive open fails like a missing file; shared
        // opens still succeed.
        EXPECT_EQ(messageOf([&] { DBFileIO::open(path, MediumType::Disk, true); }), "Cannot open file " + path);
        EXPECT_NO_THROW(DBFileIO::open(path, MediumType::Disk, false));
    }
    auto exclusive = DBFileIO::open(path, MediumType::Disk, true);
    // Once an exclusive connection holds the file, even a shared open is refused.
    EXPECT_EQ(messageOf([&] { DBFileIO::open(path, MediumType::Disk, false); }), "Cannot open file " + path);
}

} // namespace
} // namespace tome
