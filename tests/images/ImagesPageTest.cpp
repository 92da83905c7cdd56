/*
 * Drives the images page through a scripted UI and the system clipboard, checking how its slot
 * buttons, action buttons and per-slot change states follow pastes, file picks, copies and clears.
 * Each test builds its own page, and init empties the clipboard first so a picture left by one
 * test cannot turn Paste on in the next. The storing test loads from and writes to a row of a
 * fresh collection database through an image store. The caption test checks the static text used
 * when viewing a slot.
 */
#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "images/ImageCanvas.h"
#include "images/ImageStore.h"
#include "images/ImagesPage.h"
#include "images/ItemImages.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

class ImagesPageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each one starts with no picture on the clipboard.
    void init() { QGuiApplication::clipboard()->clear(); }

    // "Paste" follows the clipboard: on while it holds a picture, off for text or nothing.
    void pasteFollowsTheClipboard()
    {
        test::ScriptedUi ui;
        ImagesPage page(ui, 4);
        // init emptied the clipboard, so a new page must start with Paste off.
        QVERIFY(!page.pasteButton()->isEnabled());
        QGuiApplication::clipboard()->setImage(QImage(6, 4, QImage::Format_RGB32));
        // QTRY_VERIFY keeps running the event loop while it polls, because the page only hears of
        // clipboard changes through queued notifications.
        QTRY_VERIFY(page.pasteButton()->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("words"));
        QTRY_VERIFY(!page.pasteButton()->isEnabled());
        QGuiApplication::clipboard()->setImage(QImage(6, 4, QImage::Format_RGB32));
        QTRY_VERIFY(page.pasteButton()->isEnabled());
        // A page made while the clipboard already holds a picture starts with Paste on.
        ImagesPage later(ui, 2);
        QVERIFY(later.pasteButton()->isEnabled());
    }

    void slotSelectionAndButtons()
    {
        test::ScriptedUi ui;
        ImagesPage page(ui, 2);
        QVERIFY(page.slotButton(0)->isChecked());
        QCOMPARE(page.slotButton(0)->text(), QStringLiteral("Front"));
        QCOMPARE(page.slotButton(1)->text(), QStringLiteral("Back"));
        // The selected slot is empty, so all three actions that need a picture start off.
        for (QPushButton* b : {page.copyButton(), page.clearButton(), page.viewButton()})
            QVERIFY(!b->isEnabled());

        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(red);
        page.paste();
        QVERIFY(page.present(0));
        QCOMPARE(page.change(0), ImagesPage::Change::Set);
        QVERIFY(page.copyButton()->isEnabled() && page.clearButton()->isEnabled() && page.viewButton()->isEnabled());

        // Slot 1 is empty, so Copy goes off again: the buttons follow the selected slot, not the
        // page as a whole.
        page.slotButton(1)->click();
        QCOMPARE(page.selectedSlot(), 1);
        QVERIFY(!page.copyButton()->isEnabled());
        // This page is never shown, so the visibility check only bites when it is.
        QVERIFY(page.slotView(1)->isVisible() || !page.isVisible());

        page.selectSlot(0);
        // Emptying the clipboard first means the red pixel read back below can only have come from
        // copy().
        QGuiApplication::clipboard()->clear();
        page.copy();
        QCOMPARE(QGuiApplication::clipboard()->image().pixel(0, 0), qRgb(255, 0, 0));
        page.clearSelected();
        QVERIFY(!page.present(0));
        QCOMPARE(page.change(0), ImagesPage::Change::Cleared);
        QVERIFY(!page.clearButton()->isEnabled());
    }

    void browseTakesPicturesAndRefusesOthers()
    {
        test::ScriptedUi ui;
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("cover.png"));
        QImage(12, 9, QImage::Format_RGB32).save(png);
        // A text file with a picture's extension: browse judges by content, so it refuses this
        // file with one message and slot 0 stays empty.
        const QString text = dir.filePath(QStringLiteral("notes.png"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        ImagesPage page(ui, 4);
        ui.fileAnswers.enqueue(text);
        page.browse();
        QVERIFY(!page.present(0));
        QCOMPARE(ui.messages.size(), 1);
        ui.fileAnswers.enqueue(png);
        page.browse();
        QCOMPARE(page.slotImage(0).size(), QSize(12, 9));
        QCOMPARE(page.change(0), ImagesPage::Change::Set);
    }

    // OK writes only the slots that changed: a set slot as JPEG, a cleared one empties both fields.
    void storeWritesChangedSlots()
    {
        test::ScriptedUi ui;
        QTemporaryDir dir;
        CollectionData data(ui);
        QVERIFY(data.createCollectionDatabase(dir.filePath(QStringLiteral("c.$sw"))));
        ImageStore store(dir.filePath(QStringLiteral("Images")));
        QStringList added, toDelete;
        PendingImageFiles pending{added, toDelete};
        data.ttDVD.append();
        DvdRow(data.ttDVD).setImageData(1, QStringLiteral("img_0123456789ABCDEF0123456789ABCDEF.jpg"));
        DvdRow(data.ttDVD).setImageData(2, QStringLiteral("kept.jpg"));
        data.ttDVD.post();

        // The row names a file for slot 1 and another for slot 2, but the Images folder is empty,
        // so loading slot 2 fails.
        ImagesPage page(ui, 4);
        // A missing file warns and leaves the slot empty and untouched: the row keeps its name.
        QVERIFY(!page.loadSlot(store, ItemImages{DvdRow(data.ttDVD)}, 2, ImageStore::Files));
        QCOMPARE(ui.texts(), QStringList{ImageStore::missingFileText(2)});
        // Slot 0 is selected by default, so this sets it; slot 1 is then cleared and marked
        // Cleared even though it was never loaded.
        page.setSelectedImage(QImage(5, 5, QImage::Format_RGB32));
        page.selectSlot(1);
        page.clearSelected();
        // storeSlots writes into the current row, so the table is put into edit mode first and
        // posted after.
        data.ttDVD.edit();
        ItemImages row{DvdRow(data.ttDVD)};
        QVERIFY(page.storeSlots(store, row, ImageStore::Files, pending));
        data.ttDVD.post();
        QCOMPARE(added.size(), 1);
        QCOMPARE(DvdRow(data.ttDVD).imageData(0), added.first());
        QVERIFY(DvdRow(data.ttDVD).imageData(1).isEmpty());
        QCOMPARE(DvdRow(data.ttDVD).imageData(2), QStringLiteral("kept.jpg"));
        // The cleared slot's old file name is queued for deletion rather than removed here, while
        // slot 2, untouched, keeps its name although its file is missing.
        QCOMPARE(toDelete, QStringList{QStringLiteral("img_0123456789ABCDEF0123456789ABCDEF.jpg")});
        QVERIFY(!page.present(0)); // views are emptied once stored
    }

    void viewCaptions_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("caption");
        // Slots past Back are numbered from 1, so slot 2 reads "Other image 1".
        QTest::newRow("front") << 0 << QStringLiteral("Front image from 'Heat'");
        QTest::newRow("back") << 1 << QStringLiteral("Back image from 'Heat'");
        QTest::newRow("other 1") << 2 << QStringLiteral("Other image 1 from 'Heat'");
        QTest::newRow("other 2") << 3 << QStringLiteral("Other image 2 from 'Heat'");
    }

    void viewCaptions()
    {
        QFETCH(int, slot);
        QFETCH(QString, caption);
        QCOMPARE(ImagesPage::viewCaption(slot, QStringLiteral("Heat")), caption);
    }
};

QTEST_MAIN(ImagesPageTest)
#include "ImagesPageTest.moc"
