// The delimited-text dialect the import reads: quotes, line ends, byte-order mark and encodings.
#include "exchange/CsvReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace shelfwise {
namespace {

// One row of the split table. The name also becomes the test's name suffix through the generator
// at the end of the instantiation, so it must be unique and hold only letters, digits and
// underscores.
struct SplitCase {
    const char* name;
    QString line;
    QChar delimiter;
    QStringList fields;
};

// Holds no state: every case comes in through GetParam.
class CsvSplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplitLine, GivesTheFields)
{
    const SplitCase& c = GetParam();
    // The case name is streamed into the failure message, so a failing row can be told apart from
    // the others in the table.
    EXPECT_EQ(CsvReader::splitLine(c.line, c.delimiter), c.fields) << c.name;
}

// Several rows pin down lenient readings rather than errors. An unclosed quote gives an empty
// field and the reader goes on with the next field. Text after a closing quote is dropped. Quote
// runs collapse even in an unquoted field. Trace for fourQuotesAreOneQuote: the first quote opens
// the field, the doubled pair inside gives one quote, and the fourth quote closes it, so the field
// is a single quote followed by "z".
INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvSplitLine,
    ::testing::Values(
        SplitCase{"plain", QStringLiteral("a,b,c"), u',', {"a", "b", "c"}},
        SplitCase{"emptyFields", QStringLiteral(",,"), u',', {"", "", ""}},
        SplitCase{"noDelimiter", QStringLiteral("alone"), u',', {"alone"}},
        // A quote, a, a space, two quotes, b, two quotes, a comma, a space, c, a quote, a comma, d.
        SplitCase{"quotedWithDoubledQuotesAndComma", QStringLiteral("\"a \"\"b\"\", c\",d"), u',',
                  {"a \"b\", c", "d"}},
        SplitCase{"unclosedQuoteIsEmpty", QStringLiteral("x,\"never closed,y"), u',', {"x", "", "y"}},
        SplitCase{"fourQuotesAreOneQuote", QStringLiteral("\"\"\"\",z"), u',', {"\"", "z"}},
        SplitCase{"emptyQuoted", QStringLiteral("\"\",\"\""), u',', {"", ""}},
        SplitCase{"lastFieldLosesOneQuoteEachSide", QStringLiteral("a,\"b\""), u',', {"a", "b"}},
        SplitCase{"lastFieldQuoteRunsCollapse", QStringLiteral("a,\"say \"\"hi\"\"\""), u',',
                  {"a", "say \"hi\""}},
        SplitCase{"lastFieldOnlyOneQuoteRemoved", QStringLiteral("a,\"\"b\"\""), u',', {"a", "\"b\""}},
        SplitCase{"quotedFieldEndingTheLineHasNoEmptyFieldBehind", QStringLiteral("1,\"x, y\""), u',',
                  {"1", "x, y"}},
        SplitCase{"textAfterClosingQuoteDropped", QStringLiteral("\"ab\"junk,c"), u',', {"ab", "c"}},
        SplitCase{"unquotedQuoteRunsCollapse", QStringLiteral("a\"\"\"b,c"), u',', {"a\"b", "c"}},
        SplitCase{"severalQuoteRunsCollapse", QStringLiteral("\"a\"\"b\"\"\"\"c\"\"\",\"\"x\"y\"\"z\"\""), u',',
                  {"a\"b\"c\"", "\"x\"y\"z\""}},
        SplitCase{"tab", QStringLiteral("a\t\"b\tc\"\td"), u'\t', {"a", "b\tc", "d"}},
        SplitCase{"otherCharacter", QStringLiteral("a;b,c;d"), u';', {"a", "b,c", "d"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(CsvReader, LinesEndInCrLfOrLfAndAFinalBreakAddsNoRow)
{
    // The text mixes CRLF and LF line ends and ends in a break. That gives three rows, not four.
    const CsvTable table = CsvReader::parse(QStringLiteral("a,b\r\nc\nd,e,f\r\n"), u',');
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0], (QStringList{"a", "b"}));
    EXPECT_EQ(table.rows[1], (QStringList{"c"}));
    EXPECT_EQ(table.rows[2], (QStringList{"d", "e", "f"}));
    // columnCount follows the widest row: three, from the row "d,e,f".
    EXPECT_EQ(table.columnCount, 3);
    // Row 1 holds one field, so column 2 lies past its end, and cell gives an empty QString
    // instead of failing.
    EXPECT_EQ(table.cell(1, 2), QString());
}

// Rows read one under another: a cell may equal, start or end like, or lie in a row wider or
// narrower than the one above; each row must read as its line does on its own.
TEST(CsvReader, EveryRowReadsAsItsOwnLineWhateverTheRowAboveHolds)
{
    // Each line differs from the one above in a small way: a changed letter, an extra column,
    // quote runs, a missing column, an empty line, or an unclosed quote. Any state that parse
    // carried from one row into the next would make some row differ from splitLine on the same
    // line.
    const QStringList lines = {
        QStringLiteral("Title 1,Action,\"Keep, Case\",2004,,PAL"),
        QStringLiteral("Title 2,Action,\"Keep, Case\",2004,,PAL"),
        QStringLiteral("Title 2,Actiox,\"Keep, Case\"\"\",20045,x,PAL,extra"),
        QStringLiteral("Title 2,Action,Keep\"\" Case,2004,,PAL,extra"),
        QStringLiteral("Title 2,,\"\",2004,\"\"\"\",PAL"),
        QStringLiteral("Title 2,,\"\",2004,\"\"\"\",\"PAL\""),
        QStringLiteral("Title 2"),
        QStringLiteral(""),
        QStringLiteral("Title 2,Action,\"Keep, Case\",2004,,\"PAL"),
        QStringLiteral("Title 2,Action,\"never closed,2004,,PAL"),
    };
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const CsvTable table = CsvReader::parse(text, u',');
    ASSERT_EQ(table.rows.size(), static_cast<std::size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(table.rows[static_cast<std::size_t>(i)], CsvReader::splitLine(lines[i], u',')) << "line " << i + 1;
}

TEST(CsvReader, AnEmptyLineInTheMiddleIsARow)
{
    // Trace: "a", then an empty line, then "b" gives three rows. Only a break at the very end of
    // the text adds nothing.
    EXPECT_EQ(CsvReader::parse(QStringLiteral("a\n\nb"), u',').rows.size(), 3u);
}

// One decode row: the raw bytes and the text they must give. The name is the test suffix, as in
// SplitCase.
struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

class CsvDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CsvDecode, ReadsTheText)
{
    EXPECT_EQ(CsvReader::decode(GetParam().bytes), GetParam().text) << GetParam().name;
}

// Plain ASCII and valid UTF-8 decode as UTF-8, and a leading UTF-8 byte-order mark is dropped.
// Bytes that are not valid UTF-8 are read in the single-byte code page that the windows1252Byte
// case is named after. The last case shows the mark is removed even when the UTF-8 after it is
// broken, and the fallback then reads the rest.
INSTANTIATE_TEST_SUITE_P(
    Encodings, CsvDecode,
    ::testing::Values(DecodeCase{"ascii", QByteArray("Alien,1979"), QStringLiteral("Alien,1979")},
                      DecodeCase{"bomSkipped", QByteArray("\xEF\xBB\xBFTitle"), QStringLiteral("Title")},
                      DecodeCase{"utf8", QByteArray("Am\xC3\xA9lie"), QString::fromUtf8("Am\xC3\xA9lie")},
                      DecodeCase{"windows1252Byte", QByteArray("Am\xE9lie \x80"), QString::fromUtf8("Am\xC3\xA9lie \xE2\x82\xAC")},
                      DecodeCase{"bomThenBrokenUtf8", QByteArray("\xEF\xBB\xBF\xE9t\xE9"), QString::fromUtf8("\xC3\xA9t\xC3\xA9")}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(CsvReader, ReadsAFileAndRefusesAMissingOne)
{
    // The folder and the file written into it are removed when dir leaves scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.csv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts with a byte-order mark and uses CRLF line ends. Both quoted fields lose
    // their quotes, and the '%' passes through as an ordinary character.
    f.write("\xEF\xBB\xBFTitle,Genre\r\n\"Heat\",\"Crime%Drama\"\r\n");
    f.close();
    const std::optional<CsvTable> table = CsvReader::readFile(path, u',');
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[1], (QStringList{"Heat", "Crime%Drama"}));
    EXPECT_FALSE(CsvReader::readFile(dir.filePath(QStringLiteral("missing.csv")), u','));
    // A directory is refused just like a missing path: readFile gives an empty optional for both.
    EXPECT_FALSE(CsvReader::readFile(dir.path(), u','));
}

} // namespace
} // namespace shelfwise
