// The title service end to end over HTTP (a real shelfwise-titled on a free loopback port), and its
// form decoding and search query building.
#include "titled/TitledProcess.h"

#include "FormCodec.h"
#include "TitleStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

using namespace titled;
using titledtest::runTool;
using titledtest::TitledProcess;

namespace {

// The default content type for post; some of the bad-request cases send another one.
const std::string kForm = "application/x-www-form-urlencoded";

struct DecodeCase {
    const char* encoded;
    std::optional<std::string> decoded;
};

class FormDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(FormDecodeTest, DecodesStrictly)
{
    // A valid encoding must decode to exactly the given bytes. Anything not strict, such as a cut
    // or non-hex escape, %00, or bytes that are not valid UTF-8, must give nullopt.
    EXPECT_EQ(formDecode(GetParam().encoded), GetParam().decoded) << GetParam().encoded;
}

// For example, in "%41%42+c" the escapes %41 and %42 give A and B and the + gives a space, so the
// result is "AB c"; a literal + must arrive as %2B.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormDecodeTest,
    ::testing::Values(DecodeCase{"%41%42+c", "AB c"}, DecodeCase{"C%2B%2B", "C++"}, DecodeCase{"a+b", "a b"},
                      DecodeCase{"%C3%A9t%C3%A9", "\xC3\xA9t\xC3\xA9"}, DecodeCase{"%4", std::nullopt},
                      DecodeCase{"%", std::nullopt}, DecodeCase{"%zz", std::nullopt}, DecodeCase{"%00", std::nullopt},
                      DecodeCase{"%C3", std::nullopt},           // a cut UTF-8 sequence
                      DecodeCase{"%E9t%E9", std::nullopt},       // Latin-1 bytes
                      DecodeCase{"%C0%AF", std::nullopt},        // an overlong "/"
                      DecodeCase{"%ED%A0%80", std::nullopt}));   // a UTF-16 surrogate

TEST(FormCodec, EncodeThenDecodeGivesTheText)
{
    // The text mixes characters that must be escaped in a form body with a percent sign and a
    // two-byte UTF-8 letter.
    const std::string text = "C++ & <\"Friends\"> 100% #1 | \xC3\xA9\r\n";
    EXPECT_EQ(formDecode(formEncode(text)), text);
    // None of these characters, space included, may survive unescaped in the encoded text.
    EXPECT_EQ(formEncode(text).find_first_of("<>\"&|\r\n "), std::string::npos);
}

TEST(FormCodec, ParsesFieldsInOrderAndRefusesNamelessOnes)
{
    // The empty piece between && is skipped, "c" without '=' gets an empty value, and the repeated
    // "a" is kept in its place, so both order and duplicates survive.
    const auto fields = parseForm("b=2&&a=1&c&a=3");
    ASSERT_TRUE(fields);
    EXPECT_EQ(*fields, (FormFields{{"b", "2"}, {"a", "1"}, {"c", ""}, {"a", "3"}}));
    // A field with no name, or a bad escape anywhere, makes the whole form fail.
    EXPECT_FALSE(parseForm("=1"));
    EXPECT_FALSE(parseForm("a=%G1"));
}

TEST(TitleStoreQuery, QuotesEveryWordAsAPrefix)
{
    // Each whitespace-separated word becomes a quoted prefix term with its inner quotes doubled:
    // "hi" with its quotes turns into """hi"""*, while OR and x* stay plain words. Blank input
    // gives an empty query.
    EXPECT_EQ(TitleStore::ftsQuery("C++"), "\"C++\"*");
    EXPECT_EQ(TitleStore::ftsQuery("  say \"hi\" OR x* "), "\"say\"* \"\"\"hi\"\"\"* \"OR\"* \"x*\"*");
    EXPECT_EQ(TitleStore::ftsQuery(" \t "), "");
}

// --- over HTTP ------------------------------------------------------------------------------------

std::string encodeFields(const FormFields& fields)
{
    // Joins the fields in order with &, encoding each name and value.
    std::string body;
    for (const auto& [name, value] : fields)
        body += (body.empty() ? "" : "&") + formEncode(name) + "=" + formEncode(value);
    return body;
}

struct Answer {
    int status = 0;
    std::string body;
};

Answer get(const TitledProcess& service, const std::string& target)
{
    // A request that gets no answer yields status 0 and an empty body.
    auto result = service.client().Get(target);
    return result ? Answer{result->status, result->body} : Answer{};
}

Answer post(const TitledProcess& service, const std::string& path, const std::string& body,
            const std::string& type = kForm)
{
    auto result = service.client().Post(path, body, type);
    return result ? Answer{result->status, result->body} : Answer{};
}

