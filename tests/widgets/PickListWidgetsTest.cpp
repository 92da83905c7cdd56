// The pick-list controls over one entry model: each mark drawn with its font and colour (in the
// list and in the closed combo), the combo and the model kept on the same entry, "Create New..."
// handed to the owner, ticks through the check-list, case-insensitive type-ahead, and the two small
// dialogs' texts and answers.
#include "collection/picklists/PickListModel.h"
#include "support/ScriptedUi.h"
#include "widgets/FieldPromptDialog.h"
#include "widgets/MarkupLabel.h"
#include "widgets/PickListCheckList.h"
#include "widgets/PickListCombo.h"
#include "widgets/PickListDelegate.h"
#include "widgets/QuickFieldDialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace shelfwise;

namespace {

// Exposes the style option the delegate builds for an entry.
class OptionProbe : public PickListDelegate {
public:
    // Calls the protected initStyleOption so the test can read the font and palette the delegate
    // would paint with, without painting.
    QStyleOptionViewItem optionFor(const QModelIndex& index) const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option;
    }
};

const QStringList kGenres = {QStringLiteral("Action"), QStringLiteral("Comedy"), QStringLiteral("Drama")};

} // namespace

class PickListWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void marksAreDrawnWithTheirFontAndColour_data();
    void marksAreDrawnWithTheirFontAndColour();
    void comboFollowsTheModelBothWays();
    void createNewIsHandedToTheOwner();
    void checkListTicksGoToTheModel();
    void typeAheadIgnoresCase();
    void quickFieldDialogRefusesUntilTheTextPasses();
    void fieldPromptDialogAnswers();
    void screenshot();
};

void PickListWidgetsTest::marksAreDrawnWithTheirFontAndColour_data()
{
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QColor>("colour"); // invalid: the palette's own
    // The mark column is cast to PickMark. Marks 1 and 2 are tested on a newly added entry, 0 on a
    // genre, and 3 on row 0.
    QTest::newRow("global") << 0 << false << false << QColor();
    QTest::newRow("local") << 1 << false << false << QColor(Qt::red);
    QTest::newRow("new global") << 2 << true << true << QColor(0, 0, 0x80);
    QTest::newRow("fixed") << 3 << true << false << QColor();
}

void PickListWidgetsTest::marksAreDrawnWithTheirFontAndColour()
{
    QFETCH(int, mark);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QColor, colour);
    PickListModel model(QStringLiteral("Genre"), PickListKind::Combo);
    model.fill(kGenres);
    // Mark 0 uses the existing genre at row 1 and mark 3 uses the fixed row 0. Any other mark adds
    // "Added" with that mark and uses the row addEntry returns.
    const int row = mark == 0 ? 1 : mark == 3 ? 0 : model.addEntry(QStringLiteral("Added"), static_cast<PickMark>(mark));
    OptionProbe probe;
    const QStyleOptionViewItem option = probe.optionFor(model.index(row));
    QCOMPARE(option.font.bold(), bold);
    QCOMPARE(option.font.italic(), italic);
    // The colour a fresh option's palette gives, expected whenever the row's colour column is
    // invalid.
    const QColor plain = QStyleOptionViewItem().palette.color(QPalette::Text);
    QCOMPARE(option.palette.color(QPalette::Text), colour.isValid() ? colour : plain);
    // markColour returns an invalid QColor for marks drawn in the palette's own text colour.
    QCOMPARE(PickListDelegate::markColour(mark), colour);
}

void PickListWidgetsTest::comboFollowsTheModelBothWays()
{
    PickListModel model(QStringLiteral("Genre"), PickListKind::Combo);
    model.fill(kGenres);
    PickListCombo combo;
    combo.setPickList(&model);
    // Before anything is loaded, the combo shows row 0.
    QCOMPARE(combo.currentText(), QStringLiteral("<none>"));
    // Loading a value the list lacks adds it, and the combo moves to it.
    model.loadSingle(std::nullopt, QStringLiteral("Mine"), QStringLiteral("Genre"), {});
    QCOMPARE(combo.currentText(), QStringLiteral("Mine"));
    QCOMPARE(combo.count(), 5 + 1);
    // Choosing a combo row moves the model's current row, and save then returns that entry.
    combo.setCurrentIndex(2);
    QCOMPARE(model.currentRow(), 2);
    QCOMPARE(model.save().value, std::optional<QString>(QStringLiteral("Comedy")));
    model.fill({QStringLiteral("Other")});
    QCOMPARE(combo.currentText(), QStringLiteral("<none>"));
}

