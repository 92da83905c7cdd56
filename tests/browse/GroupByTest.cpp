// Grouping the DVDs by a field: where each field's values come from, a DVD with several values in
// each of its groups (once, however many rows name the value), "(none)" for a DVD without one.
#include "browse/GroupBy.h"

#include "BrowseTestCollection.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::BrowseTestCollection;

// Alpha has a value for every field (several for the multi-value ones); Beta shares some; Gamma
// has none.
class GroupByTest : public ::testing::TestWithParam<std::pair<GroupField, const char*>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok);
        const int alpha = c.dvd(QStringLiteral("Alpha"), [](DvdRow& r) {
            r.setGenre(QStringLiteral("Drama|Thriller"));
            r.setGenreLocal(QStringLiteral("noir"));
            r.setStudio(QStringLiteral("Studio X"));
            r.setRegion(QStringLiteral("1|2"));
            r.setRating(QStringLiteral("PG"));
            r.setCountryLocal(QStringLiteral("France"));
            r.setDistributor(QStringLiteral("Criterion"));
            r.setEdition(QStringLiteral("Special"));
            r.setCaseName(QStringLiteral("Keep Case"));
            r.setReleaseDate(QStringLiteral("12/05/2003"));
        });
        const int beta = c.dvd(QStringLiteral("beta"), [](DvdRow& r) {
            r.setGenre(QStringLiteral("Drama| "));
            r.setStudioLocal(QStringLiteral("Studio X"));
            r.setRegion(QStringLiteral("2"));
            r.setRatingLocal(QStringLiteral("PG"));
            r.setReleaseDate(QStringLiteral("2003"));
            r.setSortName(QStringLiteral("Aardvark"));   // sorts before Alpha
        });
        c.dvd(QStringLiteral("Gamma"), [](DvdRow& r) { r.setReleaseDate(QStringLiteral("12345")); });

        const int a1 = c.disc(alpha, {}, QStringLiteral("PAL"));
        const int a2 = c.disc(alpha, {}, QStringLiteral("NTSC"));
        const int b1 = c.disc(beta, {}, QStringLiteral("PAL"));
        c.person(a1, QStringLiteral("Ann"));
        c.person(a2, QStringLiteral("Ann"));   // on both discs: Alpha is listed once
        c.person(a1, QStringLiteral("Dee"), true, QStringLiteral("Director"));
        c.person(a1, QStringLiteral("Pro"), true, QStringLiteral("Producer"));
        c.person(b1, QStringLiteral(" Cid "));
        c.person(b1, QStringLiteral("Ann"));
        c.person(b1, QStringLiteral("Dee"));   // in the cast, not directing
        c.purchase(alpha, QStringLiteral("Shop"), {}, 2010, 2011);
        c.purchase(beta, {}, QStringLiteral("Market"), 0, 2012);
        c.loan(alpha, QStringLiteral("Bob"));
        c.loan(beta, QStringLiteral("Old"), true);   // marked returned by an older version
    }

    // "Drama: Aardvark-sorted titles; ..." for comparing whole groupings at once.
    static QString describe(const GroupedDvds& g)
    {
        QStringList groups;
        for (const DvdGroup& group : g.groups) {
            QStringList titles;
            for (int id : group.dvdIds)
                titles << g.titles.at(id);
            groups << group.name + QStringLiteral(": ") + titles.join(QStringLiteral(", "));
        }
        return groups.join(QStringLiteral("; "));
    }

    BrowseTestCollection c;
};

