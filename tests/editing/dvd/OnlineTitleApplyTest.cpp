// A downloaded title taken into the DVD edit buffer on a real collection, from a two-disc answer of
// the title service (tests/data/online/two-disc-title.xml): the texts, the regions, the disc's
// values in document order, links (only the schemes a link may have), cast and crew without
// doubles, the pick lists as the review merged them, the number of discs, and what the user typed
// in fields the answer does not fill.
#include "editing/dvd/DvdBuffer.h"
#include "editing/dvd/OnlineTitleApply.h"
#include "online/LookupReview.h"
#include "online/TitleAnswer.h"

#include "DvdTestCollection.h"
#include "collection/picklists/PickListStore.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// Gives an empty array if the file cannot be opened, so the usable() check in SetUp fails.
QByteArray fixture()
{
    QFile file(QStringLiteral(SHELFWISE_TEST_DATA "/online/two-disc-title.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of the checked entries, in list order.
QStringList ticked(const PickListModel& list)
{
    QStringList out;
    for (const PickEntry& e : list.entries()) {
        if (e.checked)
            out << e.text;
    }
    return out;
}

PickMark markOf(const PickListModel& list, const QString& text)
{
    const int row = list.findExact(text);
    // A text that is not in the list reads as Fixed, so any check for Local, Global or NewGlobal
    // also fails when the entry is missing.
    return row < 0 ? PickMark::Fixed : list.entries().at(row).mark;
}

class OnlineTitleApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = QDir(c.dir.path()).filePath(QStringLiteral("picks.lst"));
        // Pick lists the fixture's values can be matched against; Edition lacks the downloaded
        // edition and Genre lacks one of the genres.
        PickListStore::create(file, {{QStringLiteral("Case"), QStringLiteral("Keep Case")},
                                     {QStringLiteral("Edition"), QStringLiteral("Standard")},
                                     {QStringLiteral("Genre"), QStringLiteral("Action")},
                                     {QStringLiteral("Genre"), QStringLiteral("Drama")},
                                     {QStringLiteral("Audio"), QStringLiteral("English")},
                                     {QStringLiteral("Region"), QStringLiteral("1")},
                                     {QStringLiteral("Region"), QStringLiteral("2")},
                                     {QStringLiteral("Region"), QStringLiteral("4")},
                                     {QStringLiteral("Layers"), QStringLiteral("DVD-5 (SS/SL)")},
                                     {QStringLiteral("Layers"), QStringLiteral("DVD-9 (SS/DL)")}});
        store = std::make_unique<PickListStore>(file, QString(), c.ui);
        ASSERT_TRUE(store->open());
        buffer = std::make_unique<DvdBuffer>(*c.data, c.ui, store.get());
        buffer->startNew();
        answer = TitleAnswer::parse(fixture());
        ASSERT_TRUE(answer.usable()) << answer.error.toStdString();
    }

    std::unique_ptr<LookupReview> review()
    {
        // The review reaches the buffer's pick lists by name through this callback.
        return std::make_unique<LookupReview>(answer, [this](const QString& name) { return &buffer->list(name); });
    }

    // Two discs by default; each call builds a fresh review with its panels untouched.
    void apply(std::optional<int> discs = 2)
    {
        const auto r = review();
        OnlineTitleApply::apply(*buffer, answer, *r, discs);
    }

    test::DvdTestCollection c;
    std::unique_ptr<PickListStore> store;
    std::unique_ptr<DvdBuffer> buffer;
    TitleAnswer answer;
};

TEST_F(OnlineTitleApplyTest, TextsRegionsAndLinksLandInTheBuffer)
{
    // Values typed before the download, to show which ones it replaces and which it keeps.
    buffer->barcode = QStringLiteral("typed barcode");
    buffer->sortName = QStringLiteral("typed sort name");
    buffer->imdb = QStringLiteral("0133093");
    buffer->additionalNotes = QStringLiteral("typed notes");
    buffer->links.add(QStringLiteral("http://example.com/matrix"));
    apply();
    EXPECT_EQ(buffer->title, QStringLiteral("The Matrix"));
    EXPECT_EQ(buffer->barcode, QString());   // "?" counts as empty
    EXPECT_EQ(buffer->releaseDate, QStringLiteral("1999-11-16"));
    EXPECT_EQ(buffer->generalNotes, QStringLiteral("A hacker learns the truth.\r\nRed or blue?"));
    EXPECT_EQ(buffer->awards, QStringLiteral("Four awards"));
    EXPECT_EQ(buffer->easterEggs, QStringLiteral("<b>not markup</b>"));
    // Fields the answer does not fill keep what was typed.
    EXPECT_EQ(buffer->sortName, QStringLiteral("typed sort name"));
    EXPECT_EQ(buffer->imdb, QStringLiteral("0133093"));
    EXPECT_EQ(buffer->additionalNotes, QStringLiteral("typed notes"));
    // Only the regions the answer names are ticked.
    EXPECT_EQ(ticked(buffer->list(QStringLiteral("Region"))), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    // The link already listed is not doubled, javascript: and file: are left out, and with review
    // id 0 the review site is searched for the title without its article.
    ASSERT_EQ(buffer->links.links().size(), 2);
    EXPECT_EQ(buffer->links.links().at(0), QStringLiteral("http://example.com/matrix"));
    EXPECT_TRUE(buffer->links.links().at(1).endsWith(QStringLiteral("Search/ReviewSearch.asp?title=Matrix")))
        << buffer->links.links().at(1).toStdString();
}

TEST_F(OnlineTitleApplyTest, DiscValuesFollowDocumentOrderOnTheCurrentDisc)
{
    // A typed cast entry that the download also holds, to show that the two become one.
    buffer->disc(0).cast.append({QStringLiteral("Neo"), QStringLiteral("Keanu Reeves")});
    // No disc count from the result, so the one disc stays.
    apply(std::nullopt);
    ASSERT_EQ(buffer->discCount(), 1);
    const DiscBuffer& d = buffer->disc(0);
    EXPECT_EQ(d.name, QStringLiteral("Disc 1"));
    EXPECT_EQ(d.layers, QStringLiteral("DVD-5 (SS/SL)"));   // the second disc's value is the later one
    EXPECT_EQ(d.format, QStringLiteral("PAL"));
    EXPECT_EQ(d.runtime, QStringLiteral("60"));
    EXPECT_EQ(d.year, QStringLiteral("2001"));
    EXPECT_TRUE(d.anamorphic);   // "1" ticks; a later "0" does not untick
    EXPECT_TRUE(d.flipper);
    EXPECT_FALSE(d.fullFrame);
    // The typed entry and the downloaded double are one entry; the empty cast element adds nothing.
    EXPECT_EQ(d.cast.entries(), (QList<CastCrewEntry>{{QStringLiteral("Neo"), QStringLiteral("Keanu Reeves")},
                                                      {QStringLiteral("Trinity"), QStringLiteral("Carrie-Anne Moss")}}));
    EXPECT_EQ(d.crew.entries(), (QList<CastCrewEntry>{{QStringLiteral("Director"), QStringLiteral("Lana Wachowski")}}));
    EXPECT_EQ(d.ticked[DiscBuffer::Features], QStringList{QStringLiteral("Documentary")});
    EXPECT_EQ(d.ticked[DiscBuffer::Audio], QStringList{QStringLiteral("English")});
}

TEST_F(OnlineTitleApplyTest, ThePickListsTakeTheReviewsChoices)
{
    // The review is built here so that its panels can be changed before applying.
    const auto r = review();
    LookupReview::Panel* edition = r->panel(QStringLiteral("Edition"));
    ASSERT_TRUE(edition);
    // Edition holds a value the pick list lacks.
    EXPECT_FALSE(edition->allFound);
    edition->localOnly = false;   // a new global entry
    LookupReview::Panel* genre = r->panel(QStringLiteral("Genre"));
    ASSERT_TRUE(genre);
    genre->localOnly = true;
    // Drama is ticked by hand so that the genres downloaded can be seen to replace it.
    buffer->list(QStringLiteral("Genre")).setChecked(buffer->list(QStringLiteral("Genre")).findExact(QStringLiteral("Drama")), true);
    LookupReview::Panel* caseList = r->panel(QStringLiteral("Case"));
    ASSERT_TRUE(caseList);
    EXPECT_TRUE(caseList->allFound);
    LookupReview::Panel* rating = r->panel(QStringLiteral("Rating"));
    rating->selectOwn = true;   // the dialog's own choice stays: "<none>"
    OnlineTitleApply::apply(*buffer, answer, *r, 2);

    const PickListModel& editions = buffer->list(QStringLiteral("Edition"));
    EXPECT_EQ(editions.entries().at(editions.currentRow()).text, QStringLiteral("Special Edition"));
    EXPECT_EQ(markOf(editions, QStringLiteral("Special Edition")), PickMark::NewGlobal);
    EXPECT_EQ(buffer->list(QStringLiteral("Case")).entries().at(buffer->list(QStringLiteral("Case")).currentRow()).text,
              QStringLiteral("Keep Case"));
    const PickListModel& ratings = buffer->list(QStringLiteral("Rating"));
    EXPECT_EQ(ratings.entries().at(ratings.currentRow()).text, QStringLiteral("<none>"));
    // Keeping the dialog's own rating means the downloaded one is not added to the list.
    EXPECT_EQ(ratings.findExact(QStringLiteral("R")), -1);
    // The downloaded genres replace the ticks; the missing one is added for this DVD only.
    const PickListModel& genres = buffer->list(QStringLiteral("Genre"));
    EXPECT_EQ(ticked(genres), (QStringList{QStringLiteral("Action"), QStringLiteral("Sci-Fi")}));
    EXPECT_EQ(markOf(genres, QStringLiteral("Sci-Fi")), PickMark::Local);
    EXPECT_EQ(markOf(genres, QStringLiteral("Drama")), PickMark::Global);
}

TEST_F(OnlineTitleApplyTest, TheNumberOfDiscsFollowsTheChosenResult)
{
    struct Case {
        int before;
        std::optional<int> result;
        int after;
    };
    // Each case is discs before, the result's disc count and discs after; {3, 1, 1} cuts three
    // discs to one, no count keeps two, and 20 is allowed.
    const Case cases[] = {{1, 2, 2}, {3, 1, 1}, {2, 2, 2}, {2, std::nullopt, 2}, {1, 20, 20}};
    for (const Case& k : cases) {
        buffer->setDiscCount(k.before);
        // The last disc is made current so that cutting the count must bring the current disc back
        // in range.
        buffer->switchDisc(k.before - 1);
        apply(k.result);
        EXPECT_EQ(buffer->discCount(), k.after) << k.before;
        EXPECT_LT(buffer->currentDisc(), buffer->discCount());
    }
    // Counts outside 1 to 20 are refused.
    EXPECT_FALSE(buffer->setDiscCount(0));
    EXPECT_FALSE(buffer->setDiscCount(21));
}

TEST_F(OnlineTitleApplyTest, OversizedValuesAreCutToTheirFields)
{
    // A 300-character title, an 80-digit barcode, a six-digit runtime, a layer code with no entry
    // and a format with none in the list.
    answer = TitleAnswer::parse("<dvd title=\"" + QByteArray(300, 'T') + "\" barcode=\"" + QByteArray(80, '1') +
                                "\"><disc runtime=\"123456\" layers=\"DVD-99\" format=\"SECAM\"/></dvd>");
    ASSERT_TRUE(answer.usable());
    buffer->disc(0).layers = QStringLiteral("DVD-9 (SS/DL)");
    apply(std::nullopt);
    EXPECT_TRUE(DvdBuffer::fits(DvdBuffer::Limited::Title, buffer->title));
    // The title is cut to exactly its limit, not shortened further.
    EXPECT_EQ(buffer->title.size(), DvdBuffer::limitOf(DvdBuffer::Limited::Title));
    EXPECT_TRUE(DvdBuffer::fits(DvdBuffer::Limited::Barcode, buffer->barcode));
    // The runtime keeps its first four digits.
    EXPECT_EQ(buffer->disc(0).runtime, QStringLiteral("1234"));
    EXPECT_EQ(buffer->disc(0).layers, QStringLiteral("DVD-9 (SS/DL)"));   // an unknown code changes nothing
    EXPECT_EQ(buffer->disc(0).format, QString());                         // no entry of the format list
    // After cutting, OK finds nothing to report.
    EXPECT_FALSE(buffer->validate().has_value());
}

TEST(OnlineTitleApply, LayerCodes)
{
    // Codes must match exactly: lower case or empty give no entry.
    const std::pair<const char*, const char*> cases[] = {
        {"DVD-5", "DVD-5 (SS/SL)"},   {"DVD-9", "DVD-9 (SS/DL)"},     {"DVD-10", "DVD-10 (DS/SL)"},
        {"DVD-18", "DVD-18 (DS/DL)"}, {"DVD-14", "DVD-14 (DS/DLSL)"}, {"dvd-5", ""},
        {"", ""},
    };
    for (const auto& [code, entry] : cases)
        EXPECT_EQ(OnlineTitleApply::layersEntry(QString::fromLatin1(code)), QString::fromLatin1(entry)) << code;
}

} // namespace
} // namespace shelfwise
