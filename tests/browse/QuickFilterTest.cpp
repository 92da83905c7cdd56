// The quick filter's index: which DVDs a text finds (each field, case and accents ignored, never
// across two values), that typing on (narrowing) finds what a fresh search finds, that edits reach
// the index, and that the collection is only read.
#include "browse/QuickFilter.h"
#include "browse/QuickFilterIndex.h"

#include "BrowseTestCollection.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>

namespace shelfwise {
namespace {

using test::BrowseTestCollection;

// One DVD per field the filter reads, each holding a word no other DVD holds.
class QuickFilterIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok);
        add("Amélie", [](DvdRow& r) { r.setSortName(QStringLiteral("Fabuleux destin")); });
        add("The Lord of the Rings", [](DvdRow& r) { r.setGeneralNotes(QStringLiteral("A lighthouse keeper's tale.")); });
        add("Notes", [](DvdRow& r) { r.setAdditionalNotes(QStringLiteral("Bonus disc of outtakes")); });
        add("Barcode", [](DvdRow& r) { r.setBarcode(QStringLiteral("5050582721270")); });
        add("Genres", [](DvdRow& r) {
            r.setGenre(QStringLiteral("Drama|Thriller"));
            r.setGenreLocal(QStringLiteral("Nordic Noir"));
        });
        add("Studios", [](DvdRow& r) {
            r.setStudio(QStringLiteral("Ghibli"));
            r.setStudioLocal(QStringLiteral("Zentropa"));
        });
        const int people = add("People");
        const int disc = c.disc(people, QStringLiteral("Director's commentary"));
        c.person(disc, QStringLiteral("Zoë Kravitz"));
        c.person(disc, QStringLiteral("Ingmar Bergman"), true, QStringLiteral("Director"));
        add("Red", [](DvdRow& r) { r.setSortName(QStringLiteral("Wine")); });
        index = QuickFilterIndex::read(c.data);
    }

    int add(const QString& title, const std::function<void(DvdRow&)>& fill = {})
    {
        const int id = c.dvd(title, fill);
        titles[id] = title;
        return id;
    }

    QStringList found(const QString& text, const QuickFilterResult* narrower = nullptr) const
    {
        QStringList out;
        const DvdKeySet keys = index.keys(index.match(text, narrower));
        if (keys.all)
            return {QStringLiteral("*")};
        for (int id : keys.ids)
            out << titles.at(id);
        out.sort();
        return out;
    }

    BrowseTestCollection c;
    QuickFilterIndex index;
    std::map<int, QString> titles;
};

struct FindCase {
    const char* text;
    QStringList expected;
};

TEST_F(QuickFilterIndexTest, FindsEachFieldIgnoringCaseAndAccents)
{
    const FindCase cases[] = {
        {"amelie", {"Amélie"}},                       // accent in the collection, none typed
        {"AMÉLIE", {"Amélie"}},                       // case and accent typed
        {"destin", {"Amélie"}},                       // sort name
        {"lighthouse", {"The Lord of the Rings"}},    // description
        {"ghthou", {"The Lord of the Rings"}},        // inside a word
        {"of the r", {"The Lord of the Rings"}},      // several words, as typed
        {"outtakes", {"Notes"}},                      // additional notes
        {"0582721", {"Barcode"}},                     // barcode
        {"thriller", {"Genres"}},                     // second genre
        {"nordic noir", {"Genres"}},                  // item-local genre
        {"ghibli", {"Studios"}},                      // studio
        {"zentropa", {"Studios"}},                    // item-local studio
        {"zoe", {"People"}},                          // cast name with an accent
        {"bergman", {"People"}},                      // crew name
        {"commentary", {"People"}},                   // disc name
        {"director", {"People"}},                     // the disc's name, not the crew's job
        {"", {"*"}},                                  // nothing typed: every DVD
        {"qqqq", {}},                                 // nothing holds it
        {"drama|thriller", {}},                       // never across two values
        {"red wine", {}},                             // nor across two fields
        {"'s", {"People", "The Lord of the Rings"}},  // punctuation only
    };
    for (const FindCase& test : cases)
        EXPECT_EQ(found(QString::fromUtf8(test.text)), test.expected) << test.text;
}

