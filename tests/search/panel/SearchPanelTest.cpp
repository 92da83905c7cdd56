// The search window offscreen: searches started from the box with Enter, the history they leave in
// find.hst, the advanced sections and ticks, the controls during a walk, completion, closing.
#include "search/SearchTestCollection.h"

#include "program/IniFile.h"
#include "search/AdvancedSearch.h"
#include "search/SearchPanel.h"
#include "search/SearchResultView.h"
#include "widgets/MarkupLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace shelfwise;
using shelfwise::test::SearchTestCollection;

namespace {

// Records, at every keepResponsive() of a walk, whether the panel let the user start anything.
class WalkUi : public test::ScriptedUi {
public:
    // Set by a test to inspect the panel at each keepResponsive() call during a walk; when it is
    // empty, the calls do nothing.
    std::function<void()> onResponsive;
    void keepResponsive() override
    {
        if (onResponsive)
            onResponsive();
    }
};

// Members are built in declaration order: c must come before panel, because historyFile() reads
// c.dir.
struct Fixture {
    Fixture()
    {
        c.data.ttDVD.first();
        // Only the Genre list has entries, given unsorted, so a test can see how the panel orders
        // them. The entries must be supplied before fillSections() reads them.
        panel.setPickListTexts([](const QString& list) {
            return list == QLatin1String("Genre") ? QStringList{"Drama", "action", "Comedy"} : QStringList{};
        });
        panel.fillSections();
        // The controls are enabled as they are with a collection open; closingClearsAShownResult
        // later disables them to act out having no collection.
        panel.setControlsEnabled(true);
    }
    QString historyFile() const { return QDir(c.dir.path()).filePath(QStringLiteral("find.hst")); }
    template <typename T>
    T* child(const char* name) const { return panel.findChild<T*>(QLatin1String(name)); }
    // The box is cleared before the text is set, so no completion left by earlier typing stays
    // behind; Return then starts the search.
    void searchWithEnter(const QString& text)
    {
        QLineEdit* edit = child<QComboBox>("cbSearchFor")->lineEdit();
        edit->clear();
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Returns null when no section or entry has exactly that text.
    QTreeWidgetItem* entry(const QString& section, const QString& text) const
    {
        auto* tree = child<QTreeWidget>("slbSearchFor");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == section)
                for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                    if (tree->topLevelItem(i)->child(j)->text(0) == text)
                        return tree->topLevelItem(i)->child(j);
        return nullptr;
    }

    SearchTestCollection c;
    WalkUi ui;
    // The panel gets the fixture's WalkUi, so busy state and keepResponsive calls during a walk
    // are seen there.
    SearchPanel panel{c.data, ui, historyFile()};
};

} // namespace

class SearchPanelTest : public QObject {
    Q_OBJECT

private slots:
    void enterRunsABasicSearchAndShowsTheResult()
    {
        Fixture f;
        QVERIFY(f.c.ok);
        const int matrix = f.c.add({.title = "The Matrix"});
        f.c.add({.title = "Alien"});
        QSignalSpy shown(&f.panel, &SearchPanel::resultShown);
        // "MATRIX" finds "The Matrix" despite the case. After the walk, the status label and
        // progress bar are back to idle and 0.
        f.searchWithEnter(QStringLiteral("MATRIX"));
        QCOMPARE(shown.count(), 1);
        QVERIFY(SearchResultView::isShown(f.c.data));
        QCOMPARE(f.c.data.ttDVD.recordCount(), 1);
        QCOMPARE(DvdRow(f.c.data.ttDVD).dvdId(), matrix);
        QCOMPARE(f.child<QLabel>("lblSearchProgress")->text(), SearchPanel::idleText());
        QCOMPARE(f.child<QProgressBar>("pbSearch")->value(), 0);
    }

