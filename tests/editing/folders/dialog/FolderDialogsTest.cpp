// The folder and box set dialogs offscreen: captions, which controls show in each use, the exact
// texts OK answers with (through the scripted UI services), and where the focus goes.
#include "editing/dvd/DvdAdditionalPage.h"
#include "editing/dvd/DvdPurchasePage.h"
#include "editing/folders/BoxSetBuffer.h"
#include "editing/folders/BoxSetDialog.h"
#include "editing/folders/FolderDialog.h"
#include "editing/folders/FolderTestCollection.h"

#include "program/IniFile.h"
#include "widgets/MarkupLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace shelfwise;

namespace {

// Four null icons, one for each colour choice; the colour box still gets four entries (checked
// below), just with no picture on any of them.
std::array<QIcon, 4> noIcons() { return {}; }

} // namespace

class FolderDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Mode 0 stands for New and 1 for Edit, as mapped when the dialog is built. Each row pairs a
    // mode and the locking flag with the caption and help topic the dialog must show. Edit is only
    // tried with locking allowed.
    void folderCaptionsAndTheHiddenPasswordBox_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("lockAllowed");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("help");
        QTest::newRow("new, no locking") << 0 << false << "New Folder..." << "General_Folders_Add";
        QTest::newRow("new, locking") << 0 << true << "New Folder..." << "General_Folders_Add";
        QTest::newRow("edit") << 1 << true << "Edit Folder..." << "General_Folders_Edit";
    }
    void folderCaptionsAndTheHiddenPasswordBox()
    {
        QFETCH(int, mode);
        QFETCH(bool, lockAllowed);
        QFETCH(QString, caption);
        QFETCH(QString, help);
        test::ScriptedUi ui;
        // The data column holds an int, so it is turned into the dialog's mode here.
        FolderDialog d(mode == 0 ? FolderDialog::Mode::New : FolderDialog::Mode::Edit, ui, noIcons(), lockAllowed);
        QCOMPARE(d.windowTitle(), caption);
        // The password box is hidden exactly when locking is not allowed, whatever the mode, but
        // its text is set in every case.
        QCOMPARE(d.passwordBox()->isHidden(), !lockAllowed);
        QCOMPARE(d.passwordBox()->text(), QStringLiteral("Password protect this folder"));
        QCOMPARE(d.colourBox()->count(), 4);
        QCOMPARE(d.colourBox()->currentIndex(), 0);
        // Emitting linkActivated directly stands in for a click on the help link. ScriptedUi
        // records the topic instead of showing help, so helpTopics must hold exactly the one topic
        // for this mode.
        d.findChild<QLabel*>(QStringLiteral("lblHelp"))->linkActivated(QStringLiteral("help"));
        QCOMPARE(ui.helpTopics, QStringList(help));
    }

    // Edit shows the stored values; an unknown colour shows the first; a locked folder edited while
    // locking is not offered stays locked.
    void folderValuesRoundTrip()
    {
        test::ScriptedUi ui;
        FolderDialog d(FolderDialog::Mode::Edit, ui, noIcons(), false);
        // The values are name, locked and glyph. Glyph 7 lies past the four colour entries, so the
        // box falls back to index 0 and values() then reports glyph 0.
        d.setValues({QStringLiteral("Films"), true, 7});
        QCOMPARE(d.nameField()->text(), QStringLiteral("Films"));
        QCOMPARE(d.colourBox()->currentIndex(), 0);
        // The locked flag survives the round trip even though locking is not offered here (the
        // last constructor argument is false).
        const FolderRules::FolderValues v = d.values();
        QVERIFY(v.locked);
        QCOMPARE(v.glyph, 0);
        // The glyph in values() follows the colour box's current index: choosing entry 3 gives
        // glyph 3.
        d.colourBox()->setCurrentIndex(3);
        QCOMPARE(d.values().glyph, 3);
    }

    void anEmptyFolderNameIsRefusedAndNothingWritten()
    {
        test::ScriptedUi ui;
        FolderDialog d(FolderDialog::Mode::New, ui, noIcons(), false);
        int writes = 0;
        // The writer counts its calls and reports success (the comma expression increments, then
        // yields true). The count shows whether accept ever reached it.
        d.setWriter([&](const FolderRules::FolderValues&) { return ++writes, true; });
        // The name starts empty, so accept shows one Information message, never calls the writer
        // and leaves the dialog open.
        d.accept();
        QCOMPARE(ui.texts(), QStringList(QStringLiteral("You must enter a folder name.")));
        QCOMPARE(ui.messages[0].kind, MessageKind::Information);
        QCOMPARE(writes, 0);
        QVERIFY(d.result() != QDialog::Accepted);
        // The test expects a single space to pass the name check, so this second accept writes
        // once and closes the dialog as accepted.
        d.nameField()->setText(QStringLiteral(" "));
        d.accept();
        QCOMPARE(writes, 1);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void aFailedFolderWriteKeepsTheDialogOpen()
    {
        test::ScriptedUi ui;
        FolderDialog d(FolderDialog::Mode::New, ui, noIcons(), false);
        d.nameField()->setText(QStringLiteral("X"));
        // A writer reporting failure must stop accept from closing the dialog. No message is
        // asserted for this case.
        d.setWriter([](const FolderRules::FolderValues&) { return false; });
        d.accept();
        QVERIFY(d.result() != QDialog::Accepted);
    }

    // The DVD dialog's pages appear with the DVD-only parts hidden and the texts naming a box set.
    void theBoxSetDialogShowsOnlyWhatABoxSetHas()
    {
        // The collection supplies both the data and a ScriptedUi (c.ui) that the buffer and the
        // dialog share, so helpTopics can be read from c.ui later.
        test::FolderTestCollection c;
        BoxSetBuffer b(*c.data, c.ui, nullptr);
        // startNew puts the buffer into the new-box-set state, which gives the "New Box Set..."
        // caption. The 0 passed to the dialog is the same root value the wishlist test uses for My
        // Collection.
        b.startNew();
        BoxSetDialog d(b, c.ui, 0, noIcons());
        QCOMPARE(d.windowTitle(), QStringLiteral("New Box Set..."));
        QCOMPARE(d.pages()->currentIndex(), int(BoxSetDialog::General));
        QStringList tabs;
        // Only visible tabs are collected. The DVD-only tabs remain in the tab widget, so count()
        // alone would include them.
        for (int i = 0; i < d.pages()->count(); ++i) {
            if (d.pages()->isTabVisible(i))
                tabs << d.pages()->tabText(i);
        }
        QCOMPARE(tabs, QStringList({"General", "Images", "Additional", "Purchase"}));
        // A control passes if it is either not built at all or built but hidden.
        for (const char* gone : {"memoEasterEggs", "memoAwards", "cbMyReview", "tbReview", "cbOOP", "lbGenre",
                                 "cbRating", "lbStudio", "cbDistributor"}) {
            QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(gone));
            QVERIFY2(!w || w->isHidden(), gone);
        }
        // Only the existence of these controls is checked. The dialog is never shown in this test.
        for (const char* shown : {"txtName", "cmbBoxGlyphs", "txtSortName", "cbEdition", "cbCase", "lbRegion",
                                  "txtBarcode", "txtReleaseDate", "cbCountry", "memGeneralNotes", "lbURL", "txtIMDB",
                                  "memAdditionalNotes", "txtRRP", "cbSavePurchase"})
            QVERIFY2(d.findChild<QWidget*>(QString::fromLatin1(shown)), shown);
        auto* purchase = qobject_cast<DvdPurchasePage*>(d.page(BoxSetDialog::Purchase));
        QCOMPARE(purchase->saveBox()->text(), QStringLiteral("Save purchase information for this box set"));
        QStringList labels;
        // Collecting the text of every label on the purchase page shows the box-set wording is
        // present and the DVD wording is absent.
        for (QLabel* l : purchase->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("RRP of this box set")));
        QVERIFY(!labels.contains(QStringLiteral("RRP of this DVD")));
        d.findChild<QLabel*>(QStringLiteral("lblHelp"))->linkActivated(QStringLiteral("help"));
        QCOMPARE(c.ui.helpTopics, QStringList(QStringLiteral("General_Box_Overview")));
    }

    // Each dialog keeps its size and place in its own section of ui.ini: without the section it
    // opens as built; closing (Cancel too) writes Width, Height, Top and Left; the next opening
    // takes them; a size below what the layout needs is raised to it.
    void theDialogsKeepTheirPlaceInUiIni_data()
    {
        // The section name does double duty: it is the ini section checked and it selects which
        // dialog open() builds.
        QTest::addColumn<QString>("section");
        QTest::newRow("folder") << "FolderDialog";
        QTest::newRow("box set") << "BoxSetDialog";
    }
    void theDialogsKeepTheirPlaceInUiIni()
    {
        QFETCH(QString, section);
        test::FolderTestCollection c;
        BoxSetBuffer b(*c.data, c.ui, nullptr);
        b.startNew();
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("ui.ini"));
        // Another dialog's section is written first so the test can prove that saving this
        // dialog's section leaves other sections alone.
        IniFile other;
        other.writeInt(QStringLiteral("OtherDialog"), QStringLiteral("Width"), 999);
        QVERIFY(other.save(ini));
        // Each call builds a fresh dialog of the chosen kind that reads and writes the given ini
        // path. It returns a QDialog so both kinds go through the same checks.
        const auto open = [&](const QString& path) -> std::unique_ptr<QDialog> {
            std::unique_ptr<QDialog> d;
            if (section == QLatin1String("FolderDialog")) {
                auto f = std::make_unique<FolderDialog>(FolderDialog::Mode::New, c.ui, noIcons(), false);
                f->setUiIni(path);
                d = std::move(f);
            } else {
                auto box = std::make_unique<BoxSetDialog>(b, c.ui, 0, noIcons());
                box->setUiIni(path);
                d = std::move(box);
            }
            return d;
        };
        // The dialog opened with an empty path gives the baseline built size. The temporary is
        // destroyed at the end of the statement.
        const QSize built = open(QString())->size();
        // Adding 123 by 77 makes the stored size differ from the built one, so the next opening
        // proves it read the file.
        const QSize big = built + QSize(123, 77);
        {
            std::unique_ptr<QDialog> d = open(ini);
            // The file has no section for this dialog yet, so the dialog opens at the built size.
            QCOMPARE(d->size(), built);
            d->resize(big);
            d->move(37, 45);
            // reject, like Cancel, must still store the geometry. Leaving the block destroys the
            // dialog before the file is read back.
            d->reject();
        }
        IniFile saved = IniFile::load(ini);
        QCOMPARE(saved.readInt(section, QStringLiteral("Width"), 0), big.width());
        QCOMPARE(saved.readInt(section, QStringLiteral("Height"), 0), big.height());
        QCOMPARE(saved.readInt(section, QStringLiteral("Top"), 0), 45);
        QCOMPARE(saved.readInt(section, QStringLiteral("Left"), 0), 37);
        QCOMPARE(saved.readInt(QStringLiteral("OtherDialog"), QStringLiteral("Width"), 0), 999);
        {
            std::unique_ptr<QDialog> d = open(ini);
            QCOMPARE(d->size(), big);
            QCOMPARE(d->pos(), QPoint(37, 45));
        }
        // Storing 5 by 5, well below what the layout needs, checks that the next opening raises
        // the size to at least minimumSizeHint.
        saved.writeInt(section, QStringLiteral("Width"), 5);
        saved.writeInt(section, QStringLiteral("Height"), 5);
        QVERIFY(saved.save(ini));
        std::unique_ptr<QDialog> small = open(ini);
        QVERIFY(small->width() >= small->minimumSizeHint().width());
        QVERIFY(small->height() >= small->minimumSizeHint().height());
        QVERIFY(small->width() > 5 && small->height() > 5);
    }

    // OK's checks: an empty title (the General page), a bad IMDB number (the Additional page).
    void okShowsTheProblemOnItsPage()
    {
        test::FolderTestCollection c;
        BoxSetBuffer b(*c.data, c.ui, nullptr);
        b.startNew();
        BoxSetDialog d(b, c.ui, 0, noIcons());
        // Starting on the Purchase page proves that accept switches to the General page for the
        // title error.
        d.pages()->setCurrentIndex(BoxSetDialog::Purchase);
        d.accept();
        QCOMPARE(c.ui.texts(), QStringList(QStringLiteral("You must enter the title of this boxset.")));
        QCOMPARE(c.ui.messages[0].kind, MessageKind::Information);
        QCOMPARE(d.pages()->currentIndex(), int(BoxSetDialog::General));
        QVERIFY(d.result() != QDialog::Accepted);

        c.ui.messages.clear();
        // The test expects a title of only blanks to pass, so the next check is reached. "123" has
        // three digits, which fails the seven-digit rule, and the Additional page is brought
        // forward.
        d.findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("   "));
        d.findChild<QLineEdit*>(QStringLiteral("txtIMDB"))->setText(QStringLiteral("123"));
        d.accept();
        QCOMPARE(c.ui.texts(), QStringList(QStringLiteral("The IMDB number must be 7 digits.")));
        QCOMPARE(d.pages()->currentIndex(), int(BoxSetDialog::Additional));

        c.ui.messages.clear();
        // The test expects "0" to pass with no message, and then the dialog is accepted.
        d.findChild<QLineEdit*>(QStringLiteral("txtIMDB"))->setText(QStringLiteral("0"));
        d.accept();
        QVERIFY2(c.ui.messages.isEmpty(), qPrintable(c.ui.texts().join(QLatin1Char('\n'))));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // After a successful accept the buffer holds a positive folder id.
        QVERIFY(b.folderId() > 0);
    }

    // A folder of My Wishlist being converted shows only the RRP on the purchase page.
    void aWishlistFolderShowsNoPurchasePart_data()
    {
        // Root 0 is the My Collection row and -1 is the My Wishlist row. The same value goes to
        // the folder seed and to the dialog.
        QTest::addColumn<int>("root");
        QTest::addColumn<bool>("purchaseShown");
        QTest::newRow("My Collection") << 0 << true;
        QTest::newRow("My Wishlist") << -1 << false;
    }
    void aWishlistFolderShowsNoPurchasePart()
    {
        QFETCH(int, root);
        QFETCH(bool, purchaseShown);
        test::FolderTestCollection c;
        const int f = c.seedFolder(root, "Wanted", false, false, {}, false);
        BoxSetBuffer b(*c.data, c.ui, nullptr);
        // Conversion must start for the seeded folder. The dialog then shows the conversion
        // caption with the folder's name prefilled.
        QVERIFY(b.startFolderConversion(f));
        BoxSetDialog d(b, c.ui, root, noIcons());
        // isVisible is false for any widget in a window that is not shown, so the dialog is shown
        // here, unlike the tests above that only use isHidden.
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Convert Folder to Box Set..."));
        QCOMPARE(d.findChild<QLineEdit*>(QStringLiteral("txtName"))->text(), QStringLiteral("Wanted"));
        // Switching to the Purchase tab makes its children visible, so isVisible reflects only the
        // per-root hiding.
        d.pages()->setCurrentIndex(BoxSetDialog::Purchase);
        QCOMPARE(d.findChild<QCheckBox*>(QStringLiteral("cbSavePurchase"))->isVisible(), purchaseShown);
        QCOMPARE(d.findChild<QWidget*>(QStringLiteral("cbPurchaseStore"))->isVisible(), purchaseShown);
        QVERIFY(d.findChild<QWidget*>(QStringLiteral("txtRRP"))->isVisible());
    }
};

QTEST_MAIN(FolderDialogsTest)
#include "FolderDialogsTest.moc"
