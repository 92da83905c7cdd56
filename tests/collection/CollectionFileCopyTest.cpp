// The streamed copy of a saved file: bytes taken in order (only the first 4 KiB written again),
// written by a helper thread, synced and renamed over the target on commit; a stream that fails or
// is dropped leaves the target as it was and no temporary file; the temporary files of killed saves
// are cleared away by the next save of the same target.
#include "collection/CollectionFileCopy.h"

#include "storage/Error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace shelfwise {
namespace {

std::vector<std::uint8_t> pattern(std::size_t size, std::uint32_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray asBytes(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Writes `bytes` through the stream the way the compaction does: in pieces of `piece` bytes, then
// the front once more.
void produce(CollectionFileCopy::Stream& stream, const std::vector<std::uint8_t>& bytes, std::size_t piece)
{
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        const std::size_t n = std::min(piece, bytes.size() - at);
        stream.write(static_cast<std::int64_t>(at), std::span<const std::uint8_t>(bytes).subspan(at, n));
    }
    const std::size_t front = std::min<std::size_t>(bytes.size(), 3821);
    stream.write(0, std::span<const std::uint8_t>(bytes).first(front));
}

class CollectionFileCopyTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    CollectionFileCopy copier;
};

TEST_F(CollectionFileCopyTest, AStreamPutsExactlyItsBytesOverTheTarget)
{
    const QString target = file(QStringLiteral("saved.swl"));
    // Lengths inside the front, at the block and chunk sizes and around them.
    for (const std::size_t size : {std::size_t(3000), std::size_t(4096), std::size_t(4097), std::size_t(4) << 20,
                                   (std::size_t(4) << 20) + 4096 + 1, std::size_t(19'000'001)}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes = pattern(size, static_cast<std::uint32_t>(size));
        auto stream = copier.stream(target);
        ASSERT_TRUE(stream);
        produce(*stream, bytes, size % 3 == 0 ? 65'536 : 1'000'003);
        EXPECT_EQ(stream->size(), static_cast<std::int64_t>(size));
        ASSERT_TRUE(stream->commit());
        stream.reset();
        EXPECT_TRUE(bytesOf(target) == asBytes(bytes));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("saved.swl")});
    }
}