void PickListWidgetsTest::createNewIsHandedToTheOwner()
{
    PickListModel model(QStringLiteral("Genre"), PickListKind::Combo);
    model.fill(kGenres);
    PickListCombo combo;
    combo.setPickList(&model);
    QSignalSpy spy(&combo, &PickListCombo::createNewRequested);
    // Emitting activated directly stands in for a user choice. Row 4, just after the three genres,
    // is "Create New...".
    emit combo.activated(4);
    QCOMPARE(spy.count(), 1);
    // Both the combo and the model clear to -1, so "Create New..." never stays selected.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(model.currentRow(), -1);
    // An ordinary row does not ask the owner.
    emit combo.activated(2);
    QCOMPARE(spy.count(), 1);
}

void PickListWidgetsTest::checkListTicksGoToTheModel()
{
    PickListModel model(QStringLiteral("Genre"), PickListKind::CheckList);
    model.fill(kGenres);
    PickListCheckList list;
    list.setPickList(&model);
    // The list must be shown and exposed before visualRect and the mouse click land on real rows.
    list.resize(200, 150);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect rect = list.visualRect(model.index(1));
    // The tick box sits at the left of the row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
    QVERIFY(model.isChecked(1));
    list.setCurrentIndex(model.index(2));
    // Space toggles the tick of the current row, just as the click did.
    QTest::keyClick(&list, Qt::Key_Space);
    QVERIFY(model.isChecked(2));
    // save joins the ticked entries with '|' in row order.
    QCOMPARE(model.save().value, std::optional<QString>(QStringLiteral("Comedy|Drama")));
}

void PickListWidgetsTest::typeAheadIgnoresCase()
{
    PickListModel comboModel(QStringLiteral("Genre"), PickListKind::Combo);
    comboModel.fill(kGenres);
    PickListCombo combo;
    combo.setPickList(&comboModel);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));
    // A lower-case "d" still finds "Drama", and the model follows to row 3.
    QTest::keyClicks(&combo, QStringLiteral("d"));
    QCOMPARE(combo.currentText(), QStringLiteral("Drama"));
    QCOMPARE(comboModel.currentRow(), 3);

    PickListModel listModel(QStringLiteral("Genre"), PickListKind::CheckList);
    listModel.fill(kGenres);
    PickListCheckList list;
    list.setPickList(&listModel);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTest::keyClicks(&list, QStringLiteral("CO"));
    QCOMPARE(list.currentIndex().row(), 1);
}

void PickListWidgetsTest::quickFieldDialogRefusesUntilTheTextPasses()
{
    test::ScriptedUi ui;
    // The list holds the existing entries that a new text is checked against.
    QuickFieldDialog dialog(21, {QStringLiteral("Action"), QStringLiteral("Drama")}, ui);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Field"));
    QCOMPARE(dialog.header(), QStringLiteral("Create new Genre entry"));
    QVERIFY(dialog.localOnly());
    QVERIFY(!dialog.resetsComboOnCancel());
    auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtFieldName"));
    QVERIFY(text);
    // An empty text is refused with a message. "DRAMA" is then refused as a case-insensitive
    // duplicate of "Drama".
    dialog.accept();
    text->setText(QStringLiteral("DRAMA"));
    dialog.accept();
    // A refused accept does not close the dialog, so the result is still Rejected.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // ScriptedUi records each message in the order it was shown.
    QCOMPARE(ui.texts(), QStringList({"New field entry cannot be blank!",
                                      "The 'Genre' list already contains an item called 'DRAMA'."}));
    text->setText(QStringLiteral("Zombie"));
    dialog.findChild<QCheckBox*>(QStringLiteral("chkLocal"))->setChecked(false);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.text(), QStringLiteral("Zombie"));
    QVERIFY(!dialog.localOnly());
    // A successful accept adds no third message.
    QCOMPARE(ui.messages.size(), 2);

    QuickFieldDialog store(60, {}, ui);
    QCOMPARE(store.header(), QStringLiteral("Create new Store/Seller entry"));
    QVERIFY(store.resetsComboOnCancel());
}