FormFields titleForm(const std::string& title, const std::string& barcode, int discs)
{
    // A full title form; the | in GENRE is part of the value and gets escaped by encodeFields.
    return {{"TITLE", title},       {"EDITION", "Special"}, {"BARCODE", barcode}, {"DVD_CASE", "Keep Case"},
            {"REGION_2", "1"},      {"REGION_4", "1"},      {"GENRE", "Drama|Comedy"}, {"DISC_NO", std::to_string(discs)},
            {"REVSITE_ID", "0"},    {"REVSITE_REVIEW_ID", "0"}, {"MY_DB", "1"},  {"VISIBLE", "1"}};
}

// Uploads a title with `discs` discs; its id.
int upload(const TitledProcess& service, const FormFields& title, int discs)
{
    // The answer is "OK|<id>", and atoi reads the id from offset 3. Each disc then names that id
    // in SHLF_DVD_ID.
    const Answer answer = post(service, "/upload/dvd.php", encodeFields(title));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body.rfind("OK|", 0), 0u) << answer.body;
    const int id = std::atoi(answer.body.c_str() + 3);
    for (int k = 1; k <= discs; ++k) {
        const Answer disc = post(service, "/upload/disc.php",
                                 encodeFields({{"SHLF_DVD_ID", std::to_string(id)},
                                               {"NAME", "Disc " + std::to_string(k)},
                                               {"LAYERS", "DVD-9 (SS/DL)"},
                                               {"AUDIO_1", "English"},
                                               {"AUDIO_2", "French"},
                                               {"CAST_1", "Ann Lee|Hero"},
                                               {"CREW_1", "Bob Ray|Director"}}));
        EXPECT_EQ(disc.body, "OK");
    }
    return id;
}

void approve(const TitledProcess& service, int id)
{
    // The command-line tool works on the same database file while the service keeps running.
    const auto run = runTool({"approve", "--db", service.db(), std::to_string(id)});
    EXPECT_EQ(run.status, 0) << run.out;
}

std::vector<std::string> lines(const std::string& text)
{
    // Splits on CRLF. A final CRLF adds no empty entry because the loop stops once start reaches
    // the end, so "1|0 matches\r\n" gives one line.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return out;
}

std::string attributeOf(const std::string& xml, const std::string& name)
{
    // The leading space keeps the name from matching inside a longer attribute name. The <missing>
    // and <malformed> markers make a failed lookup show up in the comparison.
    std::smatch m;
    if (!std::regex_search(xml, m, std::regex(" " + name + "=\"([^\"]*)\"")))
        return "<missing>";
    return formDecode(m[1].str()).value_or("<malformed>");
}

TEST(TitledService, AnUploadIsFoundOnlyAfterItIsApproved)
{
    TitledProcess service;
    const int id = upload(service, titleForm("The Long Goodbye", "5012345678900", 2), 2);

    // Before approval the title is invisible to searches and to single.php, yet the pending list
    // shows it with both discs.
    EXPECT_EQ(get(service, "/online/keyword.php?keyword=goodbye").body, "1|0 matches\r\n");
    EXPECT_EQ(get(service, "/online/single.php?title_id=" + std::to_string(id)).status, 404);
    const auto waiting = runTool({"pending", "--db", service.db()});
    EXPECT_THAT(waiting.out, ::testing::HasSubstr("The Long Goodbye"));
    EXPECT_THAT(waiting.out, ::testing::HasSubstr("2/2 discs"));

    approve(service, id);
    // The expected result row, which is the same for the keyword search and the barcode search.
    const std::string hit = std::to_string(id) + "|The Long Goodbye|Special|0|1|0|1|0|0|2|5012345678900";
    // The keyword search ignores case and takes each word as a prefix, so "long GOOD" finds "The
    // Long Goodbye".
    EXPECT_EQ(lines(get(service, "/online/keyword.php?keyword=long%20GOOD").body),
              (std::vector<std::string>{"1|1 match", hit}));
    // The barcode search matches anywhere in the barcode: 23456 lies inside 5012345678900.
    EXPECT_EQ(lines(get(service, "/online/partial_upc.php?BARCODE=23456").body),
              (std::vector<std::string>{"1|1 match", hit}));
    EXPECT_EQ(get(service, "/online/partial_upc.php?BARCODE=999").body, "1|0 matches\r\n");
    // Approval takes the title off the pending list.
    EXPECT_EQ(runTool({"pending", "--db", service.db()}).out, "");

    const Answer xml = get(service, "/online/single.php?title_id=" + std::to_string(id));
    EXPECT_EQ(xml.status, 200);
    EXPECT_EQ(attributeOf(xml.body, "title"), "The Long Goodbye");
    EXPECT_EQ(attributeOf(xml.body, "region_4"), "1");
    EXPECT_EQ(attributeOf(xml.body, "genre"), "Drama|Comedy");
    // The stored layers value "DVD-9 (SS/DL)" comes back as "DVD-9".
    EXPECT_EQ(attributeOf(xml.body, "layers"), "DVD-9");
    // The audio languages are joined with | and form-encoded as %7C, and the space in the cast
    // name is encoded as +.
    EXPECT_THAT(xml.body, ::testing::HasSubstr("<audio>English%7CFrench</audio>"));
    EXPECT_THAT(xml.body, ::testing::HasSubstr("<cast name=\"Ann+Lee\" role=\"Hero\"/>"));

    // An approved title takes no more discs through the upload posts.
    EXPECT_EQ(post(service, "/upload/disc.php", "SHLF_DVD_ID=" + std::to_string(id) + "&NAME=x").body.rfind("ERROR|", 0),
              0u);
}

