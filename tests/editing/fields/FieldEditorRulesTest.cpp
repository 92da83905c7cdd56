// The field editor's commands without its window: duplicates, rename and merge, delete and convert
// with their questions, with and without an open collection.
#include "editing/fields/FieldEditorRules.h"

#include "FieldsTestCollection.h"
#include "collection/rows/DvdRow.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::FieldsTestCollection;

// Each test gets a fresh collection, with its own pick-list store and scripted UI, and
// FieldEditorRules built over all three; `changed` counts the collection-changed notifications the
// rules send.
class FieldEditorRulesTest : public ::testing::Test {
protected:
    // Appends straight to the store, not through the rules, so no duplicate check runs and no
    // question is asked; a failed append is recorded and gives 0.
    int add(const QString& list, const QString& text)
    {
        const std::optional<int> id = c.store.append(list, text);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    // Reads through the rules rather than the store, so tests see the entries in the order the
    // rules give them.
    QStringList texts(const QString& list)
    {
        QStringList out;
        for (const auto& e : rules.entries(list))
            out << e.text;
        return out;
    }
    // Reads the Genre column of every DVD row in table order, whatever filter the shared cursor
    // has.
    QStringList genres() { return c.column(c.data->ttDVD, DvdRow::kGenre); }

    FieldsTestCollection c;
    int changed = 0;
    // The rules are built in an immediately invoked lambda so the notification counter is hooked
    // up before any test body runs. This works only because `c` and `changed` are declared above
    // `rules` and so are constructed first.
    FieldEditorRules rules = [this] {
        FieldEditorRules r(c.store, c.ui, c.data.get());
        r.setCollectionChanged([this] { ++changed; });
        return r;
    }();
};

// The entries come back sorted, not in the order they were added (drama, Action, comedy).
TEST_F(FieldEditorRulesTest, EntriesAreSortedIgnoringCase)
{
    add("Genre", "drama");
    add("Genre", "Action");
    add("Genre", "comedy");
    EXPECT_EQ(texts("Genre"), QStringList({"Action", "comedy", "drama"}));
}

// The duplicate check is made per list and ignores case. A refusal shows one message and leaves
// the list as it was, while the same text is still accepted in Studio.
TEST_F(FieldEditorRulesTest, AddingATextTheListHoldsIgnoringCaseIsRefused)
{
    add("Genre", "Drama");
    EXPECT_FALSE(rules.add("Genre", "drama"));
    EXPECT_EQ(c.ui.texts(), QStringList("The 'Genre' list already contains an item called 'drama'."));
    EXPECT_TRUE(rules.add("Studio", "drama"));   // another list
    EXPECT_EQ(texts("Genre"), QStringList("Drama"));
}

// A new text that differs only in letter case matches the entry itself, so it is not refused as a
// duplicate. Answering No to the collection question still renames the entry.
TEST_F(FieldEditorRulesTest, RenamingOnlyTheLetterCaseIsAllowed)
{
    const int id = add("Genre", "Drama");
    c.ui.answers << MessageResult::No;   // leave the collection alone
    EXPECT_EQ(rules.edit("Genre", id, "drama").result, FieldEditorRules::EditResult::Changed);
    EXPECT_EQ(texts("Genre"), QStringList("drama"));
}

// The rename asks one question about the collection. Cancel changes nothing, No renames only the
// pick-list entry, and Yes also rewrites the global Genre column and sends one notification. The
// local column keeps "Action" in every case.
TEST_F(FieldEditorRulesTest, RenameAsksAboutTheCollectionAndEachAnswerDoesItsPart)
{
    struct Case {
        MessageResult answer;
        FieldEditorRules::EditResult result;
        QString entry;
        QString genre;
        int changed;
    };
    for (const Case& k : {Case{MessageResult::Cancel, FieldEditorRules::EditResult::Cancelled, "Action", "Action|Comedy", 0},
                          Case{MessageResult::No, FieldEditorRules::EditResult::Changed, "Adventure", "Action|Comedy", 0},
                          Case{MessageResult::Yes, FieldEditorRules::EditResult::Changed, "Adventure", "Adventure|Comedy", 1}}) {
        // Each case builds its own collection and rules, because every case changes the store and
        // the rows, and the fixture's `c` would carry those changes into the next case.
        FieldsTestCollection fresh;
        FieldEditorRules r(fresh.store, fresh.ui, fresh.data.get());
        int marks = 0;
        r.setCollectionChanged([&] { ++marks; });
        const int id = fresh.store.append("Genre", "Action").value();
        FieldsTestCollection::addRow(fresh.data->ttDVD, {{DvdRow::kGenre, "Action|Comedy"}, {DvdRow::kGenreLocal, "Action"}});
        fresh.ui.answers << k.answer;
        EXPECT_EQ(r.edit("Genre", id, "Adventure").result, k.result);
        EXPECT_EQ(fresh.ui.texts(), QStringList("Do you want to automatically convert any DVDs or box sets that have "
                                                "'Action' selected as a 'Genre' type?"));
        EXPECT_EQ(fresh.store.texts("Genre"), QStringList(k.entry));
        EXPECT_EQ(fresh.column(fresh.data->ttDVD, DvdRow::kGenre), QStringList(k.genre));
        EXPECT_EQ(fresh.column(fresh.data->ttDVD, DvdRow::kGenreLocal), QStringList("Action"));
        EXPECT_EQ(marks, k.changed);
    }
}

// "adventure" matches the existing "Adventure" when case is ignored, so the rename becomes an
// offer to merge. Refusing leaves the dialog's state untouched. Accepting drops the renamed entry
// and reports the surviving entry's id in selectId. The rows take the existing entry's spelling:
// "Action|Adventure" becomes "Adventure", and "Action|Drama" becomes "Adventure|Drama".
TEST_F(FieldEditorRulesTest, RenamingOntoAnotherEntryOffersToMergeThem)
{
    const int action = add("Genre", "Action");
    const int adventure = add("Genre", "Adventure");
    FieldsTestCollection::addRow(c.data->ttDVD, {{DvdRow::kGenre, "Action|Adventure"}});
    FieldsTestCollection::addRow(c.data->ttDVD, {{DvdRow::kGenre, "Action|Drama"}});

    c.ui.answers << MessageResult::No;   // no merge: the dialog stays open
    EXPECT_EQ(rules.edit("Genre", action, "adventure").result, FieldEditorRules::EditResult::Refused);
    EXPECT_EQ(c.ui.texts().last(), "The 'Genre' list already contains an item called 'Adventure'.\r\n\r\n"
                                   "Do you want to merge 'Action' into it?");
    EXPECT_EQ(texts("Genre"), QStringList({"Action", "Adventure"}));

    // The merge uses up two answers, and both are Yes here.
    c.ui.answers << MessageResult::Yes << MessageResult::Yes;
    const FieldEditorRules::Edit merged = rules.edit("Genre", action, "adventure");
    EXPECT_EQ(merged.result, FieldEditorRules::EditResult::Merged);
    EXPECT_EQ(merged.selectId, adventure);
    EXPECT_EQ(texts("Genre"), QStringList("Adventure"));   // no duplicate entry
    EXPECT_EQ(genres(), QStringList({"Adventure", "Adventure|Drama"}));
}

// With a collection, delete asks for confirmation and then asks about the collection. Cancel on
// the second question aborts the whole delete and keeps the entry. On Yes, Yes, "Pixar" is dropped
// from "Disney|Pixar" in the global column only, and one notification is sent.
TEST_F(FieldEditorRulesTest, DeleteAsksTwiceWithACollectionAndRemovesTheValueOnYes)
{
    const int id = add("Studio", "Pixar");
    FieldsTestCollection::addRow(c.data->ttDVD, {{DvdRow::kStudio, "Disney|Pixar"}, {DvdRow::kStudioLocal, "Pixar"}});
    c.ui.answers << MessageResult::Yes << MessageResult::Cancel;
    EXPECT_FALSE(rules.remove("Studio", id));
    EXPECT_EQ(texts("Studio"), QStringList("Pixar"));

    // Clears the first attempt's messages, so texts() holds only the two questions of the second
    // attempt.
    c.ui.messages.clear();
    c.ui.answers << MessageResult::Yes << MessageResult::Yes;
    EXPECT_TRUE(rules.remove("Studio", id));
    EXPECT_EQ(c.ui.texts(), QStringList({"Are you sure you want to delete this entry?",
                                         "Do you want to automatically update any DVDs or box sets that have 'Pixar' "
                                         "selected as a 'Studio' type?"}));
    EXPECT_TRUE(texts("Studio").isEmpty());
    EXPECT_EQ(c.column(c.data->ttDVD, DvdRow::kStudio), QStringList("Disney"));
    EXPECT_EQ(c.column(c.data->ttDVD, DvdRow::kStudioLocal), QStringList("Pixar"));
    EXPECT_EQ(changed, 1);
}

// With no collection, edit asks nothing, remove asks only for confirmation, and canConvert refuses
// with a message even when given true.
TEST_F(FieldEditorRulesTest, WithoutACollectionNoQuestionIsAskedAboutItemsAndConvertIsRefused)
{
    FieldEditorRules none(c.store, c.ui, nullptr);
    const int id = add("Genre", "Action");
    EXPECT_EQ(none.edit("Genre", id, "Adventure").result, FieldEditorRules::EditResult::Changed);
    EXPECT_TRUE(c.ui.texts().isEmpty());
    c.ui.answers << MessageResult::Yes;
    EXPECT_TRUE(none.remove("Genre", id));
    EXPECT_EQ(c.ui.texts(), QStringList("Are you sure you want to delete this entry?"));
    EXPECT_FALSE(none.canConvert(true));
    EXPECT_EQ(c.ui.texts().last(), "There is nothing to convert in this file.");
}

// canConvert refuses with a message when given false and accepts when given true. Convert then
// rewrites the global Case column, keeps the local one, and offers to delete the source entry; Yes
// removes it. Converting an entry to itself succeeds without asking anything or changing the list.
TEST_F(FieldEditorRulesTest, ConvertRewritesThenOffersToDeleteTheConvertedEntry)
{
    EXPECT_FALSE(rules.canConvert(false));
    EXPECT_EQ(c.ui.texts().last(), "There is nothing to convert in this file.");
    EXPECT_TRUE(rules.canConvert(true));

    const int snapper = add("Case", "Snapper");
    const int keep = add("Case", "Keep Case");
    FieldsTestCollection::addRow(c.data->ttDVD, {{DvdRow::kCase, "Snapper"}, {DvdRow::kCaseLocal, "Snapper"}});
    c.ui.messages.clear();
    c.ui.answers << MessageResult::Yes;
    EXPECT_TRUE(rules.convert("Case", snapper, keep));
    EXPECT_EQ(c.ui.texts(), QStringList("Do you want to delete 'Snapper' from the list?"));
    EXPECT_EQ(texts("Case"), QStringList("Keep Case"));
    EXPECT_EQ(c.column(c.data->ttDVD, DvdRow::kCase), QStringList("Keep Case"));
    EXPECT_EQ(c.column(c.data->ttDVD, DvdRow::kCaseLocal), QStringList("Snapper"));

    c.ui.messages.clear();
    EXPECT_TRUE(rules.convert("Case", keep, keep));   // to itself: nothing to do, nothing to delete
    EXPECT_TRUE(c.ui.texts().isEmpty());
    EXPECT_EQ(texts("Case"), QStringList("Keep Case"));
}

// Writes fail from the first one on, and the user answers Yes to rewriting the collection. The
// edit ends as Cancelled, with the question followed by an error that names the entry. The pick
// list keeps "Action", yet one collection-changed notification is still counted.
TEST_F(FieldEditorRulesTest, AFailedRewriteIsToldAndLeavesThePickListAsItWas)
{
    const int id = add("Genre", "Action");
    for (int i = 0; i < 3; ++i)
        FieldsTestCollection::addRow(c.data->ttDVD, {{DvdRow::kGenre, "Action"}});
    c.faults().failWriteFromNow(1, true);
    c.ui.answers << MessageResult::Yes;
    EXPECT_EQ(rules.edit("Genre", id, "Adventure").result, FieldEditorRules::EditResult::Cancelled);
    // Ends the fault before the columns are read back, so those reads are not disturbed.
    c.faults().healthy();
    ASSERT_EQ(c.ui.messages.size(), 2);
    EXPECT_EQ(c.ui.messages[1].kind, MessageKind::Error);
    EXPECT_TRUE(c.ui.messages[1].text.startsWith("The 'Action' Genre entry could not be changed"));
    EXPECT_EQ(texts("Genre"), QStringList("Action"));
    EXPECT_EQ(changed, 1);
}

} // namespace
} // namespace shelfwise
