// The global pick-list store: lists read in table order through a filter no list name can change,
// entries appended, renamed and deleted, entries the store would mangle refused, a missing store
// copied from the shipped default, a damaged one restored (and the user told once), and the
// shipped default's source.
#include "collection/picklists/PickListDefaults.h"
#include "collection/picklists/PickListDefs.h"
#include "collection/picklists/PickListModel.h"
#include "collection/picklists/PickListStore.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Lets gtest print a QString in a failure message as its text in quotes. gtest looks for a PrintTo
// overload for the value's type, and without one it would show a QString as raw object bytes.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace shelfwise {
namespace {

using test::ScriptedUi;

// Reads the whole file. A file that cannot be opened gives an empty array, so a missing file
// compares equal to an empty one.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folder first, because the user file's data/Datalist folder does not exist in
// a fresh temporary directory.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed open ends only this helper: a fatal gtest assertion returns from the function it is
    // in, not from the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class PickListStoreTest : public ::testing::Test {
protected:
    // Each test starts from the shipped default built here. It holds six entries in table order,
    // with the Genre entries split up by other lists, so reads must filter by name yet keep table
    // order. Two list names hold a quote and a "*" to probe the filter.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        PickListStore::create(defaultFile(), {
                                                 {"Genre", "Action"},
                                                 {"Studio", "Pixar"},
                                                 {"Genre", "Drama"},
                                                 {"Genre's", "Quoted"},
                                                 {"Gen*", "Starred"},
                                                 {"Genre", "Comedy"},
                                             });
    }

    // The shipped default and the user's copy share a file name but sit in different folders of
    // one temporary directory. The user file does not exist until a test writes it or the store
    // copies it.
    QString defaultFile() const { return dir.filePath(QStringLiteral("share/Datalist/dataitem.lst")); }
    QString userFile() const { return dir.filePath(QStringLiteral("data/Datalist/dataitem.lst")); }

    // Each test gets its own temporary directory, removed with the fixture, so no store carries
    // over between tests.
    QTemporaryDir dir;
    // Records every message the store shows. Tests expect it empty when nothing should be
    // reported.
    ScriptedUi ui;
};

