// The collection file type as the desktop sees it: the shipped shared-mime-info file (the test
// environment points XDG_DATA_DIRS at a folder holding only it) must recognise a collection by its
// .swl name and, once renamed, by the TomeDB tag at its start, and must not claim other files.
#include "storage/DBFileIO.h"

#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kCollectionType = QStringLiteral("application/x-shelfwise-collection");

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class CollectionMimeTypeTest : public QObject {
    Q_OBJECT

private slots:
    void theTypeIsKnown()
    {
        const QMimeType type = QMimeDatabase().mimeTypeForName(kCollectionType);
        QVERIFY2(type.isValid(), "shelfwise.xml was not found through XDG_DATA_DIRS");
        QCOMPARE(type.suffixes(), QStringList{QStringLiteral("swl")});
        QVERIFY(!type.comment().isEmpty());
    }

    void fileTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("realDatabase");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isCollection");

        const QByteArray text("Films to buy\nAlien\nHeat\n");
        QTest::newRow("collection named .swl") << "films.swl" << true << QByteArray() << true;
        QTest::newRow("collection renamed without ending") << "films" << true << QByteArray() << true;
        QTest::newRow("collection renamed .bak") << "films.bak" << true << QByteArray() << true;
        QTest::newRow("only the tag, no ending") << "tagged" << false << QByteArray("TomeDB\0" "2.0\0\0", 12)
                                                  << true;
        QTest::newRow("near-miss tag") << "near" << false << QByteArray("TomeDX\0" "2.0\0\0", 12) << false;
        QTest::newRow("tag without its NUL") << "nonul" << false << QByteArray("TomeDBX2.0\0\0", 12) << false;
        QTest::newRow("tag not at the start") << "later" << false << QByteArray(" TomeDB\0" "2.0\0", 12) << false;
        QTest::newRow("text file") << "notes.txt" << false << text << false;
        QTest::newRow("text without ending") << "notes" << false << text << false;
    }

    void fileTypes()
    {
        QFETCH(QString, name);
        QFETCH(bool, realDatabase);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isCollection);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        if (realDatabase)
            QVERIFY(tome::DBFileIO::create(QFile::encodeName(path).toStdString(), tome::MediumType::Disk, {}));
        else
            QVERIFY(writeFile(path, bytes));

        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        QCOMPARE(type.inherits(kCollectionType), isCollection);
        // The file's content alone, as a file manager sees a download without a name.
        if (realDatabase || isCollection) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QMimeDatabase().mimeTypeForData(&file).name() == kCollectionType, isCollection);
        }
    }
};

QTEST_GUILESS_MAIN(CollectionMimeTypeTest)
#include "CollectionMimeTypeTest.moc"
