// The cast and crew list with its clipboard, and the web-link list: what the page's buttons do to
// the entries, and which texts become links.
#include "editing/dvd/CastCrewList.h"
#include "editing/dvd/WebLinkList.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// Builds a list by appending each entry in order.
CastCrewList listOf(std::initializer_list<CastCrewEntry> entries)
{
    CastCrewList l;
    for (const CastCrewEntry& e : entries)
        l.append(e);
    return l;
}

TEST(CastCrewListTest, ClipboardKeepsRolesAndNamesHoldingTheSeparator)
{
    // Roles and names holding '|' check that the clipboard keeps them whole and does not split
    // them at the separator.
    const CastCrewList source = listOf({{"Good|Bad", "Clint"}, {"", "Eli|Wallach"}, {"Narrator", ""}});
    // Starts with a stale entry. The size of 4 afterwards (1 existing + 3 pasted) shows that
    // copyTo replaced it instead of adding to it.
    CastCrewList::Clipboard clipboard{{"old", "entry"}};
    source.copyTo(clipboard);
    CastCrewList target = listOf({{"Lead", "Someone"}});
    target.pasteFrom(clipboard);
    ASSERT_EQ(target.size(), 4);
    EXPECT_EQ(target.at(1), (CastCrewEntry{"Good|Bad", "Clint"}));
    EXPECT_EQ(target.at(2), (CastCrewEntry{"", "Eli|Wallach"}));
    EXPECT_EQ(target.at(3), (CastCrewEntry{"Narrator", ""}));
}

// Trace: a,b,c → moveDown(0) gives b,a,c and returns 1. moveUp(0) and moveDown(2) are at the ends,
// so nothing moves and each returns its own index. remove(1) drops "a", leaving b,c.
TEST(CastCrewListTest, MovesKeepTheMovedEntrySelectedAndStopAtTheEnds)
{
    CastCrewList l = listOf({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    EXPECT_FALSE(l.canMoveUp(0));
    EXPECT_FALSE(l.canMoveDown(2));
    EXPECT_FALSE(l.canEdit(-1));
    EXPECT_EQ(l.moveDown(0), 1);
    EXPECT_EQ(l.at(1).role, "a");
    EXPECT_EQ(l.moveUp(0), 0);   // cannot move: stays
    EXPECT_EQ(l.moveDown(2), 2);
    l.remove(1);
    EXPECT_EQ(l.size(), 2);
    EXPECT_EQ(l.at(0).role, "b");
}

// The flag picks the crew wording. An entry passes when either part is filled.
TEST(CastCrewListTest, EntryProblemNeedsOneOfTheTwoParts)
{
    EXPECT_EQ(CastCrewList::entryProblem({"", ""}, false), QString("Both Role and Actor cannot be blank!"));
    EXPECT_EQ(CastCrewList::entryProblem({"", ""}, true), QString("Both Role and Name cannot be blank!"));
    EXPECT_FALSE(CastCrewList::entryProblem({"", "Name only"}, false));
    EXPECT_FALSE(CastCrewList::entryProblem({"Role only", ""}, true));
    EXPECT_EQ(CastCrewList::deleteQuestion(false), QString("Are you sure you want to delete this cast member?"));
    EXPECT_EQ(CastCrewList::deleteQuestion(true), QString("Are you sure you want to delete this Crew member?"));
}

struct LinkCase {
    const char* typed;
    // A null `stored` marks text that must be refused with a problem.
    const char* stored;   // nullptr: refused
};

// Lets gtest name a failing case by its typed text.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.typed; }

class WebLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WebLinkTest, TypedTextBecomesALinkOrIsRefused)
{
    const WebLinkList::Normalized n = WebLinkList::normalized(QString::fromUtf8(GetParam().typed));
    if (GetParam().stored) {
        EXPECT_FALSE(n.problem) << GetParam().typed;
        EXPECT_EQ(n.link, QString::fromUtf8(GetParam().stored));
    } else {
        EXPECT_TRUE(n.problem) << GetParam().typed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, WebLinkTest,
    ::testing::Values(LinkCase{"http://example.com/a", "http://example.com/a"},
                      LinkCase{"  HTTPS://example.com  ", "HTTPS://example.com"},
                      LinkCase{"ftp://ftp.example.com/file", "ftp://ftp.example.com/file"},
                      LinkCase{"mailto:me@example.com", "mailto:me@example.com"},
                      LinkCase{"www.example.com", "http://www.example.com"},
                      LinkCase{"example.com:8080/page", "http://example.com:8080/page"},
                      LinkCase{"example.com/a|b", "http://example.com/a%7Cb"}, LinkCase{"   ", ""},
                      LinkCase{"file:///etc/passwd", nullptr}, LinkCase{"javascript:alert(1)", nullptr},
                      LinkCase{"smb://server/share", nullptr}, LinkCase{"http://a\nb", nullptr}));

TEST(WebLinkListTest, CancelAddsNothingAndDuplicatesAreSkipped)
{
    // Empty pieces between the '|' separators are dropped, so "a||b|" yields two links.
    WebLinkList links = WebLinkList::fromStored("http://a.example||http://b.example|");
    EXPECT_EQ(links.links(), QStringList({"http://a.example", "http://b.example"}));
    // A cancelled dialog (nullopt) and a duplicate both return no problem, yet add nothing: the
    // size stays 2.
    EXPECT_FALSE(links.add(std::nullopt));
    EXPECT_FALSE(links.add(QString("http://a.example")));
    EXPECT_EQ(links.links().size(), 2);
    EXPECT_EQ(links.add(QString("file:///x")), WebLinkList::refusedSchemeText());
    EXPECT_FALSE(links.add(QString("c.example")));
    EXPECT_EQ(links.stored(), QString("http://a.example|http://b.example|http://c.example"));
    EXPECT_FALSE(links.edit(0, std::nullopt));
    // A blank edit returns no problem but leaves the link unchanged.
    EXPECT_FALSE(links.edit(0, QString("  ")));
    EXPECT_EQ(links.links().at(0), "http://a.example");
    EXPECT_FALSE(links.edit(0, QString("d.example")));
    EXPECT_EQ(links.links().at(0), "http://d.example");
    // After removing index 1, the stored text is d then c, joined by '|'.
    links.remove(1);
    EXPECT_EQ(links.stored(), QString("http://d.example|http://c.example"));
}

} // namespace
} // namespace shelfwise