TEST(TitledService, ModerationRejectsAndReportsUnknownIds)
{
    TitledProcess service;
    const int id = upload(service, titleForm("Rejected", "1", 0), 0);
    // Approving a rejected id fails with exit 1, a non-numeric id also gives 1, and a missing id
    // gives 2.
    EXPECT_EQ(runTool({"reject", "--db", service.db(), std::to_string(id)}).status, 0);
    EXPECT_EQ(runTool({"approve", "--db", service.db(), std::to_string(id)}).status, 1);
    EXPECT_EQ(runTool({"approve", "--db", service.db(), "1 OR 1=1"}).status, 1);
    EXPECT_EQ(runTool({"approve", "--db", service.db()}).status, 2);
    EXPECT_EQ(get(service, "/online/keyword.php?keyword=rejected").body, "1|0 matches\r\n");
}

struct BadRequest {
    const char* what;
    bool isPost;
    std::string target;
    std::string body;
    std::string type;
    int status;
    std::string answerStart;
};

TEST(TitledService, BadRequestsAreRefused)
{
    TitledProcess service;
    // One byte past 1 MiB, so the body, with "TITLE=" in front, is over that size.
    const std::string big(1024 * 1024 + 1, 'a');
    const std::vector<BadRequest> cases{
        {"oversized body", true, "/upload/dvd.php", "TITLE=" + big, kForm, 413, ""},
        {"bad escape in a body", true, "/upload/dvd.php", "TITLE=100%&DISC_NO=1", kForm, 400, ""},
        {"bad escape in a name", true, "/upload/dvd.php", "TI%TLE=x", kForm, 400, ""},
        {"Latin-1 bytes in a body", true, "/upload/dvd.php", "TITLE=%E9t%E9&DISC_NO=1", kForm, 400, ""},
        {"nameless field", true, "/upload/disc.php", "=1", kForm, 400, ""},
        {"another content type", true, "/upload/dvd.php", "TITLE=x&DISC_NO=1", "text/plain", 415, ""},
        {"bad escape in a query", false, "/online/keyword.php?keyword=%zz", "", "", 400, ""},
        {"cut escape in a query", false, "/online/partial_upc.php?BARCODE=12%3", "", "", 400, ""},
        {"title id not a number", false, "/online/single.php?title_id=1%20OR%201", "", "", 400, ""},
        {"title id missing", false, "/online/single.php", "", "", 400, ""},
        {"unknown title id", false, "/online/single.php?title_id=424242", "", "", 404, ""},
        {"unknown path", false, "/online/other.php", "", "", 404, ""},
        {"no title", true, "/upload/dvd.php", "TITLE=+&DISC_NO=1", kForm, 200, "ERROR|"},
        {"disc count past 20", true, "/upload/dvd.php", "TITLE=x&DISC_NO=21", kForm, 200, "ERROR|"},
        {"disc count not a number", true, "/upload/dvd.php", "TITLE=x&DISC_NO=2x", kForm, 200, "ERROR|"},
        {"disc of no title", true, "/upload/disc.php", "SHLF_DVD_ID=999&NAME=x", kForm, 200, "ERROR|"},
        {"disc without a title id", true, "/upload/disc.php", "NAME=x", kForm, 200, "ERROR|"},
        {"empty keyword", false, "/online/keyword.php?keyword=%20", "", "", 200, "0|"},
    };
    // Faults in the request itself get an HTTP error status, while content the service refuses
    // gets 200 with an ERROR| answer. An empty answerStart accepts any body, since rfind at
    // position 0 then returns 0. A blank keyword answers 0| rather than 1|.
    for (const BadRequest& c : cases) {
        const Answer answer = c.isPost ? post(service, c.target, c.body, c.type) : get(service, c.target);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.body.rfind(c.answerStart, 0), 0u) << c.what << ": " << answer.body;
    }
    // The service still answers after all of them.
    EXPECT_EQ(get(service, "/online/keyword.php?keyword=x").status, 200);
}