TEST_F(CollectionFileCopyTest, AStreamThatIsNotCommittedLeavesTheTargetAlone)
{
    const QString target = file(QStringLiteral("saved.swl"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    const std::vector<std::uint8_t> bytes = pattern(9'000'000, 7);

    // Dropped half way.
    {
        auto stream = copier.stream(target);
        ASSERT_TRUE(stream);
        stream->write(0, std::span<const std::uint8_t>(bytes).first(6'000'000));
    }
    EXPECT_EQ(bytesOf(target), QByteArray("the old file"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("saved.swl")});

    // A write that is neither in order nor in the front.
    {
        auto stream = copier.stream(target);
        ASSERT_TRUE(stream);
        stream->write(0, std::span<const std::uint8_t>(bytes).first(100'000));
        EXPECT_THROW(stream->write(50'000, std::span<const std::uint8_t>(bytes).first(10)), tome::Error);
        EXPECT_THROW(stream->write(200'000, std::span<const std::uint8_t>(bytes).first(10)), tome::Error);
    }
    EXPECT_EQ(bytesOf(target), QByteArray("the old file"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("saved.swl")});

    // Each step of the commit failing.
    for (const auto step : {CollectionFileCopy::Step::Sync, CollectionFileCopy::Step::Check, CollectionFileCopy::Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        copier.failAt = [step](CollectionFileCopy::Step s) { return s == step; };
        auto stream = copier.stream(target);
        ASSERT_TRUE(stream);
        produce(*stream, bytes, 1 << 20);
        EXPECT_FALSE(stream->commit());
        stream.reset();
        EXPECT_EQ(bytesOf(target), QByteArray("the old file"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("saved.swl")});
    }
    copier.failAt = [](CollectionFileCopy::Step s) { return s == CollectionFileCopy::Step::Create; };
    EXPECT_FALSE(copier.stream(target));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("saved.swl")});
}

// Whether another open file holds a lock on the byte a save locks its temporary file with.
bool lockedBySave(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t{1} << 31;
    fl.l_len = 1;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// Makes a file with the given modification time (seconds since the epoch; 0 = now).
void makeFile(const QString& path, std::time_t modified)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left behind");
    f.close();
    if (modified == 0)
        return;
    const struct timespec times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

TEST_F(CollectionFileCopyTest, TemporaryFilesOfKilledSavesAreRemovedByTheNextSaveOfTheTarget)
{
    const QString target = file(QStringLiteral("saved.swl"));
    const std::vector<std::uint8_t> bytes = pattern(100'000, 11);
    constexpr std::time_t kLongAgo = 1'000'000'000;   // 2001: before this process started

    // A save in progress (of another process, say) names its temporary file after the target,
    // hidden beside it, and holds it locked.
    auto live = copier.stream(target);
    ASSERT_TRUE(live);
    const QString liveTemp = QString::fromStdString(live->name());
    EXPECT_EQ(QFileInfo(liveTemp).path(), dir.path());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.saved\\.swl\\.swsave-[A-Za-z0-9]{6}$"))
                    .match(QFileInfo(liveTemp).fileName())
                    .hasMatch())
        << liveTemp.toStdString();
    EXPECT_TRUE(lockedBySave(liveTemp));
    const struct timespec old[2] = {{kLongAgo, 0}, {kLongAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, live->name().c_str(), old, 0), 0);

    struct Leftover {
        const char* name;
        std::time_t modified;
        bool removed;
    };
    const Leftover leftovers[] = {
        {".saved.swl.swsave-Ab12Cd", kLongAgo, true},      // a killed save's
        {".saved.swl.swsave-Ef34Gh", 0, false},            // may be a save that started after this process
        {".other.swl.swsave-Ij56Kl", kLongAgo, false},     // another target's
        {"saved.swl.swsave-Mn78Op", kLongAgo, false},      // not our name
        {".saved.swl.swsave-Qr90Stu", kLongAgo, false},    // not our name either
        {"saved.swl.Vw12Xy", kLongAgo, false},             // another program's (or an older one's)
    };
    for (const Leftover& l : leftovers)
        makeFile(file(QString::fromLatin1(l.name)), l.modified);

    // The next save of the target clears what killed saves left, but not the live one.
    ASSERT_TRUE(copier.copy(file(QStringLiteral("saved.swl.Vw12Xy")), target));
    for (const Leftover& l : leftovers)
        EXPECT_EQ(QFile::exists(file(QString::fromLatin1(l.name))), !l.removed) << l.name;
    EXPECT_TRUE(QFile::exists(liveTemp)) << "a save that is still writing keeps its file";

    produce(*live, bytes, 30'000);
    ASSERT_TRUE(live->commit());
    live.reset();
    EXPECT_FALSE(QFile::exists(liveTemp));
    EXPECT_TRUE(bytesOf(target) == asBytes(bytes));
}

// A write the helper thread cannot make (here: past the process's file size limit, as a full disk
// would refuse it) makes a later write or the commit fail; nothing reaches the target.
TEST_F(CollectionFileCopyTest, AWriteThatFailsOnTheHelperThreadFailsTheStream)
{
    const QString target = file(QStringLiteral("saved.swl"));
    const std::vector<std::uint8_t> bytes = pattern(40'000'000, 3);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    limited.rlim_cur = 10'000'000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool failed = false;
    {
        auto stream = copier.stream(target);
        ASSERT_TRUE(stream);
        try {
            produce(*stream, bytes, 1 << 20);
        } catch (const tome::Error&) {
            failed = true;
        }
        if (!failed)
            failed = !stream->commit();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(entries().isEmpty());
}

} // namespace
} // namespace shelfwise
