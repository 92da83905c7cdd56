// The DVD dialog offscreen: which pages show in each mode, the disc buttons and the rules that
// enable controls, OK's checks opening the page of the problem, input refused at the control, and
// a DVD typed into the real dialog, written, saved, reopened and read back.
#include "editing/dvd/CastCrewPanel.h"
#include "editing/dvd/DvdAdditionalPage.h"
#include "editing/dvd/DvdBuffer.h"
#include "editing/dvd/DvdDialog.h"
#include "editing/dvd/DvdDiscsPage.h"
#include "editing/dvd/DvdGeneralPage.h"
#include "editing/dvd/DvdImageSlotsPage.h"
#include "editing/dvd/DvdPurchasePage.h"
#include "images/ImageStore.h"
#include "images/ImagesPage.h"
#include "images/ItemImages.h"

#include "collection/CollectionSettingsStore.h"
#include "editing/dvd/DvdTestCollection.h"
#include "online/AgreementDialog.h"
#include "online/LookupWindow.h"
#include "online/client/FakeTitleServer.h"

#include "widgets/MarkupLabel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace shelfwise;

namespace {

// Offscreen widget tests of the DVD edit dialog, driven through its real controls. Each test
// function gets a fresh test collection in init, builds a DvdBuffer with newBuffer (a new DVD) or
// loaded (an existing row in Edit or Copy mode), and wraps it in a DvdDialog with the shared
// cast/crew clipboard member. Controls are found by object name or through the page accessors,
// then clicked, typed into or set directly. Results are checked against the collection's tables
// and against the messages the test UI records. Confirmation prompts are answered by enqueueing
// replies on c->ui.answers before the click that raises them, and keepLocal resolves every
// missing-value prompt during a load by keeping the local value.
MissingValuePrompt keepLocal()
{
    return [](const QString&) { return MissingValueAnswer::Local; };
}

// Types each character as a key press carrying that text (keyClicks knows only Latin-1 keys).
void typeText(QWidget* w, const QString& text)
{
    // Qt::Key_A only fills the key-code slot of each event; the line edit inserts the event's
    // text, so every character arrives exactly as given, one press and release per QChar.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_A, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_A, QString(ch), Qt::NoModifier);
    }
}

} // namespace

// The fixture's state: the collection is rebuilt for every test function, and the clipboard
// outlives any single dialog within one test.
class DvdDialogTest : public QObject {
    Q_OBJECT

private:
    // Owned test collection, replaced in init and destroyed in cleanup.
    // typedDvdSurvivesSaveAndReopen swaps its data for a reopened collection midway, so later
    // buffers in that test read the reopened file.
    std::unique_ptr<test::DvdTestCollection> c;
    // Handed to every dialog a test builds; because it is a member, a dialog opened later sees
    // what an earlier one copied. init clears it, so no test starts with paste enabled.
    CastCrewList::Clipboard clipboard;

    // Buffer over the collection's data and test UI, started as a new DVD, which the dialog shows
    // with a single disc.
    std::unique_ptr<DvdBuffer> newBuffer()
    {
        auto b = std::make_unique<DvdBuffer>(*c->data, c->ui, nullptr);
        b->startNew();
        return b;
    }
    // Returns nullptr when load fails, so callers that go on to build a dialog need a non-null
    // buffer.
    std::unique_ptr<DvdBuffer> loaded(int id, DvdEditMode mode)
    {
        auto b = std::make_unique<DvdBuffer>(*c->data, c->ui, nullptr);
        if (!b->load(id, mode, keepLocal()))
            return nullptr;
        return b;
    }
    // Builds n seed discs: disc k is named "Disc k", carries index k-1 in its second field and one
    // cast entry "Role/Actor k". For example discs(2) yields "Disc 1" with "Role/Actor 1" and
    // "Disc 2" with "Role/Actor 2".
    static std::vector<test::SeedDisc> discs(int n)
    {
        std::vector<test::SeedDisc> out;
        for (int i = 0; i < n; ++i)
            out.push_back({QStringLiteral("Disc %1").arg(i + 1), i, {QStringLiteral("Role/Actor %1").arg(i + 1)}, {}});
        return out;
    }
    // Walks every one of the kMaxDiscs button slots and counts those visible relative to the page,
    // so the count is right even when the dialog was never shown on screen.
    static int visibleDiscButtons(DvdDiscsPage* page)
    {
        int n = 0;
        for (int i = 0; i < DvdBuffer::kMaxDiscs; ++i)
            n += page->discButton(i)->isVisibleTo(page) ? 1 : 0;
        return n;
    }
    // Writes the custom-data switch and both custom tab names through the settings store, checks
    // the write reported Written, then re-reads the settings. The tab names are set so that
    // pagesFollowModeAndSettings can compare the custom page's tab text.
    void setCustomData(bool on)
    {
        CollectionSettings s = c->data->settings();
        s.customData = on;
        s.generalTabName = QStringLiteral("My fields");
        s.discTabName = QStringLiteral("Disc fields");
        QCOMPARE(CollectionSettingsStore(*c->data).writeSettings(s), CollectionSettingsStore::SettingsWrite::Written);
        // Re-read so that settings() reflects the write before any dialog is built; a dialog made
        // afterwards reads the new value.
        c->data->readCollectionSettings();
    }

