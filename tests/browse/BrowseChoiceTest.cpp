// The grouping and the view kept in ui.ini: every choice reads back as written, the file's other
// lines stay, and what the file holds is read forgivingly (case, blanks), anything else as the
// folder tree.
#include "browse/BrowseChoice.h"

#include "program/IniFile.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using View = BrowseChoice::View;

TEST(BrowseChoice, EveryGroupingAndViewReadsBackAsWritten)
{
    std::vector<std::optional<GroupField>> groupings{std::nullopt};
    for (GroupField f : GroupBy::fields())
        groupings.emplace_back(f);
    for (const std::optional<GroupField>& grouping : groupings) {
        for (View view : {View::Tree, View::Columns, View::Covers}) {
            IniFile ini = IniFile::fromText(QStringLiteral("[Browse]\nGroupBy=Genre\nOther=1\n"));
            const BrowseChoice written{grouping, view};
            written.write(ini);
            EXPECT_EQ(BrowseChoice::read(IniFile::fromText(ini.toText())), written) << ini.toText().toStdString();
            EXPECT_EQ(ini.readString(QStringLiteral("Browse"), QStringLiteral("Other")), QStringLiteral("1"));
        }
    }
}

TEST(BrowseChoice, ReadsWhatTheFileHoldsForgivingly)
{
    struct Case {
        const char* text;
        std::optional<GroupField> grouping;
        View view;
    };
    const Case cases[] = {
        {"", std::nullopt, View::Tree},
        {"[Browse]\nGroupBy=Cast member\nShowAs=Covers\n", GroupField::CastMember, View::Covers},
        {"[browse]\ngroupby= purchase year \nshowas=columns\n", GroupField::PurchaseYear, View::Columns},
        {"[Browse]\nGroupBy=Folders\nShowAs=Columns\n", std::nullopt, View::Columns},
        {"[Browse]\nGroupBy=Colour\nShowAs=Pictures\n", std::nullopt, View::Tree},
    };
    for (const Case& k : cases) {
        const BrowseChoice choice = BrowseChoice::read(IniFile::fromText(QString::fromUtf8(k.text)));
        EXPECT_EQ(choice.grouping, k.grouping) << k.text;
        EXPECT_EQ(choice.view, k.view) << k.text;
    }
}

} // namespace
} // namespace shelfwise
