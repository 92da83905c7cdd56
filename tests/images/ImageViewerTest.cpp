#include "images/ImageCanvas.h"
#include "images/ImageViewer.h"
#include "program/IniFile.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

QImage cover(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 120));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 20)
            image.setPixel(x, y, qRgb(250, 200, 40));
    return image;
}

} // namespace

class ImageViewerTest : public QObject {
    Q_OBJECT

private slots:
    // Fitted, the picture scales into the window keeping its proportions; unfitted it is 100 % and zooms.
    void fitAndZoom()
    {
        test::ScriptedUi ui;
        ImageViewer viewer(ui, QString());
        viewer.resize(500, 400);
        viewer.showPicture(cover(1000, 1400), QStringLiteral("Front image from 'Heat'"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(!viewer.fitted()); // the default
        QCOMPARE(viewer.canvas()->shownScale(), 1.0);
        QCOMPARE(viewer.canvas()->size(), QSize(1000, 1400));
        viewer.zoomIn();
        QCOMPARE(viewer.canvas()->size(), QSize(1250, 1750));
        QVERIFY(viewer.statusText().contains(QLatin1String("125 %")));
        viewer.zoomOut();
        viewer.zoomOut();
        QCOMPARE(viewer.canvas()->shownScale(), 0.8);

        viewer.fitBox()->click();
        QVERIFY(viewer.fitted());
        QTRY_VERIFY(viewer.canvas()->height() < 400);
        const QRect r = viewer.canvas()->pictureRect();
        QVERIFY(r.height() <= viewer.canvas()->height() && r.width() <= viewer.canvas()->width());
        QVERIFY(qAbs(double(r.width()) / r.height() - 1000.0 / 1400.0) < 0.02);
        QVERIFY(viewer.canvas()->shownScale() < 0.5);
        viewer.zoomIn(); // no zoom while fitted
        QVERIFY(viewer.canvas()->shownScale() < 0.5);
        QVERIFY(viewer.previousButton()->isHidden() && viewer.saveButton()->isHidden());
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Front image from 'Heat'"));

        if (!qEnvironmentVariableIsEmpty("SHELFWISE_SCREENSHOTS")) {
            QTest::qWait(300);
            viewer.grab().save(qEnvironmentVariable("SHELFWISE_SCREENSHOTS") + QStringLiteral("/image-viewer.png"));
        }
    }

    // The slots of an item: captions, Previous and Next at the ends, an empty slot.
    void slotsOfAnItem()
    {
        test::ScriptedUi ui;
        ImageViewer viewer(ui, QString());
        QList<int> loaded;
        auto loader = [&loaded](int slot) {
            loaded << slot;
            return slot == 4 ? QImage() : cover(10 * slot, 10);
        };
        viewer.showSlots(3, 4, cover(30, 10), loader);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("View Image - OTHER 1"));
        QVERIFY(loaded.isEmpty()); // the given picture is shown
        viewer.next();
        QCOMPARE(viewer.windowTitle(), QStringLiteral("View Image - OTHER 2 : No image has been specified"));
        QVERIFY(!viewer.saveButton()->isEnabled());
        QVERIFY(!viewer.nextButton()->isEnabled());
        QVERIFY(viewer.previousButton()->isEnabled());
        viewer.previous();
        viewer.previous();
        viewer.previous();
        QCOMPARE(viewer.windowTitle(), QStringLiteral("View Image - FRONT"));
        QVERIFY(!viewer.previousButton()->isEnabled());
        QVERIFY(viewer.saveButton()->isEnabled());
        QCOMPARE(viewer.canvas()->image().width(), 10);
        QCOMPARE(ui.maxBusyDepth, 1);

        // A box set: the back image has Next off; Previous goes to the front and turns itself off.
        viewer.showSlots(2, 2, QImage(), loader);
        QCOMPARE(viewer.windowTitle(), QStringLiteral("View Image - BACK"));
        QVERIFY(!viewer.nextButton()->isEnabled());
        viewer.previousButton()->click();
        QCOMPARE(viewer.slot(), 1);
        QVERIFY(!viewer.previousButton()->isEnabled());
    }

    void saveTargets_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << "/t/a.jpg" << "/t/a.jpg" << QByteArray("jpg");
        QTest::newRow("bitmap") << "/t/a.BMP" << "/t/a.bmp" << QByteArray("bmp");
        QTest::newRow("png") << "/t/a.png" << "/t/a.png" << QByteArray("png");
        QTest::newRow("no extension") << "/t/a" << "/t/a.jpg" << QByteArray("jpg");
        QTest::newRow("other extension") << "/t/a.gif" << "/t/a.jpg" << QByteArray("jpg");
    }

    void saveTargets()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        const auto [gotPath, gotFormat] = ImageViewer::saveTarget(chosen);
        QCOMPARE(gotPath, path);
        QCOMPARE(gotFormat, format);
    }

    void saveAsWritesACopyOrSaysWhy()
    {
        test::ScriptedUi ui;
        QTemporaryDir dir;
        ImageViewer viewer(ui, QString());
        viewer.showSlots(1, 4, cover(40, 30), [](int) { return QImage(); });
        ui.fileAnswers.enqueue(dir.filePath(QStringLiteral("copy.png")));
        viewer.saveAs();
        QCOMPARE(QImageReader(dir.filePath(QStringLiteral("copy.png"))).format(), QByteArray("png"));
        QVERIFY(ui.messages.isEmpty());
        ui.fileAnswers.enqueue(dir.filePath(QStringLiteral("no-such-folder/copy.jpg")));
        viewer.saveAs();
        QCOMPARE(ui.texts(), QStringList{ImageViewer::saveFailedText()});
        QCOMPARE(ui.messages.first().kind, MessageKind::Error);
        QCOMPARE(ui.busyDepth, 0);
    }

    // The window opens the next time with the size, place and fit it closed with.
    void layoutIsKept()
    {
        test::ScriptedUi ui;
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("ui.ini"));
        {
            ImageViewer viewer(ui, ini);
            viewer.resize(420, 310);
            viewer.move(33, 44);
            viewer.setFitted(true);
            viewer.accept();
        }
        const IniFile saved = IniFile::load(ini);
        QCOMPARE(saved.readInt(QStringLiteral("Dialogs"), QStringLiteral("ViewImgWidth"), 0), 420);
        QCOMPARE(saved.readInt(QStringLiteral("Dialogs"), QStringLiteral("ViewImgLeft"), 0), 33);
        QVERIFY(saved.readBool(QStringLiteral("Dialogs"), QStringLiteral("ViewImgStretch"), false));
        ImageViewer again(ui, ini);
        QCOMPARE(again.size(), QSize(420, 310));
        QCOMPARE(again.pos(), QPoint(33, 44));
        QVERIFY(again.fitted());
    }
};

QTEST_MAIN(ImageViewerTest)
#include "ImageViewerTest.moc"