// Typing on narrows the previous answer; every step must find what a fresh search finds.
TEST_F(QuickFilterIndexTest, TypingOnFindsWhatAFreshSearchFinds)
{
    const char* typed[] = {"the lord of", "zoë kr", "o", "dr", "5050 ", "director's c"};
    for (const char* full : typed) {
        const QString text = QString::fromUtf8(full);
        QuickFilterResult previous;
        for (int n = 1; n <= text.size(); ++n) {
            const QuickFilterResult narrowed = index.match(text.left(n), &previous);
            EXPECT_EQ(index.keys(narrowed), index.keys(index.match(text.left(n)))) << text.left(n).toStdString();
            previous = narrowed;
        }
    }
}

TEST_F(QuickFilterIndexTest, EditsReachTheIndex)
{
    const int amelie = titles.begin()->first;
    c.change(amelie, [](DvdRow& r) { r.setTitle(QStringLiteral("Delicatessen")); });
    const QuickFilterResult before = index.match(QStringLiteral("deli"));
    index.refresh(c.data, amelie);
    titles[amelie] = QStringLiteral("Delicatessen");
    EXPECT_EQ(found(QStringLiteral("amelie")), QStringList());
    // An answer from before the edit does not narrow one after it.
    EXPECT_EQ(found(QStringLiteral("delic"), &before), QStringList{QStringLiteral("Delicatessen")});

    const int added = add("Added later");
    c.person(c.disc(added), QStringLiteral("Björk"));
    index.refresh(c.data, added);
    EXPECT_EQ(found(QStringLiteral("bjork")), QStringList{QStringLiteral("Added later")});

    c.remove(added);
    index.refresh(c.data, added);
    EXPECT_EQ(found(QStringLiteral("bjork")), QStringList());
    EXPECT_EQ(index.dvdCount(), static_cast<int>(titles.size()) - 1);
}

// The filter reads through cursors of its own: the shared cursors keep their row, their filter and
// the rows' FILTER marks.
TEST_F(QuickFilterIndexTest, TheCollectionIsOnlyRead)
{
    tome::Table& dvds = c.data.ttDVD;
    dvds.last();
    const int current = DvdRow(dvds).dvdId();
    QuickFilter filter;
    filter.rebuild(c.data);
    filter.setText(QStringLiteral("e"));
    filter.waitForResult();
    filter.refreshDvds(c.data, {current});
    filter.waitForResult();
    EXPECT_EQ(DvdRow(dvds).dvdId(), current);
    EXPECT_FALSE(dvds.filtered());
    for (dvds.first(); !dvds.eof(); dvds.next())
        EXPECT_EQ(DvdRow(dvds).filter(), 0);
}

TEST(QuickFilter, AnswersTheLatestTextOnly)
{
    BrowseTestCollection c;
    ASSERT_TRUE(c.ok);
    const int alien = c.dvd(QStringLiteral("Alien"));
    c.dvd(QStringLiteral("Brazil"));
    QuickFilter filter;
    filter.rebuild(c.data);
    std::vector<DvdKeySet> answers;
    QObject::connect(&filter, &QuickFilter::resultChanged, [&](const DvdKeySet& keys) { answers.push_back(keys); });
    for (const char* text : {"b", "br", "a", "al"})
        filter.setText(QString::fromLatin1(text));
    filter.waitForResult();
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back(), DvdKeySet::only({alien}));
    EXPECT_EQ(filter.result(), DvdKeySet::only({alien}));
    EXPECT_EQ(filter.dvdCount(), 2);
    filter.setText(QString());
    EXPECT_TRUE(filter.result().all);   // an empty text shows every DVD at once
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