void PickListWidgetsTest::fieldPromptDialogAnswers()
{
    test::ScriptedUi ui;
    // The R&B value goes through the markup text; the plain text must show it unchanged.
    const QString markup =
        PickListPrompts::missingValueText(QStringLiteral("Genre"), QStringLiteral("R&B"), PickListKind::Combo);
    FieldPromptDialog dialog(markup, ui);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Missing type..."));
    QCOMPARE(dialog.findChild<MarkupLabel*>(QStringLiteral("lblMessage"))->plainText(),
             QStringLiteral("The Genre type \"R&B\" was not found in the list. What would you like to do?"));
    // Global is the answer before any radio button is chosen.
    QCOMPARE(dialog.answer(), MissingValueAnswer::Global);
    dialog.findChild<QRadioButton*>(QStringLiteral("rbLocal"))->setChecked(true);
    QCOMPARE(dialog.answer(), MissingValueAnswer::Local);
    dialog.findChild<QRadioButton*>(QStringLiteral("rbDiscard"))->setChecked(true);
    QCOMPARE(dialog.answer(), MissingValueAnswer::Discard);
}

// Writes the combo's open list and closed face, one entry per mark, to PICKLIST_SCREENSHOT_DIR when
// that is set (a look by eye; nothing is compared).
void PickListWidgetsTest::screenshot()
{
    const QString dir = qEnvironmentVariable("PICKLIST_SCREENSHOT_DIR");
    if (dir.isEmpty())
        QSKIP("PICKLIST_SCREENSHOT_DIR not set");
    // Each call builds a fresh model with a new-global and a local entry added, owned by `parent`
    // so it is freed with it.
    const auto makeModel = [](QObject* parent) {
        auto* m = new PickListModel(QStringLiteral("Genre"), PickListKind::Combo, parent);
        m->fill(kGenres);
        m->addEntry(QStringLiteral("Zombie (new global)"), PickMark::NewGlobal);
        m->addEntry(QStringLiteral("Mine (local)"), PickMark::Local);
        return m;
    };
    QWidget faces;
    PickListCombo combo(&faces);
    PickListModel* model = makeModel(&faces);
    combo.setPickList(model);
    const int height = combo.sizeHint().height();
    // Tall enough for one combo per model row with 4-pixel gaps.
    faces.resize(240, model->rowCount() * (height + 4) + 4);
    // One closed combo per entry, each over its own model so each keeps its own selection.
    for (int row = 0; row < model->rowCount(); ++row) {
        auto* face = new PickListCombo(&faces);
        face->setPickList(makeModel(face));
        // Setting the model's row moves the combo that shows it.
        face->pickList()->setCurrentRow(row);
        face->setGeometry(10, 4 + row * (height + 4), 220, height);
    }
    combo.setGeometry(10, 4, 220, height);
    // The main combo sits under the first face and only supplies the popup, so it is lowered
    // behind the faces.
    combo.lower();
    faces.show();
    QVERIFY(QTest::qWaitForWindowExposed(&faces));
    QVERIFY(faces.grab().save(dir + QStringLiteral("/picklist-combo-faces.png")));
    combo.showPopup();
    // Gives the popup time to appear before its window is grabbed.
    QTest::qWait(200);
    // The popup list is a window of its own, so that window is grabbed rather than the combo.
    QVERIFY(combo.view()->window()->grab().save(dir + QStringLiteral("/picklist-combo-list.png")));
}

QTEST_MAIN(PickListWidgetsTest)
#include "PickListWidgetsTest.moc"
