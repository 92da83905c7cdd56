#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "images/ImageDecoder.h"
#include "images/ImageFileBatch.h"
#include "images/ImageStore.h"
#include "images/ItemImages.h"
#include "support/ScriptedUi.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace shelfwise;

Q_DECLARE_METATYPE(shelfwise::ImageFileBatch::Temporary)

namespace {

QImage picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char ch : data) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `w` x `h` pixels and that holds no picture data.
QByteArray pngHeaderClaiming(quint32 w, quint32 h)
{
    QByteArray ihdr("IHDR");
    auto be32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToBigEndian(v, b.data());
        return b;
    };
    ihdr += be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray idat("IDAT");
    const QByteArray iend("IEND");
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32(ihdr)) + be32(0) + idat
           + be32(crc32(idat)) + be32(0) + iend + be32(crc32(iend));
}

// A new collection in a temporary folder with its own Images/ folder; files leaving Images/ are recorded.
struct Fixture {
    QTemporaryDir dir;
    test::ScriptedUi ui;
    CollectionData data{ui};
    ImageStore store{dir.filePath(QStringLiteral("Images"))};
    QStringList added;
    QStringList toDelete;
    PendingImageFiles pending{added, toDelete};
    QStringList removed;

    Fixture()
    {
        data.createCollectionDatabase(dir.filePath(QStringLiteral("new.$sw")));
        store.setRemover([this](const QString& path) {
            removed << QFileInfo(path).fileName();
            return QFile::remove(path);
        });
    }
    QString file(const QString& name) const { return QDir(store.imagesDir()).filePath(name); }
    QString collection(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Appends a DVD and leaves it current.
    void appendDvd()
    {
        data.ttDVD.append();
        DvdRow(data.ttDVD).setTitle(QStringLiteral("Heat"));
        data.ttDVD.post();
    }
    // Runs `change` on the current DVD in its edit state.
    template <class F>
    void editDvd(F change)
    {
        data.ttDVD.edit();
        ItemImages row{DvdRow(data.ttDVD)};
        change(row);
        data.ttDVD.post();
    }
    ItemImages dvd() { return ItemImages{DvdRow(data.ttDVD)}; }
};

const QString kProgramName = QStringLiteral("img_0123456789ABCDEF0123456789ABCDEF.jpg");

} // namespace

