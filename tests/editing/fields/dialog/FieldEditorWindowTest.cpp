// The field editor window offscreen: the lists and the buttons' rules with and without a
// collection, Add refusing a duplicate with the dialog kept open, Edit renaming the collection's
// values, and the convert dialog's OK enabled only with an entry chosen.
#include "editing/fields/FieldConvertDialog.h"
#include "editing/fields/FieldEditorWindow.h"
#include "editing/fields/FieldEntryDialog.h"

#include "collection/rows/DvdRow.h"
#include "editing/fields/FieldsTestCollection.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace shelfwise;
using shelfwise::test::FieldsTestCollection;

namespace {

// Buttons are found by object name, so these tests depend on names such as btnEdit and btnConvert.
QPushButton* button(QWidget& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }

// Collects the text of column 0 of each grid row, from top to bottom.
QStringList gridTexts(const QTableWidget& grid)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.item(r, 0)->text();
    return out;
}

// Types `text` into the entry dialog and presses OK; counts the times the dialog stayed open.
FieldEditorWindow::DialogRunner typing(QStringList texts, int* keptOpen)
{
    // Tries each text in turn. The first one the dialog accepts ends the run with true. Each
    // refused text leaves the dialog short of Accepted, bumps `keptOpen`, and moves on to the next
    // text. If every text is refused, the run returns false.
    return [texts, keptOpen](QDialog& d) mutable {
        auto& dialog = static_cast<FieldEntryDialog&>(d);
        for (const QString& text : texts) {
            dialog.textField()->setText(text);
            dialog.accept();
            if (dialog.result() == QDialog::Accepted)
                return true;
            ++*keptOpen;
        }
        return false;
    };
}

} // namespace

class FieldEditorWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FieldsTestCollection> c;

private slots:
    // Qt Test calls init before each test slot, so every slot starts with a new collection and an
    // empty scripted UI.
    void init() { c = std::make_unique<FieldsTestCollection>(); }

    // The window shows 13 lists and selects the first, Aspect Ratio, whose one entry fills the
    // grid. Edit and Delete need an entry in the grid, and Convert also needs a collection.
    void listsAndButtonsWithoutACollection()
    {
        FieldEditorRules rules(c->store, c->ui, nullptr);
        c->store.append("Aspect Ratio", "16:9");
        FieldEditorWindow window(rules, c->ui, false);
        QCOMPARE(window.lists()->count(), 13);
        QCOMPARE(window.lists()->item(0)->text(), QString("Aspect Ratio"));
        QCOMPARE(window.currentList(), QString("Aspect Ratio"));
        QCOMPARE(gridTexts(*window.grid()), QStringList("16:9"));
        QVERIFY(button(window, "btnEdit")->isEnabled());
        QVERIFY(button(window, "btnDelete")->isEnabled());
        QVERIFY(!button(window, "btnConvert")->isEnabled());   // no collection open
        window.lists()->setCurrentRow(window.lists()->count() - 1);   // Subtitles: empty
        QCOMPARE(window.grid()->rowCount(), 0);
        QVERIFY(!button(window, "btnEdit")->isEnabled());
        QVERIFY(!button(window, "btnDelete")->isEnabled());
    }

    // The third run types "drama", which is refused once with a message while the dialog stays
    // open, and then "Action", which is accepted. The grid sorts ignoring case and selects the
    // entry just added.
    void addRefusesADuplicateAndKeepsTheDialogOpen()
    {
        FieldEditorRules rules(c->store, c->ui, c->data.get());
        FieldEditorWindow window(rules, c->ui, true);
        window.lists()->setCurrentItem(window.lists()->findItems("Genre", Qt::MatchExactly).first());
        int keptOpen = 0;
        window.setDialogRunner(typing({"Drama"}, &keptOpen));
        window.addEntry();
        window.setDialogRunner(typing({"comedy"}, &keptOpen));
        window.addEntry();
        window.setDialogRunner(typing({"drama", "Action"}, &keptOpen));
        window.addEntry();
        QCOMPARE(keptOpen, 1);
        QCOMPARE(c->ui.texts(), QStringList("The 'Genre' list already contains an item called 'drama'."));
        QCOMPARE(gridTexts(*window.grid()), QStringList({"Action", "comedy", "Drama"}));
        QCOMPARE(window.grid()->item(window.grid()->currentRow(), 0)->text(), QString("Action"));   // the new entry
        QVERIFY(button(window, "btnConvert")->isEnabled());
    }

    // The queued Yes answers the collection question, so the DVD's global Genre column is
    // rewritten while its local column keeps "Action".
    void editRenamesTheValuesInTheCollection()
    {
        FieldEditorRules rules(c->store, c->ui, c->data.get());
        c->store.append("Genre", "Action");
        FieldsTestCollection::addRow(c->data->ttDVD, {{DvdRow::kGenre, "Action|Comedy"}, {DvdRow::kGenreLocal, "Action"}});
        FieldEditorWindow window(rules, c->ui, true);
        window.lists()->setCurrentItem(window.lists()->findItems("Genre", Qt::MatchExactly).first());
        c->ui.answers << MessageResult::Yes;
        int keptOpen = 0;
        window.setDialogRunner(typing({"Adventure"}, &keptOpen));
        window.editEntry();
        QCOMPARE(gridTexts(*window.grid()), QStringList("Adventure"));
        QCOMPARE(c->column(c->data->ttDVD, DvdRow::kGenre), QStringList("Adventure|Comedy"));
        QCOMPARE(c->column(c->data->ttDVD, DvdRow::kGenreLocal), QStringList("Action"));
    }

    // Convert is enabled because a collection is open. The window is built with false, so it
    // refuses before any dialog opens, showing the same message that canConvert(false) gives.
    void convertWithNothingInTheTreeSaysSo()
    {
        FieldEditorRules rules(c->store, c->ui, c->data.get());
        c->store.append("Case", "Snapper");
        FieldEditorWindow window(rules, c->ui, false);
        window.lists()->setCurrentItem(window.lists()->findItems("Case", Qt::MatchExactly).first());
        QVERIFY(button(window, "btnConvert")->isEnabled());
        int opened = 0;
        // The comma expression counts the opening and returns false.
        window.setDialogRunner([&](QDialog&) { return ++opened, false; });
        window.convertEntry();
        QCOMPARE(opened, 0);
        QCOMPARE(c->ui.texts(), QStringList("There is nothing to convert in this file."));
    }

    void convertOkNeedsAChosenEntry()
    {
        // The dialog is given the candidate ids and texts. OK stays disabled and chosenId is 0
        // until a row is chosen, and choosing row 0 gives id 1.
        FieldConvertDialog dialog("Snapper", "Case", {{1, "Keep Case"}, {2, "Snapper"}}, c->ui);
        QPushButton* ok = dialog.buttons()->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        QCOMPARE(dialog.chosenId(), 0);
        dialog.list()->setCurrentRow(0);
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.chosenId(), 1);
    }
};

// The .moc include is needed because the Q_OBJECT class is defined in this .cpp file, so its
// meta-object code has to be compiled here.
QTEST_MAIN(FieldEditorWindowTest)
#include "FieldEditorWindowTest.moc"