    // Same write-then-reread pattern as setCustomData, for the image save mode alone.
    void setImageSaveMode(int mode)
    {
        CollectionSettings s = c->data->settings();
        s.imageSaveMode = mode;
        QCOMPARE(CollectionSettingsStore(*c->data).writeSettings(s), CollectionSettingsStore::SettingsWrite::Written);
        c->data->readCollectionSettings();
    }
    // The main window's side of the images page: the store over the collection's Images/ folder
    // and its two lists of files.
    struct ImageFiles {
        // The store is rooted at the collection folder's Images subfolder.
        explicit ImageFiles(const QString& root) : store(QDir(root).filePath(QStringLiteral("Images"))) {}
        ImageStore store;
        // Names the images page reports as newly written; the page gets a reference to this list
        // through PendingImageFiles.
        QStringList added;
        // Names the images page schedules for removal; files listed here are expected to remain on
        // disk.
        QStringList toDelete;
        // Plain files in the Images folder sorted by name, so a test can compare against a list it
        // sorted itself.
        QStringList files() const { return QDir(store.imagesDir()).entryList(QDir::Files, QDir::Name); }
    };
    // Gives the page the store and references to the two lists, then installs it in the dialog.
    // Once installed, dialog.imagesPage() returns it and the lblImagesSlot label is no longer
    // found among the dialog's children.
    static DvdImageSlotsPage* addImagesPage(DvdDialog& dialog, ImageFiles& files, UiServices& ui)
    {
        auto* page = new DvdImageSlotsPage(ui, files.store, PendingImageFiles{files.added, files.toDelete});
        dialog.setImagesPage(page);
        return page;
    }
    // Puts `image` on the clipboard and pastes it into `slot` with the page's button.
    static bool pasteInto(DvdImageSlotsPage* page, int slot, const QImage& image)
    {
        QGuiApplication::clipboard()->setImage(image);
        page->images()->selectSlot(slot);
        // The paste button is only enabled once the page notices the clipboard holds an image, so
        // this polls with qWaitFor's default timeout and reports failure if it never enables.
        if (!QTest::qWaitFor([&] { return page->images()->pasteButton()->isEnabled(); }))
            return false;
        QTest::mouseClick(page->images()->pasteButton(), Qt::LeftButton);
        // Counts as a success only when the page records slot's change as Set.
        return page->images()->change(slot) == ImagesPage::Change::Set;
    }
    static QImage picture(QColor color)
    {
        // A 16 by 12 solid picture; tests probe its centre pixel (8, 6) and check the size
        // survives a store and read back.
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    // The stored DVD row's picture of `slot`, read back as the details display reads it.
    ImageStore::SlotImage storedImage(const ImageFiles& files, int id, int slot, int mode)
    {
        // locate moves the table's cursor onto the row; a default-constructed SlotImage is
        // returned when no row has that id.
        if (!c->data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)))
            return {};
        // Reads from the row the cursor now sits on, using the same store and the mode the caller
        // passes.
        return files.store.read(ItemImages(DvdRow(c->data->ttDVD)), slot, mode);
    }
    // The slot's stored image data string. In file mode the tests expect a program-made file name
    // here; in inside mode they expect it empty. An empty QString is also returned when the row is
    // missing.
    QString storedName(int id, int slot)
    {
        if (!c->data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)))
            return {};
        return DvdRow(c->data->ttDVD).imageData(static_cast<std::size_t>(slot));
    }
    // Seeds a DVD whose front picture is stored under `mode`; returns its id.
    int seedWithFront(ImageFiles& files, int mode, const QImage& image, QString* fileName = nullptr)
    {
        // The seeded DVD has one disc; only its front slot, slot 0, gets a picture.
        const int id = c->seedDvd(QStringLiteral("Pictured"), discs(1));
        tome::Table& dvd = c->data->ttDVD;
        if (!dvd.locate(DvdRow::kDvdId, tome::Value::integer(id)))
            return -1;
        // Local lists, so seeding never shows up in the ImageFiles lists a test checks afterwards;
        // the new name is handed out through fileName instead.
        QStringList added;
        QStringList toDelete;
        PendingImageFiles pending{added, toDelete};
        // The store writes into the row while it is in edit state, and post commits it; post runs
        // even when the store fails.
        dvd.edit();
        ItemImages row{DvdRow(dvd)};
        const bool stored = files.store.store(row, 0, image, mode, pending);
        dvd.post();
        // value(0) gives an empty string when nothing was added, which is what happens in inside
        // mode.
        if (fileName)
            *fileName = added.value(0);
        // Returns -1 if the store reported failure, so callers check the id before loading it.
        return stored ? id : -1;
    }

