// The entries of a pick-list control: marks, how stored X / X_LOCAL values load (with the prompt for
// a value the list lacks) and save back, the prompt texts, the quick-entry check and the quick-entry
// list numbers.
#include "collection/picklists/MultiValueText.h"
#include "collection/picklists/PickListDefs.h"
#include "collection/picklists/PickListModel.h"
#include "collection/picklists/PickListPrompts.h"

#include <gtest/gtest.h>

#include <QQueue>

#include <optional>

// Lets gtest failure messages print a QString as quoted text rather than as raw bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace shelfwise {
namespace {

using Opt = std::optional<QString>;
using Answer = MissingValueAnswer;

const QStringList kGenres = {QStringLiteral("Action"), QStringLiteral("Comedy"), QStringLiteral("Drama")};

// Gives a null optional and an empty string different texts ("null" against two quotes), so a
// check tells a value saved as null from one saved as empty.
QString show(const Opt& v) { return v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("null"); }

// Answers the missing-value prompt from a queue and records each text it was asked.
struct Prompter {
    QQueue<Answer> answers;
    QStringList asked;
    // The returned callback captures this, so the Prompter has to stay alive for as long as the
    // model may call it; each test keeps it as a local around the load call.
    MissingValuePrompt prompt()
    {
        return [this](const QString& text) {
            asked << text;
            // Once the queue is empty every further question is answered Discard. A case can
            // therefore list fewer answers than questions, and the recorded texts show how many
            // were asked.
            return answers.isEmpty() ? Answer::Discard : answers.dequeue();
        };
    }
};

// The entries of a model as "text:mark" ("+" when ticked), for one-line comparisons.
QStringList shape(const PickListModel& m)
{
    // The marks print as their enum numbers. As the expectations below read them, 0 is an entry
    // from the list, 1 a local one, 2 a newly added global one and 3 a fixed entry.
    QStringList out;
    for (const PickEntry& e : m.entries())
        out << e.text + QLatin1Char(':') + QString::number(static_cast<int>(e.mark)) +
                   (e.checked ? QStringLiteral("+") : QString());
    return out;
}

// Only one empty piece at the very end is dropped. "|" therefore still yields one empty value, and
// "Action||" keeps the empty piece before the final separator.
TEST(MultiValueText, SplitKeepsInnerEmptyPiecesAndDropsATrailingOne)
{
    const struct {
        const char* stored;
        QStringList values;
    } cases[] = {
        {"", {}},
        {"Action", {"Action"}},
        {"Action|Drama", {"Action", "Drama"}},
        {"Action||Drama", {"Action", "", "Drama"}},
        {"Action|", {"Action"}},
        {"Action||", {"Action", ""}},
        {"|Action", {"", "Action"}},
        {"|", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(MultiValueText::split(QString::fromUtf8(c.stored)), c.values);
    }
    // Joining puts the separators back around an empty piece, so a split value with inner empty
    // pieces joins back to the same text.
    EXPECT_EQ(MultiValueText::join({"Action", "", "Drama"}), QStringLiteral("Action||Drama"));
}

TEST(PickListModel, FillPutsTheFixedEntriesAroundTheListExceptCreateNewForLayers)
{
    PickListModel combo(QStringLiteral("Genre"), PickListKind::Combo);
    combo.fill(kGenres);
    EXPECT_EQ(shape(combo), QStringList({"<none>:3", "Action:0", "Comedy:0", "Drama:0", "Create New...:3"}));
    EXPECT_EQ(combo.currentRow(), 0);
    EXPECT_TRUE(combo.isCreateNewRow(4));
    EXPECT_FALSE(combo.isCreateNewRow(3));

    PickListModel layers(QStringLiteral("Layers"), PickListKind::Combo);
    layers.fill({QStringLiteral("DVD-5 (SS/SL)")});
    EXPECT_EQ(shape(layers), QStringList({"<none>:3", "DVD-5 (SS/SL):0"}));
    EXPECT_FALSE(layers.isCreateNewRow(1));

    PickListModel empty(QStringLiteral("Genre"), PickListKind::Combo);
    empty.fill({});
    EXPECT_EQ(shape(empty), QStringList({"<none>:3", "Create New...:3"}));

    PickListModel list(QStringLiteral("Genre"), PickListKind::CheckList);
    list.fill(kGenres);
    EXPECT_EQ(shape(list), QStringList({"Action:0", "Comedy:0", "Drama:0"}));
    EXPECT_EQ(list.currentRow(), -1);
}

// One stored X / X_LOCAL pair together with its answers, the number of prompts expected, the entry
// left selected with its mark, and what save() writes back.
struct SingleCase {
    const char* name;
    const char* list;
    Opt value;
    Opt local;
    QList<Answer> answers;
    int prompts;
    QString selected;
    PickMark mark;
    PickListModel::Stored saved;
};

TEST(PickListModel, LoadingASingleValueSelectsOrAddsItAndSavesItBack)
{
    const Opt null;
    // Matching is case-sensitive ("comedy" prompts). X wins over X_LOCAL, and an empty X counts as
    // no value. A Global answer for a value with a line break still ends Local. The Format list
    // has no local field, so a Local answer there is saved in X.
    const SingleCase cases[] = {
        {"both null", "Genre", null, null, {}, 0, "<none>", PickMark::Fixed, {}},
        {"global entry", "Genre", "Comedy", null, {}, 0, "Comedy", PickMark::Global, {"Comedy", null}},
        {"stored <none> is the pseudo entry", "Genre", "<none>", null, {}, 0, "<none>", PickMark::Fixed, {}},
        {"letter case differs: missing", "Genre", "comedy", null, {Answer::Discard}, 1, "<none>", PickMark::Fixed, {}},
        {"missing, kept global", "Genre", "Zombie", null, {Answer::Global}, 1, "Zombie", PickMark::NewGlobal,
         {"Zombie", null}},
        {"missing, kept local", "Genre", "Zombie", null, {Answer::Local}, 1, "Zombie", PickMark::Local, {null, "Zombie"}},
        {"missing, discarded", "Genre", "Zombie", null, {Answer::Discard}, 1, "<none>", PickMark::Fixed, {}},
        {"local only", "Genre", null, "Mine", {}, 0, "Mine", PickMark::Local, {null, "Mine"}},
        {"X wins over X_LOCAL", "Genre", "Drama", "Mine", {}, 0, "Drama", PickMark::Global, {"Drama", null}},
        {"empty X is no value", "Genre", "", null, {}, 0, "<none>", PickMark::Fixed, {}},
        {"empty X with a local value", "Genre", "", "Mine", {}, 0, "Mine", PickMark::Local, {null, "Mine"}},
        {"a line break cannot be global", "Genre", "Two\r\nlines", null, {Answer::Global}, 1, "Two\r\nlines",
         PickMark::Local, {null, "Two\r\nlines"}},
        {"no local field keeps it in X", "Format", "SECAM", null, {Answer::Local}, 1, "SECAM", PickMark::Local,
         {"SECAM", null}},
    };
    for (const SingleCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickListModel m(QString::fromLatin1(c.list), PickListKind::Combo);
        m.fill(kGenres);
        Prompter p;
        p.answers.append(c.answers);
        // The last text names the field in the prompt, while the model's own list name decides
        // which fixed entries and fields apply.
        m.loadSingle(c.value, c.local, QStringLiteral("Genre"), p.prompt());
        EXPECT_EQ(p.asked.size(), c.prompts);
        // The ASSERT stops the case before entries().at() could be called with row -1.
        ASSERT_GE(m.currentRow(), 0);
        EXPECT_EQ(m.entries().at(m.currentRow()).text, c.selected);
        EXPECT_EQ(m.entries().at(m.currentRow()).mark, c.mark);
        const PickListModel::Stored saved = m.save();
        EXPECT_EQ(show(saved.value), show(c.saved.value));
        EXPECT_EQ(show(saved.local), show(c.saved.local));
        EXPECT_EQ(m.entries().first().text, QStringLiteral("<none>"));
        // The "Create New..." check is skipped for the Format list.
        if (QString::fromLatin1(c.list) != QLatin1String("Format")) {
            EXPECT_EQ(m.entries().last().text, QStringLiteral("Create New..."));
        }
    }
}

// A value kept on a prompt is inserted before "Create New..." and becomes current. A Global answer
// lists it among newGlobalEntries(). Layers has no trailing fixed entry, so addEntry lands at the
// end, at row 2.
TEST(PickListModel, AnAddedEntryGoesBetweenTheFixedEntries)
{
    PickListModel m(QStringLiteral("Edition"), PickListKind::Combo);
    m.fill({QStringLiteral("Standard")});
    Prompter p;
    p.answers << Answer::Global;
    m.loadSingle(QStringLiteral("Deluxe"), std::nullopt, QStringLiteral("Edition"), p.prompt());
    EXPECT_EQ(shape(m), QStringList({"<none>:3", "Standard:0", "Deluxe:2", "Create New...:3"}));
    EXPECT_EQ(m.currentRow(), 2);
    EXPECT_EQ(m.newGlobalEntries(), QStringList({"Deluxe"}));

    PickListModel layers(QStringLiteral("Layers"), PickListKind::Combo);
    layers.fill({QStringLiteral("DVD-5 (SS/SL)")});
    layers.addEntry(QStringLiteral("HD DVD"), PickMark::Local);
    EXPECT_EQ(shape(layers), QStringList({"<none>:3", "DVD-5 (SS/SL):0", "HD DVD:1"}));
    EXPECT_EQ(layers.currentRow(), 2);
}

TEST(PickListModel, SelectingAFixedEntryOrNothingSavesNull)
{
    PickListModel m(QStringLiteral("Genre"), PickListKind::Combo);
    m.fill(kGenres);
    for (int row : {0, 4, -1}) {
        SCOPED_TRACE(row);
        m.setCurrentRow(row);
        EXPECT_EQ(m.save(), PickListModel::Stored{});
    }
}

// Unlike a single value, a check list with nothing ticked saves two empty strings rather than
// nulls, as the {"", ""} expectations show.
struct MultiCase {
    const char* name;
    const char* list;
    Opt value;
    Opt local;
    QList<Answer> answers;
    QStringList asked; // the values the prompt was asked about
    QStringList shape;
    PickListModel::Stored saved;
};

TEST(PickListModel, LoadingAMultiValueTicksOrAddsEachValueAndSavesThemBack)
{
    const Opt null;
    // Ticked values are saved in list order, not stored order. Each missing piece prompts,
    // including an empty piece between separators, while a trailing separator does not. The empty
    // piece kept Local shows as a ticked ":1+" entry yet leaves X_LOCAL empty. Region has no local
    // field, so its Local answer stays in X.
    const MultiCase cases[] = {
        {"both null", "Genre", null, null, {}, {}, {"Action:0", "Comedy:0", "Drama:0"}, {"", ""}},
        {"values ticked, saved in list order", "Genre", "Drama|Action", null, {}, {},
         {"Action:0+", "Comedy:0", "Drama:0+"}, {"Action|Drama", ""}},
        {"letter case differs: missing", "Genre", "action", null, {Answer::Discard}, {"action"},
         {"Action:0", "Comedy:0", "Drama:0"}, {"", ""}},
        {"empty piece between separators prompts", "Genre", "Action||Drama", null, {Answer::Local}, {""},
         {"Action:0+", "Comedy:0", "Drama:0+", ":1+"}, {"Action|Drama", ""}},
        {"trailing separator adds nothing", "Genre", "Action|", null, {}, {}, {"Action:0+", "Comedy:0", "Drama:0"},
         {"Action", ""}},
        {"missing kept global", "Genre", "Zombie|Comedy", null, {Answer::Global}, {"Zombie"},
         {"Action:0", "Comedy:0+", "Drama:0", "Zombie:2+"}, {"Comedy|Zombie", ""}},
        {"missing kept local", "Genre", "Zombie", null, {Answer::Local}, {"Zombie"},
         {"Action:0", "Comedy:0", "Drama:0", "Zombie:1+"}, {"", "Zombie"}},
        {"local values added ticked", "Genre", "Comedy", "Mine|Yours", {}, {},
         {"Action:0", "Comedy:0+", "Drama:0", "Mine:1+", "Yours:1+"}, {"Comedy", "Mine|Yours"}},
        {"no local field keeps local answers in X", "Region", "9", null, {Answer::Local}, {"9"},
         {"Action:0", "Comedy:0", "Drama:0", "9:1+"}, {"9", ""}},
    };
    for (const MultiCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickListModel m(QString::fromLatin1(c.list), PickListKind::CheckList);
        m.fill(kGenres);
        Prompter p;
        p.answers.append(c.answers);
        m.loadMulti(c.value, c.local, QStringLiteral("Genre"), p.prompt());
        QStringList expectedAsked;
        // Expected questions are built with missingValueText itself, so this compares which values
        // were asked about, not the wording, which is checked separately below.
        for (const QString& v : c.asked)
            expectedAsked << PickListPrompts::missingValueText(QStringLiteral("Genre"), v, PickListKind::CheckList);
        EXPECT_EQ(p.asked, expectedAsked);
        EXPECT_EQ(shape(m), c.shape);
        EXPECT_EQ(show(m.save().value), show(c.saved.value));
        EXPECT_EQ(show(m.save().local), show(c.saved.local));
    }
}

// A combo's text says "the list" and a check list's "the global field list". The value's "&" is
// doubled so it is not read as a Qt mnemonic marker, and its "<" is escaped so the markup shows as
// text.
TEST(PickListPrompts, MissingValueTexts)
{
    const struct {
        const char* name;
        PickListKind kind;
        const char* value;
        const char* text;
    } cases[] = {
        {"combo", PickListKind::Combo, "Zombie",
         "The <B>Genre</B> type \"<B>Zombie</B>\" was not found in the list. What would you like to do?"},
        {"check-list", PickListKind::CheckList, "Zombie",
         "The <B>Genre</B> type \"<B>Zombie</B>\" was not found in the global field list. What would you like to do?"},
        {"ampersand doubled", PickListKind::Combo, "Rock & Roll",
         "The <B>Genre</B> type \"<B>Rock && Roll</B>\" was not found in the list. What would you like to do?"},
        {"markup in a value stays text", PickListKind::Combo, "<B>x",
         "The <B>Genre</B> type \"<B>&lt;B>x</B>\" was not found in the list. What would you like to do?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PickListPrompts::missingValueText(QStringLiteral("Genre"), QString::fromUtf8(c.value), c.kind),
                  QString::fromUtf8(c.text));
    }
    // The "&" in each choice marks its mnemonic letter.
    EXPECT_EQ(PickListPrompts::missingValueChoices(),
              QStringList({"Add it as a &global field (belongs to all items)",
                           "&Add it as a local field (belongs to this item only)", "&Discard the entry"}));
    EXPECT_EQ(PickListPrompts::directAddText(QStringLiteral("Studio"), QStringLiteral("Smith & Jones")),
              QStringLiteral("The Studio type \"Smith && Jones\" was not found in the list, would you like to add it?"));
}

TEST(PickListPrompts, QuickEntryIsRefusedForEachProblem)
{
    // The values are checked against this control's entries, the fixed ones included.
    const QStringList control = {"<none>", "Action", "Drama", "Create New..."};
    const QString longAscii(101, QLatin1Char('x'));
    const QString hundredAccented(100, QChar(0x00E9));  // one Windows-1252 byte each
    const QString wideTooLong(34, QChar(0x65E5));        // three UTF-8 bytes each: 102
    const QString wideFits(33, QChar(0x65E5));           // 99 bytes
    const struct {
        const char* name;
        QString text;
        Opt problem;
    } cases[] = {
        {"blank", "", "New field entry cannot be blank!"},
        {"Create New...", "Create New...", "\"Create New...\" is not a valid field entry description!"},
        {"<none>", "<none>", "\"Create New...\" is not a valid field entry description!"},
        {"duplicate ignoring case", "drama", "The 'Genre' list already contains an item called 'drama'."},
        {"pseudo entry in other case", "<NONE>", "The 'Genre' list already contains an item called '<NONE>'."},
        {"separator", "Sci|Fi", "A field entry cannot contain \"|\" or a line break."},
        {"line feed", "Sci\nFi", "A field entry cannot contain \"|\" or a line break."},
        {"carriage return", "Sci\rFi", "A field entry cannot contain \"|\" or a line break."},
        {"101 bytes", longAscii, "A field entry cannot be longer than 100 characters."},
        {"34 wide characters are 102 bytes", wideTooLong, "A field entry cannot be longer than 100 characters."},
        {"100 single-byte accents fit", hundredAccented, std::nullopt},
        {"33 wide characters fit", wideFits, std::nullopt},
        {"new entry", "Horror", std::nullopt},
        {"blank-padded is new", " Drama", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(PickListPrompts::quickEntryProblem(QStringLiteral("Genre"), c.text, control)), show(c.problem));
    }
}

TEST(PickListDefs, QuickEntryNumbersNameTheirListAndHeader)
{
    const struct {
        int number;
        const char* list;
        const char* header;
        bool resets;
    } cases[] = {
        {0, "Edition", "Create new Edition entry", true},
        {41, "Case", "Create new Case entry", true},
        {82, "Rating", "Create new Rating entry", true},
        {3, "Distributor", "Create new Distributor entry", true},
        {84, "Country", "Create new Country entry", true},
        {60, "Store", "Create new Store/Seller entry", true},
        {44, "Purchase Type", "Create new Purchase Type entry", true},
        {20, "Studio", "Create new Studio entry", false},
        {101, "Genre", "Create new Genre entry", false},
        {22, "Audio", "Create new Audio entry", false},
        {103, "Aspect Ratio", "Create new Aspect entry", false},
        {24, "Subtitles", "Create new Subtitle entry", false},
        {105, "Standard Features", "Create new Features entry", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const auto q = PickListDefs::quickEntry(c.number);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->listName, QString::fromLatin1(c.list));
        EXPECT_EQ(q->header, QString::fromLatin1(c.header));
        EXPECT_EQ(q->resetsComboOnCancel, c.resets);
    }
    // Numbers outside the table, negative ones included, give no entry. The table holds 31 numbers
    // in all, more than the thirteen checked here.
    for (int unused : {-1, 7, 19, 26, 45, 62, 85, 99, 106})
        EXPECT_FALSE(PickListDefs::quickEntry(unused)) << unused;
    EXPECT_EQ(PickListDefs::quickEntryNumbers().size(), 31U);
}

TEST(PickListDefs, ListsAndTheirKinds)
{
    // Region takes several values but has no local field, while Layers offers no "Create New..."
    // and has no local field either.
    EXPECT_EQ(PickListDefs::all().size(), 16U);
    const auto* region = PickListDefs::find(QStringLiteral("Region"));
    ASSERT_TRUE(region);
    EXPECT_TRUE(region->multiValue);
    EXPECT_FALSE(region->hasLocal);
    const auto* layers = PickListDefs::find(QStringLiteral("Layers"));
    ASSERT_TRUE(layers);
    EXPECT_FALSE(layers->offersCreateNew);
    EXPECT_FALSE(layers->hasLocal);
    // Lookup by list name is case-sensitive, so "genre" finds nothing.
    EXPECT_FALSE(PickListDefs::find(QStringLiteral("genre"))) << "list names are exact";
}

TEST(PickListModel, DirectAddAsksForEachMissingValueAndStoresTheAcceptedOnes)
{
    QStringList questions;
    QStringList stored;
    QQueue<bool> replies;
    const auto confirm = [&](const QString& q) {
        questions << q;
        // Once the replies run out the answer is no, so unplanned questions refuse rather than
        // add.
        return !replies.isEmpty() && replies.dequeue();
    };
    const auto append = [&](const QString& text) {
        stored << text;
        return true;
    };

    PickListModel combo(QStringLiteral("Edition"), PickListKind::Combo);
    combo.fill({QStringLiteral("Standard")});
    replies << true;
    // Only "Deluxe" is missing, so it is the one question. When accepted it is appended through
    // the callback and joins the list as a plain entry (mark 0, not 2). It is inserted before
    // "Create New..." and becomes current at row 2.
    combo.loadDirect(QStringLiteral("Deluxe|Standard"), QStringLiteral("Edition"), confirm, append);
    EXPECT_EQ(questions, QStringList({PickListPrompts::directAddText("Edition", "Deluxe")}));
    EXPECT_EQ(stored, QStringList({"Deluxe"}));
    EXPECT_EQ(shape(combo), QStringList({"<none>:3", "Standard:0", "Deluxe:0", "Create New...:3"}));
    EXPECT_EQ(combo.currentRow(), 2);

    replies << false;
    combo.loadDirect(QStringLiteral("Other"), QStringLiteral("Edition"), confirm, append);
    EXPECT_EQ(combo.currentRow(), 0) << "No selects <none>";
    combo.loadDirect(std::nullopt, QStringLiteral("Edition"), confirm, append);
    EXPECT_EQ(combo.currentRow(), 0);

    questions.clear();
    stored.clear();
    PickListModel list(QStringLiteral("Genre"), PickListKind::CheckList);
    list.fill(kGenres);
    // In the check list, "Drama" is ticked without a question. "Zombie" is refused by the first
    // reply, so only "Noir" is stored, added and ticked.
    replies << false << true;
    list.loadDirect(QStringLiteral("Drama|Zombie|Noir"), QStringLiteral("Genre"), confirm, append);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(stored, QStringList({"Noir"}));
    EXPECT_EQ(shape(list), QStringList({"Action:0", "Comedy:0", "Drama:0+", "Noir:0+"}));
}

} // namespace
} // namespace shelfwise
