// Whole-file copies: the direct-I/O copy of a saved file must give the same bytes as the source for
// every length around the block and chunk sizes, also where the file system has no direct I/O, and
// must report a failed write.
#include "collection/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace shelfwise {
namespace {

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<char>(state >> 24);
    }
    return bytes;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies `bytes` from a file in `from` to a new file in `to` with copyFileBytesDirect.
long long copyThrough(const QString& from, const QString& to, const QByteArray& bytes, const std::function<bool()>& fail = {})
{
    const QString source = QDir(from).filePath(QStringLiteral("source"));
    {
        QFile f(source);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const std::string target = QFile::encodeName(QDir(to).filePath(QStringLiteral("target"))).toStdString();
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(in, 0);
    EXPECT_GE(out, 0);
    const long long copied = copyFileBytesDirect(in, out, fail);
    EXPECT_EQ(::fcntl(out, F_GETFL) & O_DIRECT, 0) << "the descriptor is left as it was";
    ::close(in);
    ::close(out);
    return copied;
}

TEST(FileBytesTest, DirectCopyGivesTheSourceBytesForEveryLength)
{
    constexpr qsizetype kChunk = qsizetype(8) << 20;
    QTemporaryDir dir;
    QStringList targets{dir.path()};
    if (QDir(QStringLiteral("/dev/shm")).exists())
        targets << QStringLiteral("/dev/shm");   // memory file systems may refuse direct I/O
    for (const QString& to : targets) {
        QTemporaryDir out(QDir(to).filePath(QStringLiteral("filebytes-XXXXXX")));
        ASSERT_TRUE(out.isValid());
        for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(4095), qsizetype(4096), qsizetype(4097),
                                     kChunk - 1, kChunk, kChunk + 4097}) {
            SCOPED_TRACE(to.toStdString() + " " + std::to_string(size));
            const QByteArray bytes = pattern(size);
            EXPECT_EQ(copyThrough(dir.path(), out.path(), bytes), size);
            EXPECT_TRUE(bytesOf(QDir(out.path()).filePath(QStringLiteral("target"))) == bytes);
        }
    }
}

TEST(FileBytesTest, DirectCopyReportsAFailedWrite)
{
    QTemporaryDir dir;
    int chunks = 0;
    EXPECT_EQ(copyThrough(dir.path(), dir.path(), pattern(qsizetype(9) << 20), [&] { return ++chunks == 2; }), -1);
    EXPECT_EQ(chunks, 2);
}

} // namespace
} // namespace shelfwise