TEST(TitledService, SqlMetacharactersInEveryFieldAreJustText)
{
    TitledProcess service;
    // The text carries SQL quoting and comments, LIKE wildcards, a backslash, FTS5 syntax, a
    // non-ASCII letter and HTML markup.
    const std::string nasty = "x'); DROP TABLE titles; -- \" % _ \\ * NEAR( OR \xC3\xA9 <b>&amp;</b>";
    FormFields form{{"TITLE", nasty}, {"BARCODE", nasty}, {"DISC_NO", "1"}};
    for (const char* field : {"EDITION", "DVD_CASE", "DVD_RELEASE_DATE", "RATING", "COUNTRY", "STUDIO", "DISTRIBUTOR",
                              "GENRE", "DESCRIPTION", "URL_1", "AWARDS", "EASTER_EGGS"})
        form.emplace_back(field, nasty);
    // An unknown field must not make the upload fail, since the answer below must still start with
    // OK|.
    form.emplace_back(nasty, nasty);   // an unknown field named like it
    const Answer title = post(service, "/upload/dvd.php", encodeFields(form));
    ASSERT_EQ(title.body.rfind("OK|", 0), 0u) << title.body;
    const int id = std::atoi(title.body.c_str() + 3);
    FormFields disc{{"SHLF_DVD_ID", std::to_string(id)}};
    for (const char* field : {"NAME", "LAYERS", "VIDEO_FORMAT", "RUNTIME", "MOVIE_RELEASE_DATE", "AUDIO_1",
                              "VIDEO_ASPECT", "SUBTITLE_1", "FEATURE_1", "CAST_1", "CREW_1"})
        disc.emplace_back(field, nasty);
    EXPECT_EQ(post(service, "/upload/disc.php", encodeFields(disc)).body, "OK");
    // A second, ordinary title with barcode 5000, which a wildcard-like search would also match.
    const int plain = upload(service, titleForm("Plain", "5000", 0), 0);
    approve(service, id);
    approve(service, plain);

    const Answer xml = get(service, "/online/single.php?title_id=" + std::to_string(id));
    ASSERT_EQ(xml.status, 200);
    // Every stored field comes back byte for byte after form decoding.
    for (const char* attribute : {"title", "barcode", "case", "rating", "country", "studio", "genre", "url_1", "discname",
                                  "format", "runtime", "movie_released"})
        EXPECT_EQ(attributeOf(xml.body, attribute), nasty) << attribute;

    // Searches take the text as text: "%" and "_" match only themselves, FTS5 operators are words.
    for (const char* barcode : {"%25", "_", "%5C", "%22", "%27%29%3B"}) {
        const auto found = lines(get(service, std::string("/online/partial_upc.php?BARCODE=") + barcode).body);
        ASSERT_EQ(found.size(), 2u) << barcode;
        EXPECT_EQ(found[1].rfind(std::to_string(id) + "|", 0), 0u) << barcode;
    }
    // Each keyword must be accepted as a search. The answer starts with 1| even when nothing
    // matches, unlike the 0| of a blank keyword.
    for (const char* keyword : {"x%27%29%3B%20DROP", "NEAR(", "OR", "%22", "*", "--", "%C3%89"}) {
        const Answer found = get(service, std::string("/online/keyword.php?keyword=") + keyword);
        EXPECT_EQ(found.status, 200) << keyword;
        EXPECT_EQ(found.body.rfind("1|", 0), 0u) << keyword << ": " << found.body;
    }
    // DROP and TABLE as words find just the nasty title, and "plain" finds just the plain one: a
    // header plus one row each time.
    EXPECT_EQ(lines(get(service, "/online/keyword.php?keyword=DROP%20TABLE").body).size(), 2u);
    EXPECT_EQ(lines(get(service, "/online/keyword.php?keyword=plain").body).size(), 2u);
}

TEST(TitledService, AnswersAtMostThirtyResultsAndTwentyDiscs)
{
    TitledProcess service;
    // The barcodes run from 770 to 7734, and all of them begin with 77.
    for (int k = 0; k < 35; ++k)
        approve(service, upload(service, titleForm("Alien " + std::to_string(k), "77" + std::to_string(k), 0), 0));
    // 31 lines: the header and at most 30 rows out of the 35 matches.
    EXPECT_EQ(lines(get(service, "/online/keyword.php?keyword=alien").body).size(), 31u);
    EXPECT_EQ(lines(get(service, "/online/partial_upc.php?BARCODE=77").body).size(), 31u);

    // Twenty discs are accepted, and the twenty-first is refused.
    const int id = upload(service, titleForm("Box", "1", 20), 20);
    EXPECT_EQ(post(service, "/upload/disc.php", "SHLF_DVD_ID=" + std::to_string(id) + "&NAME=21").body.rfind("ERROR|", 0),
              0u);
}

} // namespace
