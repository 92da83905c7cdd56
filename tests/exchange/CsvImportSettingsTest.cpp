// The import's remembered settings in ui.ini and the column-assignment text.
#include "exchange/CsvImportSettings.h"
#include "exchange/CsvImportTargets.h"
#include "program/IniFile.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// Reading an empty IniFile gives the defaults: nothing remembered, no column labels, delimiters
// "%", "~" and "^", and names before roles.
TEST(CsvImportSettings, DefaultsWhenTheSectionIsMissing)
{
    const CsvImportSettings s = CsvImportSettings::read(IniFile());
    EXPECT_FALSE(s.remember);
    EXPECT_TRUE(s.columnLabels.isEmpty());
    EXPECT_EQ(s.multiValueDelimiter, "%");
    EXPECT_EQ(s.lineBreakDelimiter, "~");
    EXPECT_EQ(s.castCrewDelimiter, "^");
    EXPECT_TRUE(s.nameFirst);
}

TEST(CsvImportSettings, WritesAndReadsBackEveryKey)
{
    CsvImportSettings s;
    s.remember = true;
    s.columnLabels = {"Title", "<select a field>", "Format - PAL/NTSC/CD Audio/DVD Audio"};
    s.multiValueDelimiter = ";";
    s.nameFirst = false;
    IniFile ini;
    // ColumnHeaders is written as position:label pairs joined by "|", so the labels that hold "/"
    // and " - " must come back whole; booleans are stored as "1" and "0".
    s.write(ini);
    EXPECT_EQ(ini.readString("ImportDelimited", "ColumnHeaders"),
              "0:Title|1:<select a field>|2:Format - PAL/NTSC/CD Audio/DVD Audio");
    EXPECT_EQ(ini.readString("ImportDelimited", "RememberSettings"), "1");
    EXPECT_EQ(ini.readString("ImportDelimited", "NameRoleOrder"), "0");
    // Reading back goes through the ini text rather than the object, so the serialised form itself
    // must parse.
    const CsvImportSettings back = CsvImportSettings::read(IniFile::fromText(ini.toText()));
    EXPECT_EQ(back.columnLabels, s.columnLabels);
    EXPECT_EQ(back.multiValueDelimiter, ";");
    EXPECT_FALSE(back.nameFirst);
    EXPECT_TRUE(back.remember);
}

TEST(CsvImportSettings, LabelsAreRestoredByPositionForTheFilesColumns)
{
    CsvImportSettings s;
    s.columnLabels = {"Title", "Genre", "Cast"};
    // labelsFor(n) pads with the none label up to n columns, or cuts the list to n.
    EXPECT_EQ(s.labelsFor(5), (QStringList{"Title", "Genre", "Cast", "<select a field>", "<select a field>"}));
    EXPECT_EQ(s.labelsFor(2), (QStringList{"Title", "Genre"}));
    // A label that names no import target is replaced by the none label.
    s.columnLabels = {"Title", "No such label"};
    EXPECT_EQ(s.labelsFor(2), (QStringList{"Title", "<select a field>"}));
    // The numbers in the text are ignored: position decides.
    IniFile ini = IniFile::fromText("[ImportDelimited]\nColumnHeaders=7:Genre|3:Title\n");
    // Given "7:Genre|3:Title", the prefixes 7 and 3 are dropped and Genre stays first because it
    // comes first in the text.
    EXPECT_EQ(CsvImportSettings::read(ini).labelsFor(2), (QStringList{"Genre", "Title"}));
}

TEST(CsvImportTargets, LabelsInListOrderAndRoundTrip)
{
    const QStringList labels = CsvImportTargets::labels();
    // The label list has exactly one entry per target, with the none label first.
    ASSERT_EQ(labels.size(), kCsvTargetCount);
    EXPECT_EQ(labels.front(), "<select a field>");
    EXPECT_EQ(labels.at(1), "Title");
    EXPECT_EQ(labels.back(), "Video - Auto Pan & Scan?");
    // Each label maps to a target whose info gives the same label back.
    for (const QString& label : labels)
        EXPECT_EQ(CsvImportTargets::info(*CsvImportTargets::fromLabel(label)).label, label);
    // Label lookup is case-sensitive, so "title" finds no target.
    EXPECT_FALSE(CsvImportTargets::fromLabel("title"));
}

} // namespace
} // namespace shelfwise