class ImageStoreTest : public QObject {
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::addColumn<bool>("program");
        QTest::newRow("program name") << kProgramName << true << true;
        QTest::newRow("a user's own file") << QStringLiteral("cover.jpg") << true << false;
        QTest::newRow("lower-case digits") << kProgramName.toLower() << true << false;
        QTest::newRow("31 digits") << QStringLiteral("img_0123456789ABCDEF0123456789ABCDE.jpg") << true << false;
        QTest::newRow("upper-case extension") << QStringLiteral("img_0123456789ABCDEF0123456789ABCDEF.JPG") << true << false;
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("dot") << QStringLiteral(".") << false << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false << false;
        QTest::newRow("parent folder") << QStringLiteral("../") + kProgramName << false << false;
        QTest::newRow("sub-folder") << QStringLiteral("sub/") + kProgramName << false << false;
        QTest::newRow("backslash") << QStringLiteral("..\\") + kProgramName << false << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false << false;
        QTest::newRow("drive") << QStringLiteral("C:") + kProgramName << false << false;
        QTest::newRow("control character") << QStringLiteral("a\nb.jpg") << false << false;
        QTest::newRow("hidden file") << QStringLiteral(".references") << false << false;
        QTest::newRow("surrounding blank") << QStringLiteral(" cover.jpg") << false << false;
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QFETCH(bool, program);
        QCOMPARE(ImageStore::isBareName(name), bare);
        QCOMPARE(ImageStore::isProgramName(name), program);
        QCOMPARE(ImageStore(QStringLiteral("/images")).filePath(name).isEmpty(), !bare);
    }

    // A name that points out of Images/ is a missing image even when the file it points at exists.
    void nameOutsideImagesIsMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << QStringLiteral("../outside.jpg");
        QTest::newRow("absolute") << QStringLiteral("ABSOLUTE");
        QTest::newRow("the Images folder itself") << QStringLiteral(".");
    }

    void nameOutsideImagesIsMissing()
    {
        QFETCH(QString, name);
        Fixture f;
        const QString outside = f.dir.filePath(QStringLiteral("outside.jpg"));
        QVERIFY(QDir().mkpath(f.store.imagesDir()));
        QVERIFY(encoded(picture(8, 8, Qt::red), "jpg").size() > 0);
        QFile out(outside);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(encoded(picture(8, 8, Qt::red), "jpg"));
        out.close();
        if (name == QLatin1String("ABSOLUTE"))
            name = outside;
        f.appendDvd();
        f.editDvd([&](ItemImages& row) { row.setFileName(0, name); });
        const ImageStore::SlotImage got = f.store.read(f.dvd(), 0, ImageStore::Files);
        QCOMPARE(got.status, ImageStore::SlotImage::Status::Missing);
        QVERIFY(got.image.isNull());
        QCOMPARE(got.message, QStringLiteral("The image file specified for the 'Front' image cannot be found, it "
                                             "\r\nmay have been moved or deleted."));
    }

    void storeAndReadBack_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("slot");
        QTest::newRow("inside the collection, front") << int(ImageStore::Inside) << 0;
        QTest::newRow("inside the collection, other 2") << int(ImageStore::Inside) << 3;
        QTest::newRow("as files, front") << int(ImageStore::Files) << 0;
        QTest::newRow("as files, other 2") << int(ImageStore::Files) << 3;
    }

    // Whatever the source, a stored picture is JPEG: in the blob, or in a new "img_" file.
    void storeAndReadBack()
    {
        QFETCH(int, mode);
        QFETCH(int, slot);
        Fixture f;
        f.appendDvd();
        const QImage png = ImageDecoder::decode(encoded(picture(40, 30, Qt::blue), "png")).image;
        QVERIFY(!png.isNull());
        f.editDvd([&](ItemImages& row) { QVERIFY(f.store.store(row, slot, png, mode, f.pending)); });

        const ImageStore::SlotImage got = f.store.read(f.dvd(), slot, mode);
        QVERIFY(got.loaded());
        QCOMPARE(got.image.size(), QSize(40, 30));
        QVERIFY(qAbs(qBlue(got.image.pixel(20, 15)) - 255) < 8);
        QCOMPARE(f.store.read(f.dvd(), (slot + 1) % 4, mode).status, ImageStore::SlotImage::Status::Empty);

        const QByteArray blob = QByteArray::fromStdString(f.dvd().blob(slot));
        const QString name = f.dvd().fileName(slot);
        if (mode == ImageStore::Inside) {
            QVERIFY(blob.startsWith("\xff\xd8"));
            QVERIFY(name.isEmpty());
            QVERIFY(f.added.isEmpty());
            QVERIFY(!QFileInfo::exists(f.store.imagesDir()));
        } else {
            QVERIFY(blob.isEmpty());
            QVERIFY(ImageStore::isProgramName(name));
            QCOMPARE(f.added, QStringList{name});
            QCOMPARE(QImageReader(f.file(name)).format(), QByteArray("jpeg"));
        }
        QVERIFY(f.toDelete.isEmpty());
        // In file mode the blob is not read, so a picture left there does not stand in for the file.
        if (mode == ImageStore::Files) {
            QVERIFY(QFile::remove(f.file(name)));
            f.editDvd([&](ItemImages& row) { row.setBlob(slot, encoded(picture(4, 4, Qt::red), "jpg").toStdString()); });
            QCOMPARE(f.store.read(f.dvd(), slot, mode).status, ImageStore::SlotImage::Status::Missing);
        }
    }

    void boxSetHasTwoSlots()
    {
        Fixture f;
        f.data.ttFolder.append();
        FolderRow(f.data.ttFolder).setName(QStringLiteral("Box"));
        FolderRow(f.data.ttFolder).setBox(true);
        ItemImages row{FolderRow(f.data.ttFolder)};
        QCOMPARE(row.slotCount(), 2);
        QVERIFY(f.store.store(row, 1, picture(5, 5, Qt::green), ImageStore::Files, f.pending));
        QVERIFY(!f.store.store(row, 2, picture(5, 5, Qt::green), ImageStore::Files, f.pending));
        f.data.ttFolder.post();
        QVERIFY(f.store.read(ItemImages{FolderRow(f.data.ttFolder)}, 1, ImageStore::Files).loaded());
        QCOMPARE(ImageStore::referencedNames(f.data), QSet<QString>{f.added.first()});
    }

    // Replacing a picture writes a new file; the old one stays until a save that no longer names it.
    void replaceWritesNewNameAndRemovesOldOnlyAtSave()
    {
        Fixture f;
        f.appendDvd();
        f.editDvd([&](ItemImages& row) { f.store.store(row, 0, picture(10, 10, Qt::red), ImageStore::Files, f.pending); });
        const QString first = f.dvd().fileName(0);
        QVERIFY(f.data.saveCollectionFile(f.collection("a.swl")));
        f.store.removeUnreferenced(f.collection("a.swl"), ImageStore::referencedNames(f.data), f.toDelete);
        f.added.clear();

        f.editDvd([&](ItemImages& row) { f.store.store(row, 0, picture(10, 10, Qt::blue), ImageStore::Files, f.pending); });
        const QString second = f.dvd().fileName(0);
        QVERIFY(second != first);
        QCOMPARE(f.added, QStringList{second});
        QCOMPARE(f.toDelete, QStringList{first});
        QVERIFY(QFile::exists(f.file(first))); // the saved collection still shows it

        QVERIFY(f.data.saveCollectionFile(f.collection("a.swl")));
        const QStringList removed =
            f.store.removeUnreferenced(f.collection("a.swl"), ImageStore::referencedNames(f.data), f.toDelete);
        QCOMPARE(removed, QStringList{first});
        QCOMPARE(f.removed, QStringList{first});
        QVERIFY(!QFile::exists(f.file(first)));
        QVERIFY(QFile::exists(f.file(second)));
        QVERIFY(f.toDelete.isEmpty());
    }

    // Discarding changes deletes only the files written since the last save.
    void discardKeepsTheSavedPictures()
    {
        Fixture f;
        f.appendDvd();
        f.editDvd([&](ItemImages& row) { f.store.store(row, 0, picture(10, 10, Qt::red), ImageStore::Files, f.pending); });
        const QString saved = f.dvd().fileName(0);
        f.added.clear();
        f.editDvd([&](ItemImages& row) { f.store.store(row, 0, picture(10, 10, Qt::blue), ImageStore::Files, f.pending); });
        const QString unsaved = f.dvd().fileName(0);
        f.added << QStringLiteral("../escape.jpg");
        f.store.discardAdded(f.added);
        QVERIFY(f.added.isEmpty());
        QVERIFY(!QFile::exists(f.file(unsaved)));
        QVERIFY(QFile::exists(f.file(saved)));
        QVERIFY(f.removed.isEmpty());
    }

    // Scheduled names are removed only when nothing names them and the program made them.
    void removalNeedsAnUnreferencedProgramFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stillNamed");
        QTest::addColumn<bool>("removed");
        QTest::newRow("unreferenced program file") << kProgramName << false << true;
        QTest::newRow("still named by another DVD") << kProgramName << true << false;
        QTest::newRow("a user's own file") << QStringLiteral("cover.jpg") << false << false;
    }

    void removalNeedsAnUnreferencedProgramFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, stillNamed);
        QFETCH(bool, removed);
        Fixture f;
        QVERIFY(QDir().mkpath(f.store.imagesDir()));
        QFile file(f.file(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.appendDvd();
        f.editDvd([&](ItemImages& row) { row.setFileName(0, name); });
        if (stillNamed) {
            f.appendDvd();
            f.editDvd([&](ItemImages& row) { row.setFileName(1, name); });
        }
        f.data.ttDVD.first();
        f.editDvd([&](ItemImages& row) { f.store.clear(row, 0, f.pending); });
        QCOMPARE(f.toDelete, QStringList{name});
        QVERIFY(f.dvd().fileName(0).isEmpty());
        QVERIFY(f.data.saveCollectionFile(f.collection("a.swl")));
        f.store.removeUnreferenced(f.collection("a.swl"), ImageStore::referencedNames(f.data), f.toDelete);
        QCOMPARE(QFile::exists(f.file(name)), !removed);
    }

    // Save As makes two collections that name the same files; neither loses the other's pictures.
    void collectionsSharingImagesKeepEachOthersPictures()
    {
        Fixture f;
        const QString a = f.collection("a.swl");
        const QString b = f.collection("b.swl");
        f.appendDvd();
        f.editDvd([&](ItemImages& row) { f.store.store(row, 0, picture(10, 10, Qt::red), ImageStore::Files, f.pending); });
        const QString shared = f.dvd().fileName(0);
        QVERIFY(f.data.saveCollectionFile(a));
        f.store.removeUnreferenced(a, ImageStore::referencedNames(f.data), f.toDelete);

        // Save As b.swl, then b clears the picture and is saved: a still names it.
        QVERIFY(f.data.saveCollectionFile(b));
        f.store.removeUnreferenced(b, ImageStore::referencedNames(f.data), f.toDelete);
        f.data.ttDVD.first();
        f.editDvd([&](ItemImages& row) { f.store.clear(row, 0, f.pending); });
        QVERIFY(f.data.saveCollectionFile(b));
        QVERIFY(f.store.removeUnreferenced(b, ImageStore::referencedNames(f.data), f.toDelete).isEmpty());
        QVERIFY(QFile::exists(f.file(shared)));

        // a, opened again, still shows it; once a drops it too, the file goes.
        QVERIFY(f.data.openCollectionFile(a));
        QCOMPARE(ImageStore::referencedNames(f.data), QSet<QString>{shared});
        QVERIFY(f.store.recordOpened(a, ImageStore::referencedNames(f.data)));
        QVERIFY(f.store.read(f.dvd(), 0, ImageStore::Files).loaded());
        f.editDvd([&](ItemImages& row) { f.store.clear(row, 0, f.pending); });
        QVERIFY(f.data.saveCollectionFile(a));
        QCOMPARE(f.store.removeUnreferenced(a, ImageStore::referencedNames(f.data), f.toDelete), QStringList{shared});
        QVERIFY(!QFile::exists(f.file(shared)));
    }

    // A reference list that cannot be read might name anything: nothing is removed.
    void unreadableReferenceListKeepsEverything()
    {
        Fixture f;
        f.appendDvd();
        f.editDvd([&](ItemImages& row) { f.store.store(row, 0, picture(10, 10, Qt::red), ImageStore::Files, f.pending); });
        const QString name = f.dvd().fileName(0);
        QVERIFY(f.data.saveCollectionFile(f.collection("a.swl")));
        f.store.removeUnreferenced(f.collection("a.swl"), ImageStore::referencedNames(f.data), f.toDelete);
        // Far larger than any list the program writes: not read.
        QFile other(QDir(f.store.imagesDir()).filePath(QStringLiteral(".references/other.lst")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        QVERIFY(other.resize(64LL * 1024 * 1024));
        other.close();
        f.editDvd([&](ItemImages& row) { f.store.clear(row, 0, f.pending); });
        QVERIFY(f.data.saveCollectionFile(f.collection("a.swl")));
        QVERIFY(f.store.removeUnreferenced(f.collection("a.swl"), ImageStore::referencedNames(f.data), f.toDelete).isEmpty());
        QVERIFY(QFile::exists(f.file(name)));
    }

    void everyNewFileGetsAFreshName()
    {
        Fixture f;
        QSet<QString> names;
        for (int i = 0; i < 20; ++i) {
            const auto name = f.store.writeNewFile(picture(2, 2, Qt::black));
            QVERIFY(name);
            QVERIFY(ImageStore::isProgramName(*name));
            names.insert(*name);
        }
        QCOMPARE(names.size(), 20);
        QCOMPARE(QDir(f.store.imagesDir()).entryList(QDir::Files).size(), 20);
    }

    // Every way of making the temporary file gives the same files: whole, under fresh program names,
    // owner-only, with no temporary file left beside them.
    void batchWritesWholeFilesUnderFreshNames_data()
    {
        QTest::addColumn<ImageFileBatch::Temporary>("temporary");
        QTest::newRow("unnamed, linked by handle") << ImageFileBatch::Temporary::UnnamedLinkedByHandle;
        QTest::newRow("unnamed, linked through /proc") << ImageFileBatch::Temporary::UnnamedLinkedThroughProc;
        QTest::newRow("hidden, renamed") << ImageFileBatch::Temporary::Named;
    }

    void batchWritesWholeFilesUnderFreshNames()
    {
        QFETCH(ImageFileBatch::Temporary, temporary);
        Fixture f;
        ImageFileBatch batch(f.store.imagesDir(), temporary);
        QMap<QString, QByteArray> written;
        for (int i = 0; i < 12; ++i) {
            // Sizes from one byte to well past one write's usual size.
            QByteArray bytes(1 + i * i * 4000, '\0');
            for (qsizetype b = 0; b < bytes.size(); ++b)
                bytes[b] = static_cast<char>((b * 7 + i) & 0xff);
            const auto name = batch.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            QVERIFY(name);
            QVERIFY(ImageStore::isProgramName(*name));
            QVERIFY(!written.contains(*name));
            written.insert(*name, bytes);
        }
        QVERIFY(!batch.write({}));
        const QDir dir(f.store.imagesDir());
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), QStringList(written.keys()));
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            QFile file(dir.filePath(it.key()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), it.value());
            QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
        }
    }

    void batchIntoAFolderThatCannotBeMadeWritesNothing_data() { batchWritesWholeFilesUnderFreshNames_data(); }

    void batchIntoAFolderThatCannotBeMadeWritesNothing()
    {
        QFETCH(ImageFileBatch::Temporary, temporary);
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("Images"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ImageFileBatch batch(blocker, temporary);
        QVERIFY(!batch.write("\xFF\xD8\xFF\xD9"));
        QVERIFY(!batch.write("\xFF\xD8\xFF\xD9"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Images")});
        QVERIFY(QFileInfo(blocker).isFile());
    }

    void decodeLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("outcome");
        QTest::newRow("jpeg") << encoded(picture(16, 9, Qt::red), "jpg") << int(ImageDecoder::Outcome::Decoded);
        QTest::newRow("bmp") << encoded(picture(16, 9, Qt::red), "bmp") << int(ImageDecoder::Outcome::Decoded);
        QTest::newRow("empty") << QByteArray() << int(ImageDecoder::Outcome::Empty);
        QTest::newRow("text") << QByteArray("not a picture at all") << int(ImageDecoder::Outcome::NotAnImage);
        QTest::newRow("png header of 100000 x 100000")
            << pngHeaderClaiming(100000, 100000) << int(ImageDecoder::Outcome::TooLarge);
        // libpng refuses this one itself.
        QTest::newRow("png header of 2^31 x 1") << pngHeaderClaiming(0x7fffffffu, 1) << int(ImageDecoder::Outcome::NotAnImage);
        QTest::newRow("truncated png") << encoded(picture(16, 9, Qt::red), "png").left(40)
                                       << int(ImageDecoder::Outcome::NotAnImage);
        // A bitmap stored top-down claims a negative height: 2048 x 32768 pixels is still too many.
        QTest::newRow("top-down bmp of 2048 x -32768")
            << QByteArray::fromHex("424dffff2400000100df040000ff0800800100080080010018002700")
            << int(ImageDecoder::Outcome::TooLarge);
    }

    void decodeLimits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        const ImageDecoder::Result r = ImageDecoder::decode(bytes);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.image.isNull(), outcome != int(ImageDecoder::Outcome::Decoded));
    }

    void undecodableBlobIsAMissingImageWithAMessage()
    {
        Fixture f;
        f.appendDvd();
        f.editDvd([&](ItemImages& row) { row.setBlob(1, pngHeaderClaiming(100000, 100000).toStdString()); });
        const ImageStore::SlotImage got = f.store.read(f.dvd(), 1, ImageStore::Inside);
        QCOMPARE(got.status, ImageStore::SlotImage::Status::Unreadable);
        QVERIFY(got.message.contains(QLatin1String("'Back'")));
    }
};

QTEST_MAIN(ImageStoreTest)
#include "ImageStoreTest.moc"