    void emptyTextIsRefusedWithItsMessage()
    {
        Fixture f;
        QSignalSpy shown(&f.panel, &SearchPanel::resultShown);
        // An empty text starts no search; the only effect is one information message.
        f.searchWithEnter(QString());
        QCOMPARE(shown.count(), 0);
        QCOMPARE(f.ui.texts(), QStringList{SearchPanel::emptyTextMessage()});
        QVERIFY(f.ui.messages.first().kind == MessageKind::Information);
    }

    void historyAfterThreeAndThirteenSearches_data()
    {
        QTest::addColumn<int>("searches");
        QTest::newRow("three") << 3;
        QTest::newRow("thirteen") << 13;
    }
    void historyAfterThreeAndThirteenSearches()
    {
        QFETCH(int, searches);
        Fixture f;
        f.c.add({.title = "Anything"});
        for (int i = 1; i <= searches; ++i)
            f.searchWithEnter(QStringLiteral("text %1").arg(i));
        const IniFile ini = IniFile::load(f.historyFile());
        // For 3 searches, first is 1: Item1 to Item3 hold text 1 to text 3 and the rest are empty,
        // while the "?" default would expose a missing key. For 13 searches, first is 13 − 11 = 2,
        // so Item1 holds text 2 and Item12 holds text 13.
        const int first = std::max(1, searches - 11);
        for (int n = 1; n <= 12; ++n) {
            const int searched = first + n - 1;
            const QString expected = searched <= searches ? QStringLiteral("text %1").arg(searched) : QString();
            QCOMPARE(ini.readString(QStringLiteral("Find"), QStringLiteral("Item%1").arg(n), QStringLiteral("?")),
                     expected);
        }
    }

    void theWalkTakesNoInputAndDisablesTheControls()
    {
        Fixture f;
        f.c.add({.title = "One"});
        f.c.add({.title = "Two"});
        QSignalSpy started(&f.panel, &SearchPanel::walkStarted);
        QSignalSpy finished(&f.panel, &SearchPanel::walkFinished);
        int calls = 0;
        // Inside the walk, walkStarted has fired but walkFinished has not, every input control is
        // disabled and the ui reports busy. With two DVDs, keepResponsive must run at least twice.
        f.ui.onResponsive = [&] {
            ++calls;
            QCOMPARE(started.count(), 1);
            QCOMPARE(finished.count(), 0);
            QVERIFY(!f.child<QPushButton>("sbFindNow")->isEnabled());
            QVERIFY(!f.child<QComboBox>("cbSearchFor")->isEnabled());
            QVERIFY(!f.child<QTreeWidget>("slbSearchFor")->isEnabled());
            QVERIFY(f.ui.isBusy());
        };
        f.searchWithEnter(QStringLiteral("o"));
        QVERIFY(calls >= 2);
        QCOMPARE(finished.count(), 1);
        QVERIFY(f.child<QPushButton>("sbFindNow")->isEnabled());
    }

    void advancedSectionsTicksAndReset()
    {
        Fixture f;
        auto* tree = f.child<QTreeWidget>("slbSearchFor");
        // There are sixteen sections, Genre first and Format last. "action" is listed before
        // "Comedy" and "Drama", which a plain code-unit sort would not do, so the entries are
        // sorted ignoring case. Sections start collapsed.
        QCOMPARE(tree->topLevelItemCount(), 16);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Genre"));
        QCOMPARE(tree->topLevelItem(15)->text(0), QStringLiteral("Format"));
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("action")); // sorted ascending
        QCOMPARE(tree->topLevelItem(15)->childCount(), 4);
        QVERIFY(!tree->topLevelItem(0)->isExpanded());