TEST_P(GroupByTest, GroupsEachDvdUnderItsValues)
{
    const auto [field, expected] = GetParam();
    EXPECT_EQ(describe(GroupBy::group(c.data, field)), QString::fromUtf8(expected)) << GroupBy::fieldName(field).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GroupByTest,
    ::testing::Values(
        // A blank value counts as none; pick-list and item-local values group together.
        std::pair{GroupField::Genre, "Drama: beta, Alpha; noir: Alpha; Thriller: Alpha; (none): Gamma"},
        std::pair{GroupField::Studio, "Studio X: beta, Alpha; (none): Gamma"},
        std::pair{GroupField::Year, "2003: beta, Alpha; (none): Gamma"},
        std::pair{GroupField::Rating, "PG: beta, Alpha; (none): Gamma"},
        std::pair{GroupField::Region, "1: Alpha; 2: beta, Alpha; (none): Gamma"},
        std::pair{GroupField::Format, "NTSC: Alpha; PAL: beta, Alpha; (none): Gamma"},
        std::pair{GroupField::Country, "France: Alpha; (none): beta, Gamma"},
        std::pair{GroupField::Distributor, "Criterion: Alpha; (none): beta, Gamma"},
        std::pair{GroupField::Edition, "Special: Alpha; (none): beta, Gamma"},
        std::pair{GroupField::Case, "Keep Case: Alpha; (none): beta, Gamma"},
        std::pair{GroupField::Director, "Dee: Alpha; (none): beta, Gamma"},
        std::pair{GroupField::CastMember, "Ann: beta, Alpha; Cid: beta; Dee: beta; (none): Gamma"},
        std::pair{GroupField::Store, "Market: beta; Shop: Alpha; (none): Gamma"},
        // The order date, else the receive date.
        std::pair{GroupField::PurchaseYear, "2010: Alpha; 2012: beta; (none): Gamma"},
        std::pair{GroupField::Borrower, "Bob: Alpha; (none): beta, Gamma"}));

// Rows a deleted DVD left behind (its disc, the disc's cast and crew, its purchase and loan) and a
// cast row of a disc that is gone are not grouped; a crew value other than 1 is crew all the same.
TEST(GroupByLeftBehind, RowsOfDvdsThatAreGoneAreNotGrouped)
{
    BrowseTestCollection c;
    ASSERT_TRUE(c.ok);
    const int kept = c.dvd(QStringLiteral("Kept"));
    const int gone = c.dvd(QStringLiteral("Gone"));
    const int keptDisc = c.disc(kept, {}, QStringLiteral("PAL"));
    c.person(keptDisc, QStringLiteral("Ann"));
    c.person(keptDisc, QStringLiteral("Dee"), true, QStringLiteral("director"));
    tome::Table& crew = c.data.ttCastCrew;
    crew.last();
    crew.edit();
    CastCrewRow(crew).setCrew(2);
    crew.post();
    const int goneDisc = c.disc(gone, {}, QStringLiteral("NTSC"));
    c.person(goneDisc, QStringLiteral("Ghost"));
    c.person(goneDisc, QStringLiteral("Ghost"), true, QStringLiteral("Director"));
    c.person(goneDisc + 100, QStringLiteral("Nobody"));
    c.purchase(gone, QStringLiteral("Gone shop"), {}, 2001);
    c.loan(gone, QStringLiteral("Gone borrower"));
    c.remove(gone);

    const std::pair<GroupField, const char*> cases[] = {
        {GroupField::CastMember, "Ann"}, {GroupField::Director, "Dee"},  {GroupField::Format, "PAL"},
        {GroupField::Store, "(none)"},   {GroupField::PurchaseYear, "(none)"}, {GroupField::Borrower, "(none)"},
    };
    for (const auto& [field, name] : cases) {
        const GroupedDvds g = GroupBy::group(c.data, field);
        ASSERT_EQ(g.groups.size(), 1U) << GroupBy::fieldName(field).toStdString();
        EXPECT_EQ(g.groups.front(), (DvdGroup{QString::fromUtf8(name), {kept}})) << GroupBy::fieldName(field).toStdString();
    }
}

TEST(GroupByNames, EveryFieldHasANameThatReadsBack)
{
    ASSERT_EQ(GroupBy::fields().size(), 15U);
    for (GroupField field : GroupBy::fields()) {
        GroupField back = GroupField::Genre;
        ASSERT_TRUE(GroupBy::fieldFromName(GroupBy::fieldName(field).toUpper(), back));
        EXPECT_EQ(back, field);
    }
    GroupField f = GroupField::Genre;
    EXPECT_TRUE(GroupBy::fieldFromName(QStringLiteral("castmember"), f));
    EXPECT_EQ(f, GroupField::CastMember);
    EXPECT_FALSE(GroupBy::fieldFromName(QStringLiteral("Colour"), f));
}

TEST(GroupByEmpty, AnEmptyCollectionHasNoGroups)
{
    BrowseTestCollection c;
    ASSERT_TRUE(c.ok);
    EXPECT_TRUE(GroupBy::group(c.data, GroupField::Genre).groups.empty());
}

} // namespace
} // namespace shelfwise
