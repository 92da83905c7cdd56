// The image tables: GLYPH_ID to picture per kind, locked folders, disc layers, the colour menus,
// and a picture behind every index in use.
#include "tree/TreeImages.h"

#include <QFile>
#include <QtTest>

namespace shelfwise {
namespace {

// Each data function feeds its rows to the test slot with the same stem, and the slots compare
// TreeImages' static lookups against fixed picture indices.
class TreeImagesTest : public QObject {
    Q_OBJECT

private slots:
    void glyphs_data()
    {
        QTest::addColumn<int>("glyph");
        QTest::addColumn<int>("dvd");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("folder");
        // Glyphs -1 and 0 give the plain pictures (DVD 0, box set 5, folder 2), and so does any
        // glyph outside 1 to 3. Glyphs 1 to 3 pick the coloured ones.
        QTest::newRow("-1") << -1 << 0 << 5 << 2;
        QTest::newRow("0") << 0 << 0 << 5 << 2;
        QTest::newRow("1") << 1 << 10 << 13 << 16;
        QTest::newRow("2") << 2 << 11 << 14 << 18;
        QTest::newRow("3") << 3 << 12 << 15 << 20;
        QTest::newRow("out of range") << 7 << 0 << 5 << 2;
        QTest::newRow("negative") << -5 << 0 << 5 << 2;
    }

    void glyphs()
    {
        QFETCH(int, glyph);
        QFETCH(int, dvd);
        QFETCH(int, box);
        QFETCH(int, folder);
        QCOMPARE(TreeImages::dvdImage(glyph), dvd);
        QCOMPARE(TreeImages::boxImage(glyph), box);
        QCOMPARE(TreeImages::folderImage(glyph, false), folder);
        // In every row a locked folder's picture is the index right after the unlocked one, so
        // glyph 2 gives 18 unlocked and 19 locked.
        QCOMPARE(TreeImages::folderImage(glyph, true), folder + 1);
    }

    void discs_data()
    {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<int>("image");
        QTest::newRow("DVD-5") << "DVD-5 (SS/SL)" << 1;
        QTest::newRow("DVD-10") << "DVD-10 (DS/SL)" << 1;
        QTest::newRow("DVD-9") << "DVD-9 (SS/DL)" << 22;
        QTest::newRow("DVD-18") << "DVD-18 (DS/DL)" << 22;
        QTest::newRow("DVD-14") << "DVD-14 (DS/DLSL)" << 23;
        // Only the exact layer strings of the dual-layer types change the picture. Any other text,
        // the empty string and a lowercase spelling all give 1.
        QTest::newRow("other") << "Blu-ray" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("case differs") << "dvd-9 (ss/dl)" << 1;
    }

    void discs()
    {
        QFETCH(QString, layers);
        QFETCH(int, image);
        QCOMPARE(TreeImages::discImage(layers), image);
    }

    void colourMenus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("glyphs");   // Blue, Green, Red, Yellow
        QTest::addColumn<QList<int>>("images");
        // The colours always come in the order Blue, Green, Red, Yellow, but the glyph each colour
        // stores differs per kind. The glyph -1 pairs with that kind's plain picture.
        QTest::newRow("DVD") << "DVD" << QList<int>{1, -1, 2, 3} << QList<int>{10, 0, 11, 12};
        QTest::newRow("BOX") << "BOX" << QList<int>{-1, 1, 2, 3} << QList<int>{5, 13, 14, 15};
        QTest::newRow("FOLDER") << "FOLDER" << QList<int>{2, 3, 1, -1} << QList<int>{18, 20, 16, 2};
    }

    void colourMenus()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, glyphs);
        QFETCH(QList<int>, images);
        // The result of kindFromName is dereferenced without a check, so each of the three names
        // must yield a kind.
        const auto menu = TreeImages::colourMenu(*TreeNodeData::kindFromName(kind));
        const QStringList captions{"Blue", "Green", "Red", "Yellow"};
        for (int i = 0; i < 4; ++i) {
            const ColourMenuEntry& e = menu[static_cast<std::size_t>(i)];
            QCOMPARE(e.caption, captions[i]);
            QCOMPARE(e.glyphId, glyphs[i]);
            QCOMPARE(e.imageIndex, images[i]);
        }
    }

    void everyIndexInUseHasAPicture()
    {
        // Any index not listed here, such as 6, 8 or 9, must have an empty resource path. Every
        // listed index must have a path whose file exists.
        const QList<int> used{0, 1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
        for (int i = 0; i < TreeImages::kImageCount; ++i) {
            const QString path = TreeImages::resourcePath(i);
            QCOMPARE(!path.isEmpty(), used.contains(i));
            if (!path.isEmpty())
                QVERIFY2(QFile::exists(path), qPrintable(path));
        }
    }
};

} // namespace
} // namespace shelfwise

// Runs the slots under a core application, with no GUI application object.
QTEST_GUILESS_MAIN(shelfwise::TreeImagesTest)
#include "TreeImagesTest.moc"