TEST_F(PickListStoreTest, AMissingStoreIsCopiedFromTheDefaultWithoutAWord)
{
    PickListStore store(userFile(), defaultFile(), ui);
    // Opening must succeed with no message, and the copy must equal the default byte for byte.
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(bytesOf(userFile()), bytesOf(defaultFile()));
    // Masks the read and write bits for other users on the copy and expects neither of them set.
    EXPECT_EQ(QFileInfo(userFile()).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    // Only the three Genre entries come back, in table order, skipping the Studio, "Genre's" and
    // "Gen*" entries between them.
    EXPECT_EQ(store.texts(QStringLiteral("Genre")), QStringList({"Action", "Drama", "Comedy"}));
    EXPECT_EQ(store.texts(QStringLiteral("Studio")), QStringList({"Pixar"}));
}

TEST_F(PickListStoreTest, AListNameIsDataInTheFilter)
{
    PickListStore store(userFile(), defaultFile(), ui);
    // Each name matches only a list of exactly that name. "Gen" is not a prefix match and "*" is
    // not a wildcard. The name shaped like a filter condition matches no list, although pasted
    // into the filter as text it would match every entry.
    const struct {
        const char* name;
        QStringList texts;
    } cases[] = {
        {"Genre's", {"Quoted"}},
        {"Gen*", {"Starred"}},
        {"Genre' OR list_name<>'", {}},
        {"Gen", {}},
        {"genre", {"Action", "Drama", "Comedy"}}, // the store's cursor filters ignoring case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store.texts(QString::fromUtf8(c.name)), c.texts);
    }
    // No lookup, even of an odd name, shows the user a message.
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A dialog reads all its lists in one pass; each list must come out exactly as reading it alone
// through its filter gives it: the same names match (letter case ignored, accents not, quotes and
// "*" plain data), the same entries in the same order, texts of either stored form decoded alike.
TEST_F(PickListStoreTest, ListsReadInOnePassAreTheListsReadOneByOne)
{
    const QString file = dir.filePath(QStringLiteral("several.lst"));
    // A store of its own: names that differ only in case or accent, a UTF-8-only text ("東宝")
    // beside Windows-1252 ones ("Acción", "Drama €"), and Studio entries split by other lists.
    PickListStore::create(file, {
                                    {"Genre", "Action"},
                                    {"Género", "Acción"},
                                    {"GENRE", "Drama"},
                                    {"Gen*", "Starred"},
                                    {"Studio", "東宝"},
                                    {"Genre's", "Quoted"},
                                    {"GÉNERO", "Drama €"},
                                    {"genre", "Comedy"},
                                    {"Genero", "Plain"},
                                    {"Studio", "Pixar"},
                                });
    PickListStore store(file, QString(), ui);
    // "Genre" is asked for twice and "Missing" names no list. The one-pass results must therefore
    // have one slot per requested name, in request order, with repeats filled again and unknown
    // names left empty.
    const QStringList names = {"Genre",  "Género", "genre", "Genero", "Gen*", "Gen",
                               "Genre's", "Studio", "Missing", "Genre"};
    const auto lists = store.entriesOfLists(names);
    const auto texts = store.textsOfLists(names);
    ASSERT_EQ(lists.size(), static_cast<std::size_t>(names.size()));
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const auto alone = store.entries(names[i]);
        const auto& together = lists[static_cast<std::size_t>(i)];
        ASSERT_EQ(together.size(), alone.size());
        for (std::size_t k = 0; k < alone.size(); ++k) {
            // Ids are compared too, so both reads must return the same records, not just equal
            // texts.
            EXPECT_EQ(together[k].id, alone[k].id);
            EXPECT_EQ(together[k].text, alone[k].text);
        }
        EXPECT_EQ(texts[static_cast<std::size_t>(i)], store.texts(names[i]));
    }
    // What the filter gives, spelled out for two of them.
    EXPECT_EQ(texts[0], QStringList({"Action", "Drama", "Comedy"}));
    // Index 1, "Género", picks up "GÉNERO" because case is ignored, but not "Genero" because
    // accents are kept. The result is its two entries in table order.
    EXPECT_EQ(texts[1], QStringList({"Acción", "Drama €"}));
    // Index 7, "Studio": the UTF-8-stored text and the Windows-1252 one decode alike and keep
    // their order.
    EXPECT_EQ(texts[7], QStringList({"東宝", "Pixar"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PickListStoreTest, FillingAllModelsAtOnceFillsEachAsItsOwnList)
{
    PickListStore store(userFile(), defaultFile(), ui);
    PickListModel genre(QStringLiteral("Genre"), PickListKind::CheckList);
    PickListModel studio(QStringLiteral("Studio"), PickListKind::Combo);
    PickListModel layers(QStringLiteral("Layers"), PickListKind::Combo);
    // fillAll reads all three lists in one pass. "Layers" has no entries in this default.
    PickListModel::fillAll(store, {&genre, &studio, &layers});
    EXPECT_EQ(genre.texts(), QStringList({"Action", "Drama", "Comedy"}));
    EXPECT_EQ(studio.texts(), QStringList({"<none>", "Pixar", "Create New..."}));
    EXPECT_EQ(studio.currentRow(), 0);
    EXPECT_EQ(layers.texts(), QStringList({"<none>"}));
}

// The DVD dialog fills its controls in one pass, sorted ignoring case: each list as it would be
// read on its own and sorted.
TEST_F(PickListStoreTest, FillingAllModelsSortedIgnoringCaseMatchesEachListSorted)
{
    PickListStore store(userFile(), defaultFile(), ui);
    // "Distributor" and "Layers" have no entries in this default, so their models must come out
    // empty.
    const QStringList names = {"Genre", "Studio", "Distributor", "Layers"};
    std::vector<std::unique_ptr<PickListModel>> models;
    QList<PickListModel*> all;
    for (const QString& name : names) {
        models.push_back(std::make_unique<PickListModel>(name, PickListKind::CheckList));
        all << models.back().get();
    }
    // IgnoringCase sorts each model. The expected value for each name is that list read alone and
    // sorted case-insensitively.
    PickListModel::fillAll(store, all, PickListModel::EntryOrder::IgnoringCase);
    for (std::size_t i = 0; i < models.size(); ++i) {
        QStringList expected = store.texts(names[static_cast<qsizetype>(i)]);
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(models[i]->texts(), expected) << names[static_cast<qsizetype>(i)].toStdString();
    }
    // Pins the outcome for Genre: the table order Action, Drama, Comedy becomes alphabetical.
    EXPECT_EQ(models[0]->texts(), QStringList({"Action", "Comedy", "Drama"}));
}

TEST_F(PickListStoreTest, AppendRenameAndRemoveLastAcrossOpenings)
{
    int id = 0;
    {
        // The first store lives in its own block, so it is destroyed before the second opens the
        // same file. The second read shows the changes reached the file.
        PickListStore store(userFile(), defaultFile(), ui);
        const auto appended = store.append(QStringLiteral("Genre"), QStringLiteral("Film Noir"));
        // append gives an optional id that is empty when the entry is refused.
        ASSERT_TRUE(appended);
        id = *appended;
        EXPECT_EQ(store.texts(QStringLiteral("Genre")), QStringList({"Action", "Drama", "Comedy", "Film Noir"}));
        // Read after the append, so front() is "Action", at(1) is "Drama" and back() is the new
        // entry.
        const auto entries = store.entries(QStringLiteral("Genre"));
        EXPECT_EQ(entries.back().id, id);
        EXPECT_TRUE(store.rename(entries.front().id, QStringLiteral("Action & Adventure")));
        EXPECT_TRUE(store.remove(entries.at(1).id));
        EXPECT_FALSE(store.remove(entries.at(1).id)) << "already gone";
    }
    PickListStore again(userFile(), defaultFile(), ui);
    EXPECT_EQ(again.texts(QStringLiteral("Genre")), QStringList({"Action & Adventure", "Comedy", "Film Noir"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PickListStoreTest, EntriesThatWouldNotMatchAgainAreRefused)
{
    PickListStore store(userFile(), defaultFile(), ui);
    const QString longest(100, QChar(0x00E9));    // 100 Windows-1252 bytes
    const QString wide(33, QChar(0x65E5));        // 99 UTF-8 bytes
    // Both texts are within the 100-byte limit in their stored form. é is one Windows-1252 byte
    // and U+65E5 is three UTF-8 bytes.
    for (const QString& fits : {longest, wide}) {
        ASSERT_TRUE(store.append(QStringLiteral("Genre"), fits));
        EXPECT_EQ(store.texts(QStringLiteral("Genre")).last(), fits) << "read back unchanged, so it matches again";
    }
    EXPECT_TRUE(ui.messages.isEmpty());

    // Each of these is refused: 101 bytes, 34 × 3 = 102 UTF-8 bytes, a "|", a line feed and a
    // carriage return.
    const QString refused[] = {QString(101, QLatin1Char('x')), QString(34, QChar(0x65E5)), QStringLiteral("a|b"),
                               QStringLiteral("a\nb"), QStringLiteral("a\rb")};
    for (const QString& text : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(store.append(QStringLiteral("Genre"), text));
    }
    // One message per refused append.
    EXPECT_EQ(ui.messages.size(), 5);
    // Three default entries plus the two that fit, so none of the refused texts was stored.
    EXPECT_EQ(store.texts(QStringLiteral("Genre")).size(), 5);
    // rename applies the same rule. The refused rename leaves the first entry as it was.
    EXPECT_FALSE(store.rename(store.entries(QStringLiteral("Genre")).front().id, QStringLiteral("a|b")));
    EXPECT_EQ(store.texts(QStringLiteral("Genre")).front(), QStringLiteral("Action"));
}

TEST_F(PickListStoreTest, ADamagedStoreIsRestoredFromTheDefaultAndTheUserToldOnce)
{
    const QByteArray damaged = QByteArray("this is no database at all").repeated(50);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", damaged},
        {"empty file", QByteArray()},
        {"cut short", bytesOf(defaultFile()).left(700)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages are cleared per case, so each case must show exactly one notice of its own.
        ui.messages.clear();
        // Overwrites the user file, including the copy that an earlier case restored and appended
        // to.
        writeBytes(userFile(), c.bytes);
        PickListStore store(userFile(), defaultFile(), ui);
        EXPECT_EQ(store.texts(QStringLiteral("Genre")), QStringList({"Action", "Drama", "Comedy"}));
        EXPECT_EQ(store.texts(QStringLiteral("Studio")), QStringList({"Pixar"}));
        EXPECT_EQ(ui.texts(), QStringList({PickListStore::restoredText()}));
        // A missing ".damaged" file reads as empty here, the same as the kept copy of the "empty
        // file" case.
        EXPECT_EQ(bytesOf(userFile() + QStringLiteral(".damaged")), c.bytes) << "the damaged file is kept aside";
        // The restored store still accepts writes.
        EXPECT_TRUE(store.append(QStringLiteral("Genre"), QStringLiteral("Horror")));
    }
}

TEST_F(PickListStoreTest, WithoutADefaultTheStoreStartsEmptyButWorks)
{
    // With the default removed, the store has nothing to copy from.
    QFile::remove(defaultFile());
    {
        PickListStore store(userFile(), defaultFile(), ui);
        EXPECT_TRUE(store.texts(QStringLiteral("Genre")).isEmpty());
        // A missing default is reported once, with its own notice.
        EXPECT_EQ(ui.texts(), QStringList({PickListStore::defaultMissingText()}));
        EXPECT_TRUE(store.append(QStringLiteral("Genre"), QStringLiteral("Action")));
    }
    ui.messages.clear();
    // With the default still missing, the user file is damaged next. Only the restore notice
    // appears, not the missing-default notice as well, and the store starts empty again.
    writeBytes(userFile(), "damaged");
    PickListStore store(userFile(), defaultFile(), ui);
    EXPECT_TRUE(store.texts(QStringLiteral("Genre")).isEmpty());
    EXPECT_EQ(ui.texts(), QStringList({PickListStore::restoredText()})) << "one notice, not two";
    EXPECT_TRUE(store.append(QStringLiteral("Genre"), QStringLiteral("Action")));
    EXPECT_EQ(store.texts(QStringLiteral("Genre")), QStringList({"Action"}));
}

TEST_F(PickListStoreTest, NewGlobalEntriesAreStoredWhenTheDialogIsAccepted)
{
    PickListStore store(userFile(), defaultFile(), ui);
    PickListModel model(QStringLiteral("Genre"), PickListKind::CheckList);
    model.fill(store.texts(QStringLiteral("Genre")));
    model.addEntry(QStringLiteral("Zombie"), PickMark::NewGlobal);
    model.addEntry(QStringLiteral("Mine"), PickMark::Local);
    model.addEntry(QStringLiteral("Western"), PickMark::NewGlobal);
    // findExact gives the row of "Western". Unticking it does not drop it from the commit.
    model.setChecked(model.findExact(QStringLiteral("Western")), false); // unticked: still a new entry
    // "comedy" differs from the stored "Comedy" only in case and is not added.
    model.addEntry(QStringLiteral("comedy"), PickMark::NewGlobal);       // the store has it by now
    model.commitNewEntries(store);
    // The second commit adds nothing, because the first one empties the model's new global
    // entries.
    model.commitNewEntries(store);
    // Only the NewGlobal entries are stored, in the order they were added. The Local "Mine" stays
    // out.
    EXPECT_EQ(store.texts(QStringLiteral("Genre")), QStringList({"Action", "Drama", "Comedy", "Zombie", "Western"}));
    EXPECT_TRUE(model.newGlobalEntries().isEmpty());
}

TEST(PickListDefaults, TheShippedSourceHoldsEveryListAndTheFixedLayersAndFormats)
{
    // The shipped source is found relative to SHELFWISE_TEST_DATA, so the test reads the real file
    // rather than a copy.
    QFile file(QStringLiteral(SHELFWISE_TEST_DATA "/../../resources/datalist/dataitem.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto parsed = PickListDefaults::parse(QString::fromUtf8(file.readAll()));
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    QHash<QString, QStringList> lists;
    // Groups the parsed (list, entry) pairs by list name, keeping source order.
    for (const auto& [list, entry] : parsed.entries)
        lists[list] << entry;
    // Every defined list needs at least one entry in the shipped source.
    for (const PickListDef& def : PickListDefs::all())
        EXPECT_FALSE(lists.value(def.name).isEmpty()) << def.name.toStdString();
    EXPECT_EQ(lists.value(QStringLiteral("Layers")),
              QStringList({"DVD-5 (SS/SL)", "DVD-9 (SS/DL)", "DVD-10 (DS/SL)", "DVD-14 (DS/DLSL)", "DVD-18 (DS/DL)"}));
    EXPECT_EQ(lists.value(QStringLiteral("Format")), QStringList({"PAL", "NTSC", "CD Audio", "DVD Audio"}));
    // Only the first nine Region entries are fixed. Any later ones are not checked.
    EXPECT_EQ(lists.value(QStringLiteral("Region")).mid(0, 9),
              QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST(PickListDefaults, MistakesInTheSourceAreReportedWithTheirLine)
{
    // An empty error means success: "#" lines and blank lines are skipped and entries are trimmed.
    // An error names the 1-based line and the offending text, and duplicates within one list are
    // found ignoring case.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"# lists\n[Genre]\nAction\n\n  Drama  \n", ""},
        {"Action\n", "line 1: entry \"Action\" before the first [list]"},
        {"[Genre]\nAction\n[Genres]\n", "line 3: unknown list \"Genres\""},
        {"[Genre]\nAction\nACTION\n", "line 3: \"ACTION\" is already in [Genre]"},
        {"[Genre]\nSci|Fi\n", "line 2: A field entry cannot contain \"|\" or a line break. (\"Sci|Fi\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = PickListDefaults::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.error, QString::fromUtf8(c.error));
    }
    // The same text may appear in two lists, so "Drama" in Genre and Studio gives three entries.
    // at(1) is the trimmed "  Drama  ".
    const auto ok = PickListDefaults::parse(QStringLiteral("[Genre]\nAction\n\n  Drama  \n[Studio]\nDrama\n"));
    ASSERT_EQ(ok.entries.size(), 3U);
    EXPECT_EQ(ok.entries.at(1).second, QStringLiteral("Drama"));
    EXPECT_EQ(ok.entries.at(2).first, QStringLiteral("Studio"));
}

} // namespace
} // namespace shelfwise