        // Under Only, the "Drama" tick finds "DRAMA" despite the case, but not "Drama|Action",
        // because of its extra piece.
        const int drama = f.c.add({.title = "D", .genre = "DRAMA"});
        f.c.add({.title = "DA", .genre = "Drama|Action"});
        f.entry(QStringLiteral("Genre"), QStringLiteral("Drama"))->setCheckState(0, Qt::Checked);
        f.child<QRadioButton>("rbAdvancedOnlySelected")->setChecked(true);
        f.panel.setMode(SearchPanel::Advanced);
        QCOMPARE(f.panel.advancedQuery().ticked(QStringLiteral("Genre")), QStringList{"Drama"});
        QTest::mouseClick(f.child<QPushButton>("sbFindNow"), Qt::LeftButton);
        QCOMPARE(f.c.data.ttDVD.recordCount(), 1);
        QCOMPARE(DvdRow(f.c.data.ttDVD).dvdId(), drama);

        // resetTicks() clears every tick. fillSections() rebuilds the entries, so a tick set just
        // before is lost as well.
        f.panel.resetTicks();
        QVERIFY(f.panel.advancedQuery().ticked(QStringLiteral("Genre")).isEmpty());
        f.entry(QStringLiteral("Format"), QStringLiteral("PAL"))->setCheckState(0, Qt::Checked);
        f.panel.fillSections();
        QVERIFY2(f.panel.advancedQuery().ticked(QStringLiteral("Format")).isEmpty(), "refilling loses the ticks");
    }

    void modeLinkSwitchesThePanels()
    {
        Fixture f;
        f.panel.show();
        auto* link = f.child<MarkupLabel>("lblSearchMode");
        QVERIFY(link->markup().contains(QStringLiteral("Switch to advanced mode")));
        QVERIFY(f.child<QWidget>("pnlFindBasic")->isVisible());
        // Clicking the "mode" anchor toggles the mode and its link text. show() is needed first,
        // so that isVisible reflects the panels. showForFind() always returns to Basic.
        emit link->anchorClicked(QStringLiteral("mode"));
        QCOMPARE(f.panel.mode(), SearchPanel::Advanced);
        QVERIFY(link->markup().contains(QStringLiteral("Switch to basic mode")));
        QVERIFY(f.child<QWidget>("pnlFindAdvanced")->isVisible());
        QVERIFY(!f.child<QWidget>("pnlFindBasic")->isVisible());
        f.panel.showForFind();
        QCOMPARE(f.panel.mode(), SearchPanel::Basic);
    }

    void typingCompletesFromTheFirstHistoryEntry()
    {
        Fixture f;
        f.c.add({.title = "x"});
        f.searchWithEnter(QStringLiteral("Matrix Reloaded"));
        f.searchWithEnter(QStringLiteral("Matrix"));
        QLineEdit* edit = f.child<QComboBox>("cbSearchFor")->lineEdit();
        edit->clear();
        // Typing "mAT" completes from "Matrix Reloaded", the first entry appended. The typed
        // letters stay as typed, and the completed part is selected so that further typing
        // replaces it.
        QTest::keyClicks(edit, QStringLiteral("mAT"));
        QCOMPARE(edit->text(), QStringLiteral("mATrix Reloaded"));
        QCOMPARE(edit->selectedText(), QStringLiteral("rix Reloaded"));
    }

    void closingClearsAShownResult()
    {
        Fixture f;
        f.c.add({.title = "A"});
        f.c.add({.title = "B"});
        f.searchWithEnter(QStringLiteral("a"));
        QVERIFY(SearchResultView::isShown(f.c.data));
        QSignalSpy cleared(&f.panel, &SearchPanel::resultCleared);
        QSignalSpy closed(&f.panel, &SearchPanel::closed);
        f.panel.show();
        // Closing while a result is shown clears it, emitting resultCleared once, and the DVD
        // cursor shows both rows again.
        f.panel.close();
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!SearchResultView::isShown(f.c.data));
        QCOMPARE(f.c.data.ttDVD.recordCount(), 2);

        // With no collection (Clear disabled) closing changes nothing.
        f.panel.setControlsEnabled(false);
        // With the controls disabled, closing again emits only closed; the count of resultCleared
        // stays at 1.
        f.panel.show();
        f.panel.close();
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(closed.count(), 2);
    }
};

QTEST_MAIN(SearchPanelTest)
#include "SearchPanelTest.moc"