private slots:
    void init()
    {
        c = std::make_unique<test::DvdTestCollection>();
        clipboard.clear();
    }
    void cleanup() { c.reset(); }

    void pagesFollowModeAndSettings_data()
    {
        // Four rows: New with the custom page off and on, Edit with it on, Copy with it off. Copy
        // shares the Edit caption.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new, no custom data") << int(DvdEditMode::New) << false << QStringLiteral("New DVD...");
        QTest::newRow("new, custom data") << int(DvdEditMode::New) << true << QStringLiteral("New DVD...");
        QTest::newRow("edit") << int(DvdEditMode::Edit) << true << QStringLiteral("Edit DVD...");
        QTest::newRow("copy") << int(DvdEditMode::Copy) << false << QStringLiteral("Edit DVD...");
    }
    void pagesFollowModeAndSettings()
    {
        QFETCH(int, mode);
        QFETCH(bool, custom);
        QFETCH(QString, caption);
        setCustomData(custom);
        const int id = c->seedDvd(QStringLiteral("Seeded"), discs(2));
        // New mode gets a fresh buffer with one disc; the other modes load the seeded DVD, which
        // has two.
        auto b = mode == int(DvdEditMode::New) ? newBuffer() : loaded(id, DvdEditMode(mode));
        QVERIFY(b);
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        QCOMPARE(dialog.windowTitle(), caption);
        QTabWidget* tabs = dialog.pages();
        // Six tabs exist in every row; only the visibility of the custom page changes with the
        // setting.
        QCOMPARE(tabs->count(), 6);
        QCOMPARE(tabs->tabText(2), QStringLiteral("Images"));
        // The custom page is looked up through pageIndex(5) rather than by its raw tab position.
        QCOMPARE(tabs->isTabVisible(dialog.pageIndex(5)), custom);
        if (custom)
            QCOMPARE(tabs->tabText(dialog.pageIndex(5)), QStringLiteral("My fields"));
        QTabWidget* discTabs = dialog.discsPage()->subPages();
        // The discs page's fourth sub-tab follows the same custom-data setting as the custom page.
        QCOMPARE(discTabs->isTabVisible(3), custom);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(visibleDiscButtons(dialog.discsPage()), mode == int(DvdEditMode::New) ? 1 : 2);
        // With no images page installed, the dialog shows this placeholder label in its place.
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lblImagesSlot")));
    }

    void openOnDiscsShowsTheDiscsPage()
    {
        auto b = newBuffer();
        // The fifth constructor argument, true, makes the dialog open on the discs page instead of
        // the first one.
        DvdDialog dialog(*b, clipboard, c->ui, 0, true);
        QCOMPARE(dialog.pages()->currentIndex(), dialog.pageIndex(1));
    }

    void discButtonsAddCopyDeleteAndSwitch()
    {
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        DvdDiscsPage* page = dialog.discsPage();
        // With a single disc, delete is off.
        QVERIFY(!page->deleteButton()->isEnabled());
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtDiscName"));
        QCOMPARE(name->text(), QStringLiteral("Disc 1"));
        name->setText(QStringLiteral("Main feature"));
        // Copy adds disc 2 carrying the current disc's values and makes it current.
        QTest::mouseClick(page->copyButton(), Qt::LeftButton);
        QCOMPARE(visibleDiscButtons(page), 2);
        QVERIFY(page->discButton(1)->isChecked());
        QCOMPARE(name->text(), QStringLiteral("Main feature"));   // the copy shows, same name
        // Add creates disc 3 with a default name but leaves disc 2 current.
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QVERIFY(page->discButton(1)->isChecked());                // adding does not switch
        QTest::mouseClick(page->discButton(2), Qt::LeftButton);
        QCOMPARE(name->text(), QStringLiteral("Disc 3"));
        QVERIFY(!page->discButton(1)->isChecked());
        // Three buttons fit in one row; eight more adds make eleven and wrap onto a second row.
        QCOMPARE(page->buttonRows(), 1);
        for (int i = 0; i < 8; ++i)
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(visibleDiscButtons(page), 11);
        QCOMPARE(page->buttonRows(), 2);
        // Adding stops at twenty discs, where both add and copy are disabled.
        while (page->addButton()->isEnabled())
            QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(visibleDiscButtons(page), 20);
        QVERIFY(!page->copyButton()->isEnabled());
        // Delete asks first; No keeps the disc.
        c->ui.answers.enqueue(MessageResult::No);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        QCOMPARE(visibleDiscButtons(page), 20);
        QCOMPARE(c->ui.texts().last(), QStringLiteral("Are you sure you want to delete Disc 3?"));
        c->ui.answers.enqueue(MessageResult::Yes);
        QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
        // Dropping below twenty re-enables both add and copy.
        QCOMPARE(visibleDiscButtons(page), 19);
        QVERIFY(page->addButton()->isEnabled());
        QVERIFY(page->copyButton()->isEnabled());
        QCOMPARE(name->text(), QStringLiteral("Disc 4"));   // the disc that followed, at position 3
    }

    void discValuesOutsideTheListsAreKept()
    {
        // Values outside the dialog's choice lists are written straight into the stored disc row,
        // bypassing the dialog.
        const int id = c->seedDvd(QStringLiteral("Odd"), discs(1));
        QVERIFY(c->data->ttDisc.locate(DiscRow::kDvdId, tome::Value::integer(id)));
        c->data->ttDisc.edit();
        DiscRow(c->data->ttDisc).setFormat(QStringLiteral("SECAM"));
        DiscRow(c->data->ttDisc).setDiscLayers(QStringLiteral("Triple layer"));
        c->data->ttDisc.post();
        auto b = loaded(id, DvdEditMode::Edit);
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        // accept runs the same write as OK without a shown window; the checks below show those
        // values come back unchanged.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(c->data->ttDisc.locate(DiscRow::kDvdId, tome::Value::integer(id)));
        QCOMPARE(DiscRow(c->data->ttDisc).format(), QStringLiteral("SECAM"));
        QCOMPARE(DiscRow(c->data->ttDisc).discLayers(), QStringLiteral("Triple layer"));
    }

    void readOnlyDvdCannotBeWritten()
    {
        // Twenty-one discs is one more than the twenty buttons, and loading such a DVD makes it
        // read-only.
        const int id = c->seedDvd(QStringLiteral("Many"), discs(21));
        auto b = loaded(id, DvdEditMode::Edit);
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        // A read-only DVD cannot be written: OK is off, the banner shows readOnlyText for the disc
        // count, add and delete are off, and only twenty buttons are visible.
        QVERIFY(!dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
        auto* banner = dialog.findChild<QLabel*>(QStringLiteral("lblReadOnly"));
        QVERIFY(banner->isVisibleTo(&dialog));
        QCOMPARE(banner->text(), DvdBuffer::readOnlyText(21));
        QVERIFY(!dialog.discsPage()->addButton()->isEnabled());
        QVERIFY(!dialog.discsPage()->deleteButton()->isEnabled());
        QCOMPARE(visibleDiscButtons(dialog.discsPage()), 20);
    }

    void castButtonsFollowSelectionAndClipboard()
    {
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        CastCrewPanel* cast = dialog.discsPage()->castPanel();
        CastCrewPanel* crew = dialog.discsPage()->crewPanel();
        // The asker stands in for the quick cast/crew dialog and returns two entries every time it
        // is called.
        cast->setAsker([](QuickCastCrewDialog::Mode, int, const CastCrewEntry&) {
            return QList<CastCrewEntry>{{QStringLiteral("Good|Bad"), QStringLiteral("Clint")},
                                        {QStringLiteral("Ugly"), QStringLiteral("Eli")}};
        });
        // Copy needs a selection and paste needs a filled clipboard, and the clipboard was cleared
        // in init.
        QVERIFY(!cast->button(QStringLiteral("copy"))->isEnabled());
        QVERIFY(!cast->button(QStringLiteral("paste"))->isEnabled());
        QTest::mouseClick(cast->button(QStringLiteral("add")), Qt::LeftButton);
        QCOMPARE(cast->view()->topLevelItemCount(), 2);
        // After adding, no row is current, so edit stays off until one is picked.
        QVERIFY(!cast->button(QStringLiteral("edit"))->isEnabled());
        cast->view()->setCurrentItem(cast->view()->topLevelItem(0));
        QVERIFY(cast->button(QStringLiteral("edit"))->isEnabled());
        // The first row cannot move up but can move down; moving it keeps it selected at its new
        // position.
        QVERIFY(!cast->button(QStringLiteral("up"))->isEnabled());
        QVERIFY(cast->button(QStringLiteral("down"))->isEnabled());
        QTest::mouseClick(cast->button(QStringLiteral("down")), Qt::LeftButton);
        QCOMPARE(cast->view()->topLevelItem(1)->text(0), QStringLiteral("Good|Bad"));
        QVERIFY(cast->view()->topLevelItem(1)->isSelected());
        // Copy fills the shared clipboard, which enables paste on the crew panel as well.
        QTest::mouseClick(cast->button(QStringLiteral("copy")), Qt::LeftButton);
        QVERIFY(crew->button(QStringLiteral("paste"))->isEnabled());
        QTest::mouseClick(crew->button(QStringLiteral("paste")), Qt::LeftButton);
        QCOMPARE(crew->view()->topLevelItemCount(), 2);
        QCOMPARE(crew->view()->topLevelItem(1)->text(0), QStringLiteral("Good|Bad"));
        // The pasted row keeps both of its columns, the role and the name.
        QCOMPARE(crew->view()->topLevelItem(1)->text(1), QStringLiteral("Clint"));
        // A dialog opened later finds the clipboard filled.
        auto other = newBuffer();
        // The clipboard member outlives the first dialog, so a second dialog starts with paste on.
        DvdDialog later(*other, clipboard, c->ui, 0);
        QVERIFY(later.discsPage()->castPanel()->button(QStringLiteral("paste"))->isEnabled());
    }

    void enablingRules()
    {
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        auto* viewed = dialog.findChild<QSpinBox*>(QStringLiteral("txtDiscViewed"));
        auto* last = dialog.findChild<QDateEdit*>(QStringLiteral("dtpLastViewed"));
        // The last-viewed date is enabled only while the viewed count is above zero.
        QVERIFY(!last->isEnabled());
        viewed->setValue(2);
        QVERIFY(last->isEnabled());
        viewed->setValue(0);
        QVERIFY(!last->isEnabled());

        DvdPurchasePage* purchase = dialog.purchasePage();
        auto* notes = purchase->findChild<QWidget*>(QStringLiteral("memPurchaseNotes"));
        // The purchase notes follow the save box.
        QVERIFY(!notes->isEnabled());
        purchase->saveBox()->setChecked(true);
        QVERIFY(notes->isEnabled());
        // Multiple currencies are off in the test collection, so the currency picker stays hidden.
        QVERIFY(purchase->rrpCurrency()->isHidden());   // multiple currencies are off

        DvdAdditionalPage* additional = dialog.additionalPage();
        QVERIFY(!additional->reviewSlider()->isEnabled());
        additional->reviewBox()->setChecked(true);
        QVERIFY(additional->reviewSlider()->isEnabled());
        // A slider value of 15 shows as 7.5 / 10, so the slider counts in halves.
        additional->reviewSlider()->setValue(15);
        QCOMPARE(additional->reviewLabel()->markup(), QStringLiteral("<p align=\"center\">7.5 / 10"));

        int asked = 0;
        // The first Add Link call returns nullopt to stand in for cancelling; later calls return a
        // link typed without a scheme.
        additional->setLinkAsker([&asked](const QString& caption, const QString&) -> std::optional<QString> {
            ++asked;
            if (caption == QStringLiteral("Add Link") && asked == 1)
                return std::nullopt;   // cancelled
            return QStringLiteral("www.example.com");
        });
        QTest::mouseClick(additional->addLinkButton(), Qt::LeftButton);
        QCOMPARE(additional->linkList()->count(), 0);
        QTest::mouseClick(additional->addLinkButton(), Qt::LeftButton);
        QCOMPARE(additional->linkList()->count(), 1);
        QCOMPARE(additional->linkList()->item(0)->text(), QStringLiteral("http://www.example.com"));
        // Edit and delete need a current row; deleting asks first and takes the queued Yes.
        QVERIFY(!additional->editLinkButton()->isEnabled());
        additional->linkList()->setCurrentRow(0);
        QVERIFY(additional->editLinkButton()->isEnabled());
        QVERIFY(additional->deleteLinkButton()->isEnabled());
        c->ui.answers.enqueue(MessageResult::Yes);
        QTest::mouseClick(additional->deleteLinkButton(), Qt::LeftButton);
        QCOMPARE(additional->linkList()->count(), 0);
        QVERIFY(!additional->deleteLinkButton()->isEnabled());
    }

    void okShowsTheProblemsPage()
    {
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        // The dialog is shown and exposed so that focus can really move; focusWidget is checked
        // below.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        // A title of spaces alone counts as missing.
        title->setText(QStringLiteral("   "));
        // Starting from another page proves that OK switches to the page holding the problem.
        dialog.pages()->setCurrentIndex(dialog.pageIndex(4));
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // Only the first problem is reported and the dialog stays open.
        QCOMPARE(c->ui.texts(), QStringList(QStringLiteral("You must enter a title.")));
        QCOMPARE(dialog.pages()->currentIndex(), dialog.pageIndex(0));
        QCOMPARE(QApplication::focusWidget(), title);
        QVERIFY(dialog.isVisible());
        title->setText(QStringLiteral("Named"));
        auto* imdb = dialog.findChild<QLineEdit*>(QStringLiteral("txtIMDB"));
        // Five digits fails the seven-digit IMDB rule, which moves to that field's page and
        // focuses it.
        imdb->setText(QStringLiteral("12345"));
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(c->ui.texts().last(), QStringLiteral("The IMDB number must be 7 digits."));
        QCOMPARE(dialog.pages()->currentIndex(), dialog.pageIndex(3));
        QCOMPARE(QApplication::focusWidget(), imdb);
        // Neither failed OK wrote a DVD row.
        QCOMPARE(c->count(c->data->ttDVD), 0);
    }

    void inputTheFieldCannotHoldIsRefused()
    {
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        title->clear();
        typeText(title, QString(40, QChar(0x65E5)));   // three bytes each: 33 fit in 100
        QCOMPARE(title->text().size(), 33);
        auto* imdb = dialog.findChild<QLineEdit*>(QStringLiteral("txtIMDB"));
        imdb->clear();
        // The letter is refused and typing stops at seven digits: "12a345678" keeps "1234567".
        QTest::keyClicks(imdb, QStringLiteral("12a345678"));
        QCOMPARE(imdb->text(), QStringLiteral("1234567"));
        auto* runtime = dialog.findChild<QLineEdit*>(QStringLiteral("txtDiscTime"));
        runtime->clear();
        // The runtime field holds at most four characters, so "123456" keeps "1234".
        QTest::keyClicks(runtime, QStringLiteral("123456"));
        QCOMPARE(runtime->text(), QStringLiteral("1234"));
    }

    // Types a DVD into the real dialog, OKs it, saves the collection, reopens it and reads it back.
    // A picture pasted into the front slot is stored on OK in the collection's mode: as bytes in the
    // row, or as a new file in Images/ named by the store and listed as added. Editing replaces a
    // stored file: the old one is only scheduled for removal, never deleted here.
    void pastedPictureIsStoredOnOk_data()
    {
        // Two modes times new or edited DVD gives four rows.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("edit");
        QTest::newRow("inside, new DVD") << int(ImageStore::Inside) << false;
        QTest::newRow("inside, edited DVD") << int(ImageStore::Inside) << true;
        QTest::newRow("files, new DVD") << int(ImageStore::Files) << false;
        QTest::newRow("files, edited DVD") << int(ImageStore::Files) << true;
    }
    void pastedPictureIsStoredOnOk()
    {
        QFETCH(int, mode);
        QFETCH(bool, edit);
        setImageSaveMode(mode);
        ImageFiles files(c->dir.path());
        QString oldFile;
        // Edited rows start from a DVD with a blue front picture already stored, and remember its
        // file name; in inside mode that name is empty.
        const int seeded = edit ? seedWithFront(files, mode, picture(Qt::blue), &oldFile) : -1;
        QVERIFY(!edit || seeded >= 0);
        auto b = edit ? loaded(seeded, DvdEditMode::Edit) : newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        DvdImageSlotsPage* page = addImagesPage(dialog, files, c->ui);
        QCOMPARE(dialog.imagesPage(), page);
        // Installing the images page removes the placeholder label.
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("lblImagesSlot")));
        if (edit)
            QVERIFY(qBlue(page->images()->slotImage(0).pixel(8, 6)) > 200);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("With picture"));
        QVERIFY(pasteInto(page, 0, picture(Qt::red)));
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Prints any recorded messages on failure, so an unexpected error shows its text.
        QVERIFY2(c->ui.messages.isEmpty(), qPrintable(c->ui.texts().join(QLatin1Char('\n'))));

        // dvdId is read after OK, so in New mode it is the id the write assigned.
        const int id = b->dvdId();
        const ImageStore::SlotImage front = storedImage(files, id, 0, mode);
        QVERIFY(front.loaded());
        QCOMPARE(front.image.size(), QSize(16, 12));
        // The red paste replaced the earlier picture: the centre pixel is strongly red and weakly
        // blue.
        QVERIFY(qRed(front.image.pixel(8, 6)) > 200 && qBlue(front.image.pixel(8, 6)) < 60);
        // Nothing was pasted into the other slots, so every one of them reads back Empty.
        for (int slot = 1; slot < ItemImages::kDvdSlots; ++slot)
            QCOMPARE(storedImage(files, id, slot, mode).status, ImageStore::SlotImage::Status::Empty);
        // Inside mode keeps the bytes in the row: no name, no files and empty lists.
        if (mode == ImageStore::Inside) {
            QVERIFY(storedName(id, 0).isEmpty());
            QVERIFY(files.added.isEmpty());
            QVERIFY(files.files().isEmpty());
            QVERIFY(files.toDelete.isEmpty());
            return;
        }
        const QString name = storedName(id, 0);
        QVERIFY(ImageStore::isProgramName(name));
        QVERIFY(QFileInfo(files.store.filePath(name)).isFile());
        QCOMPARE(files.added, QStringList(name));
        // Only an edit replaces an earlier file, so toDelete holds the old name just then, and
        // that file is still on disk.
        QCOMPARE(files.toDelete, edit ? QStringList(oldFile) : QStringList());
        if (edit)
            QVERIFY(QFileInfo(files.store.filePath(oldFile)).isFile());
    }

    // A copy in file mode gets its own file for the picture it takes along: the source keeps its
    // file and name, nothing of the source is scheduled for removal.
    void copyGetsItsOwnImageFile()
    {
        // Copy mode in file storage: the source's stored picture must not be shared with the copy.
        setImageSaveMode(ImageStore::Files);
        ImageFiles files(c->dir.path());
        QString sourceFile;
        const int source = seedWithFront(files, ImageStore::Files, picture(Qt::green), &sourceFile);
        QVERIFY(source >= 0);
        auto b = loaded(source, DvdEditMode::Copy);
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        addImagesPage(dialog, files, c->ui);
        // accept writes the copy as a new row, so its id differs from the source's.
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const int copy = b->dvdId();
        QVERIFY(copy != source);
        const QString copyFile = storedName(copy, 0);
        QVERIFY(ImageStore::isProgramName(copyFile));
        // The copy's picture gets a newly made name, while the source's row keeps its own.
        QVERIFY(copyFile != sourceFile);
        QCOMPARE(storedName(source, 0), sourceFile);
        QVERIFY(storedImage(files, copy, 0, ImageStore::Files).loaded());
        QCOMPARE(files.added, QStringList(copyFile));
        QVERIFY(files.toDelete.isEmpty());
        QStringList both{sourceFile, copyFile};
        both.sort();
        // Both files exist side by side, compared as sorted name lists.
        QCOMPARE(files.files(), both);
    }

    // A write that fails at any step after the pictures were written undoes them: the files it made
    // are gone, nothing is listed, the picture stays on the page and the next OK stores it.
    void failedWriteDropsTheNewImageFiles()
    {
        setImageSaveMode(ImageStore::Files);
        ImageFiles files(c->dir.path());
        // The armable medium is armed with k before each accept and disarmed after, so each
        // attempt runs under a different setting.
        test::ArmedMedium& medium = c->armable();
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        DvdImageSlotsPage* page = addImagesPage(dialog, files, c->ui);
        dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Retry"));
        QVERIFY(pasteInto(page, 0, picture(Qt::red)));
        page->images()->selectSlot(2);
        // Slot 2 gets its picture directly rather than through the clipboard, giving the write two
        // files to make.
        page->images()->setSelectedImage(picture(Qt::yellow));
        int k = 1;
        for (;; ++k) {
            c->ui.messages.clear();
            medium.arm(k);
            dialog.accept();
            medium.disarm();
            // k rises until an accept succeeds; every failed attempt is checked first.
            if (dialog.result() == int(QDialog::Accepted))
                break;
            QCOMPARE(c->ui.messages.size(), 1);
            // Each failure shows exactly one message, beginning with the write-failed text for an
            // empty detail.
            QVERIFY(c->ui.messages[0].text.startsWith(DvdBuffer::writeFailedText(QString())));
            // After a failure the Images folder is empty and nothing is listed as added, yet slot
            // 0 still shows Set, so the next attempt stores it again.
            QVERIFY2(files.files().isEmpty(), qPrintable(QString::number(k)));
            QVERIFY(files.added.isEmpty());
            QCOMPARE(page->images()->change(0), ImagesPage::Change::Set);
            // Bounds the loop: a failing QVERIFY ends the test instead of retrying forever.
            QVERIFY(k < 200);
        }
        // At least the first armed attempt must have failed.
        QVERIFY(k > 1);
        QCOMPARE(files.added.size(), 2);
        QCOMPARE(files.files().size(), 2);
        // After success the two added names are those of slot 0 and then slot 2.
        QCOMPARE(storedName(b->dvdId(), 0), files.added[0]);
        QCOMPARE(storedName(b->dvdId(), 2), files.added[1]);
    }

    void typedDvdSurvivesSaveAndReopen()
    {
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        // Typed with key clicks so the text passes through the field's input rules.
        QTest::keyClicks(title, QStringLiteral("Typed title"));
        dialog.pages()->setCurrentIndex(dialog.pageIndex(1));
        DvdDiscsPage* page = dialog.discsPage();
        // Add creates disc 2 without switching, so its button is clicked to make it current.
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QTest::mouseClick(page->discButton(1), Qt::LeftButton);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtDiscName"));
        // Selecting first makes the typed name replace the default one.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Extras"));
        page->castPanel()->setAsker([](QuickCastCrewDialog::Mode, int, const CastCrewEntry&) {
            return QList<CastCrewEntry>{{QStringLiteral("Host"), QStringLiteral("Someone|Else")}};
        });
        QTest::mouseClick(page->castPanel()->button(QStringLiteral("add")), Qt::LeftButton);
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(c->ui.messages.isEmpty());
        const int id = b->dvdId();

        // Saved, closed and reopened from the test folder; c->data is replaced, so every read
        // below comes from the reopened file.
        const QString file = QDir(c->dir.path()).filePath(QStringLiteral("typed.swl"));
        QVERIFY(c->data->saveCollectionFile(file));
        QVERIFY(c->data->closeCollectionFile());
        c->data = std::make_unique<CollectionData>(c->ui);
        QVERIFY(c->data->openCollectionFile(file));
        // discsOf lists "index:name" and castOf lists "role/name"; a pipe inside a name survives
        // the round trip.
        QCOMPARE(c->discsOf(id), QStringList({QStringLiteral("0:Disc 1"), QStringLiteral("1:Extras")}));
        QCOMPARE(c->castOf(id, QStringLiteral("Extras")), QStringList(QStringLiteral("Host/Someone|Else")));
        QVERIFY(c->data->ttDVD.locate(DvdRow::kDvdId, tome::Value::integer(id)));
        QCOMPARE(DvdRow(c->data->ttDVD).title(), QStringLiteral("Typed title"));
        // The disc count of two is written to the DVD row.
        QCOMPARE(DvdRow(c->data->ttDVD).discNumber(), 2);
        QVERIFY(c->orphans().isEmpty());

        // Reopened in the dialog, the DVD shows what was typed.
        auto again = loaded(id, DvdEditMode::Edit);
        DvdDialog reopened(*again, clipboard, c->ui, 0);
        QCOMPARE(reopened.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->text(), QStringLiteral("Typed title"));
        QTest::mouseClick(reopened.discsPage()->discButton(1), Qt::LeftButton);
        QCOMPARE(reopened.discsPage()->castPanel()->view()->topLevelItem(0)->text(1), QStringLiteral("Someone|Else"));
    }

    // "&Find Online": the agreement first (declined: no lookup), then a lookup that is cancelled
    // (the dialog stays exactly as it was) or finished (the title lands in the pages, the discs
    // follow the result, and what was typed elsewhere stays), against a fake title service.
    void findOnline_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("finish");
        QTest::newRow("agreement declined") << false << false;
        QTest::newRow("lookup cancelled") << true << false;
        QTest::newRow("title taken") << true << true;
    }
    void findOnline()
    {
        QFETCH(bool, agree);
        QFETCH(bool, finish);
        test::FakeTitleServer server;
        // Two scripted replies, served in order: the search results, then the chosen title.
        server.script.enqueue(test::FakeTitleServer::say(test::FakeTitleServer::response(
            200, "1|1 match|4|Heat||1|0|0|0|0|0|2|0786936\r\n")));
        server.script.enqueue(test::FakeTitleServer::say(test::FakeTitleServer::response(
            200, "<dvd title=\"Heat\" barcode=\"0786936\" case=\"Snapper\"><description>Two+men</description>"
                 "<disc layers=\"DVD-9\"><cast name=\"Al+Pacino\" role=\"Vincent+Hanna\"/></disc></dvd>")));
        auto b = newBuffer();
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        QVERIFY(dialog.findOnlineButton()->isEnabled());
        QCOMPARE(dialog.findOnlineButton()->text(), QStringLiteral("&Find Online"));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"))->setText(QStringLiteral(" heat "));
        dialog.findChild<QLineEdit*>(QStringLiteral("txtDVDSortName"))->setText(QStringLiteral("typed sort"));
        // Agreement starts as not given; the agree callback records it.
        bool agreed = false;
        int lookups = 0;
        QString searched;
        OnlineLookupSetup setup;
        setup.service.base = server.base();
        setup.agreed = [&] { return agreed; };
        setup.agree = [&] { agreed = true; };
        // Ticks the box only in rows that agree, and returns the matching dialog result.
        setup.runAgreement = [&](AgreementDialog& d) {
            d.agreeBox()->setChecked(agree);
            return agree ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Counts lookups and records the search text. A cancelling row returns at once; a
        // finishing row clicks Go, Next and Next.
        setup.runLookup = [&](LookupWindow& w) {
            ++lookups;
            searched = w.searchText()->text();
            if (!finish)
                return int(QDialog::Rejected);
            w.show();
            QTest::mouseClick(w.goButton(), Qt::LeftButton);
            // Each QTRY macro is wrapped in an immediately called lambda because the macros return
            // nothing on failure, which cannot compile inside this lambda that returns int.
            [&] { QTRY_VERIFY(w.nextButton()->isEnabled()); }();
            QTest::mouseClick(w.nextButton(), Qt::LeftButton);
            [&] { QTRY_COMPARE(w.state(), LookupWindow::State::Review); }();
            QTest::mouseClick(w.nextButton(), Qt::LeftButton);
            return w.result();
        };
        dialog.setOnlineLookup(setup);
        // findOnline reports true only when a lookup finished; a declined agreement means no
        // lookup is run at all.
        QCOMPARE(dialog.findOnline(), finish);
        QCOMPARE(agreed, agree);
        QCOMPARE(lookups, agree ? 1 : 0);
        if (agree)
            QCOMPARE(searched, QStringLiteral("heat"));
        auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        QCOMPARE(title->text(), finish ? QStringLiteral("Heat") : QStringLiteral(" heat "));
        // Fields the result does not fill keep what was typed; a cancelled lookup changes nothing.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtDVDSortName"))->text(), QStringLiteral("typed sort"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtBarcode"))->text(),
                 finish ? QStringLiteral("0786936") : QString());
        QCOMPARE(visibleDiscButtons(dialog.discsPage()), finish ? 2 : 1);
        auto* caseBox = dialog.findChild<QComboBox*>(QStringLiteral("cbCase"));
        QCOMPARE(caseBox->currentText(), finish ? QStringLiteral("Snapper") : QStringLiteral("<none>"));
        QCOMPARE(dialog.discsPage()->castPanel()->view()->topLevelItemCount(), finish ? 1 : 0);
        QVERIFY(c->ui.messages.isEmpty());
        if (!finish)
            return;
        // OK writes what was taken.
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(c->discsOf(b->dvdId()).size(), 2);
        // The cast written to disc 1 reads with spaces where the reply had plus signs.
        QCOMPARE(c->castOf(b->dvdId(), QStringLiteral("Disc 1")), QStringList(QStringLiteral("Vincent Hanna/Al Pacino")));
    }

    void findOnlineIsOffForAReadOnlyDvd()
    {
        // Twenty-one discs makes the loaded DVD read-only, as readOnly confirms.
        const int id = c->seedDvd(QStringLiteral("Too many"), discs(21));
        auto b = loaded(id, DvdEditMode::Edit);
        QVERIFY(b && b->readOnly());
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        // The button is off and calling findOnline directly still returns false.
        QVERIFY(!dialog.findOnlineButton()->isEnabled());
        QVERIFY(!dialog.findOnline());
    }

    // With SHELFWISE_SCREENSHOT_DIR set, writes a picture of every page of a seeded DVD there.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("SHELFWISE_SCREENSHOT_DIR");
        // Skipped unless a directory is named, so normal runs write no files.
        if (dir.isEmpty())
            QSKIP("SHELFWISE_SCREENSHOT_DIR not set");
        setCustomData(true);
        const int id = c->seedDvd(QStringLiteral("The Matrix"), discs(12));
        auto b = loaded(id, DvdEditMode::Edit);
        DvdDialog dialog(*b, clipboard, c->ui, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (int page = 0; page < dialog.pages()->count(); ++page) {
            dialog.pages()->setCurrentIndex(page);
            QVERIFY(dialog.grab().save(QStringLiteral("%1/dvd-page-%2.png").arg(dir).arg(page)));
        }
        dialog.pages()->setCurrentIndex(dialog.pageIndex(1));
        // The discs page's sub-page 2 is grabbed separately, under the cast file name.
        dialog.discsPage()->subPages()->setCurrentIndex(2);
        QVERIFY(dialog.grab().save(dir + QStringLiteral("/dvd-page-1-cast.png")));
    }
};

// QTEST_MAIN supplies main and the application object the widgets need; the .moc include compiles
// the meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(DvdDialogTest)
#include "DvdDialogTest.moc"
