// The UI-free half of the title-service client: percent-encoding both ways, the search and title
// answers, the upload's form fields and the reading of the service's upload answers.
#include "online/FormEncoding.h"
#include "online/SearchAnswer.h"
#include "online/TitleAnswer.h"
#include "online/UploadForm.h"

#include "collection/rows/DiscRow.h"
#include "details/DetailsTestCollection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace shelfwise;

namespace {

// Returns "<missing>" for an absent field, so a test can tell it from a field that is present with
// an empty value.
QString fieldValue(const FormFieldList& fields, const QString& name)
{
    for (const FormField& f : fields) {
        if (f.name == name)
            return f.value;
    }
    return QStringLiteral("<missing>");
}

// Keeps the fields' order, so a test can compare the sequence the form builds.
QStringList fieldNames(const FormFieldList& fields)
{
    QStringList names;
    for (const FormField& f : fields)
        names.append(f.name);
    return names;
}

TEST(FormEncoding, EncodesEveryReservedByteAsUtf8)
{
    // Letters, digits and "-._~" pass unchanged. Every other UTF-8 byte becomes %XX in uppercase
    // hex: é is two bytes and ☃ three. A space gives %20 rather than "+", so a literal "+" must
    // become %2B.
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("C++"), "C%2B%2B"},
        {QStringLiteral("a b"), "a%20b"},
        {QStringLiteral("&#%=?/"), "%26%23%25%3D%3F%2F"},
        {QStringLiteral("Amélie ☃"), "Am%C3%A9lie%20%E2%98%83"},
        {QStringLiteral("AZaz09-._~"), "AZaz09-._~"},
        {QString(), ""},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(FormEncoding::encode(text), encoded) << text.toStdString();
    // Names and values are each encoded, then joined with "=" and "&". An empty value still
    // produces "C=".
    EXPECT_EQ(FormEncoding::encodeForm({{QStringLiteral("A B"), QStringLiteral("x&y")}, {QStringLiteral("C"), {}}}),
              QByteArray("A%20B=x%26y&C="));
}

TEST(FormEncoding, DecodesAnswerValues)
{
    // "+" becomes a space, and %XX bytes are collected. Valid UTF-8 is read as such, and other
    // bytes fall back to a Western code page, so both spellings of "été" agree. A "%" without two
    // hex digits is dropped while the characters after it stay, and %00 is dropped.
    const std::pair<const char*, QString> cases[] = {
        {"%41%42+c", QStringLiteral("AB c")},
        {"%C3%A9t%C3%A9", QStringLiteral("été")},
        {"%E9t%E9", QStringLiteral("été")},   // bytes of a Western code page
        {"100%", QStringLiteral("100")},       // a "%" without two digits is dropped
        {"%zz1", QStringLiteral("zz1")},
        {"%4", QStringLiteral("4")},
        {"a%00b", QStringLiteral("ab")},
        {"C%2B%2B", QStringLiteral("C++")},
        {"%7C", QStringLiteral("|")},
    };
    for (const auto& [encoded, text] : cases)
        EXPECT_EQ(FormEncoding::decode(QString::fromUtf8(encoded)), text) << encoded;
    // Characters outside ASCII in the input pass through untouched. Only the "+" changes.
    EXPECT_EQ(FormEncoding::decode(QStringLiteral("Amélie+☃")), QStringLiteral("Amélie ☃"));
    // encode writes "+" as %2B and "%" as %25, so decode's "+"-to-space rule cannot alter the text
    // on the round trip.
    EXPECT_EQ(FormEncoding::decode(FormEncoding::encode(QStringLiteral("x+y & 100% #1 ☃"))),
              QStringLiteral("x+y & 100% #1 ☃"));
}

TEST(SearchAnswer, ReadsResultsOnTheStatusLineAndAfterIt)
{
    // The status line holds status 1, the message and then a first result. Each result is id,
    // title, edition, six region flags, disc count and an optional barcode. A trailing bar and
    // either line ending are accepted. The nine-field row is too short and is dropped, and the
    // blank line adds nothing.
    const SearchAnswer a = SearchAnswer::parse(
        "1|2 matches|7|Alien|Director's Cut|1|1|0|1|0|0|2|5012345|\r\n"
        "8|Aliens| |0|1|0|0|0|0|1\n"
        "9|Short|x|1|1|1|1|1|1\n"   // nine fields: ignored
        "\r\n");
    ASSERT_TRUE(a.succeeded());
    EXPECT_EQ(a.message, QStringLiteral("2 matches"));
    ASSERT_EQ(a.results.size(), 2);
    EXPECT_EQ(a.results[0].titleId, QStringLiteral("7"));
    // A non-blank edition is appended in parentheses. The blank edition " " of the second row is
    // left off, as checked below.
    EXPECT_EQ(a.results[0].title, QStringLiteral("Alien (Director's Cut)"));
    // Flags 1|1|0|1|0|0 mark regions 1, 2 and 4. They are listed with commas and "&" before the
    // last.
    EXPECT_EQ(a.results[0].regionText(), QStringLiteral("1, 2 & 4"));
    EXPECT_EQ(a.results[0].discCount(), 2);
    EXPECT_EQ(a.results[0].barcode, QStringLiteral("5012345"));
    EXPECT_EQ(a.results[1].title, QStringLiteral("Aliens"));
    EXPECT_EQ(a.results[1].regionText(), QStringLiteral("2"));
    // The second row has no barcode field, which gives an empty string rather than a failure.
    EXPECT_EQ(a.results[1].barcode, QString());
}

TEST(SearchAnswer, StatusOtherThanOneCarriesTheMessageOnly)
{
    // With status 0 the next line is not read as a result, even though it has ten fields.
    const SearchAnswer a = SearchAnswer::parse("0|The service is closed for maintenance.\r\n7|A||1|0|0|0|0|0|1\r\n");
    // parsed means the status line could be read. succeeded additionally needs status 1.
    EXPECT_TRUE(a.parsed);
    EXPECT_FALSE(a.succeeded());
    EXPECT_EQ(a.message, QStringLiteral("The service is closed for maintenance."));
    EXPECT_TRUE(a.results.isEmpty());
    // Cases: an empty body, a blank line, a status with no message field, and an HTML error page.
    for (const char* garbled : {"", "\r\n", "1", "<html>error</html>"})
        EXPECT_FALSE(SearchAnswer::parse(garbled).succeeded()) << garbled;
}

TEST(SearchAnswer, RegionsAndDiscCounts)
{
    SearchResult r;
    // A default result has no region flag set and reads "Unknown".
    EXPECT_EQ(r.regionText(), QStringLiteral("Unknown"));
    r.regions = {false, false, false, false, false, true};
    EXPECT_EQ(r.regionText(), QStringLiteral("6"));
    r.regions = {true, false, true, false, false, true};
    EXPECT_EQ(r.regionText(), QStringLiteral("1, 3 & 6"));
    // discCount accepts only whole numbers from 1 to 20. Zero, 21, negatives, non-numbers and
    // empty text give nullopt.
    const std::pair<const char*, std::optional<int>> discs[] = {
        {"1", 1}, {"20", 20}, {"0", std::nullopt}, {"21", std::nullopt}, {"-1", std::nullopt}, {"x", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [text, count] : discs) {
        r.discs = QString::fromLatin1(text);
        EXPECT_EQ(r.discCount(), count) << text;
    }
}

TEST(TitleAnswer, ReadsEntriesInDocumentOrder)
{
    const TitleAnswer a = TitleAnswer::parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<dvd title=\"%3F\" barcode=\"%3F\" edition=\"Special+Edition\" genre=\"Drama%7CComedy\">"
        "<description>  Two+lines%0D%0Ahere  </description><awards></awards>"
        "<disc discname=\"Disc+1\" layers=\"DVD-9\"><audio>English%7CFrench</audio>"
        "<cast name=\"Ann+Lee\" role=\"Hero\"/><crew name=\"Bob\"/></disc></dvd>");
    ASSERT_TRUE(a.usable()) << a.error.toStdString();
    // dvd attributes come first in their order, then child elements, disc attributes and disc
    // children as they appear. "%3F" stays "?" for title, but a barcode of "?" becomes empty. The
    // description is trimmed outside but keeps its CRLF, and the empty awards element gives no
    // entry. Cast joins name and role with a bar, and crew with no role gives the name alone.
    EXPECT_EQ(a.entries, (QList<TitleEntry>{{QStringLiteral("title"), QStringLiteral("?")},
                                            {QStringLiteral("barcode"), QString()},
                                            {QStringLiteral("edition"), QStringLiteral("Special Edition")},
                                            {QStringLiteral("genre"), QStringLiteral("Drama|Comedy")},
                                            {QStringLiteral("description"), QStringLiteral("Two lines\r\nhere")},
                                            {QStringLiteral("discname"), QStringLiteral("Disc 1")},
                                            {QStringLiteral("layers"), QStringLiteral("DVD-9")},
                                            {QStringLiteral("audio"), QStringLiteral("English|French")},
                                            {QStringLiteral("cast"), QStringLiteral("Ann Lee|Hero")},
                                            {QStringLiteral("crew"), QStringLiteral("Bob")}}));
}

TEST(TitleAnswer, GarbledAnswersAreNotUsable)
{
    // Each body must be refused: empty, no dvd root, unclosed, mismatched tags, two roots, not
    // XML.
    const char* cases[] = {
        "",                                               // empty body
        "<html><body>Internal Server Error</body></html>", // no dvd element
        "<dvd title=\"A\"><disc>",                         // cut short
        "<dvd title=\"A\"></disc></dvd>",                  // mismatched tags
        "<?xml version=\"1.0\"?><dvd title=\"A\"/><dvd/>", // two roots
        "not xml at all",
    };
    for (const char* body : cases)
        EXPECT_FALSE(TitleAnswer::parse(body).usable()) << body;
}

TEST(UploadForm, CombinedValue)
{
    struct Case {
        const char* value;
        const char* local;
        const char* combined;
    };
    // Both inputs are split on bars and each part is trimmed, with empty parts dropped. Line
    // breaks inside a part are removed, so "Film\r\nNoir" gives "FilmNoir". Downloaded parts come
    // before local ones.
    const Case cases[] = {
        {"Special", "", "Special"},         {"Special", "Uncut", "Special|Uncut"},
        {" |Special| ", "", "Special"},     {"", "Uncut", "Uncut"},
        {"Drama|Comedy", "|Noir|", "Drama|Comedy|Noir"},
        {"Drama", "Film\r\nNoir", "Drama|FilmNoir"},
        {"||", "", ""},                     {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UploadForm::combinedValue(QString::fromUtf8(c.value), QString::fromUtf8(c.local)),
                  QString::fromUtf8(c.combined))
            << c.value << " + " << c.local;
}

TEST(UploadForm, ServiceAnswers)
{
    // Only "OK|" followed by a positive number that fits an int is accepted, with at most one
    // trailing bar. A third field, a trailing newline or space, lowercase "ok", a negative number
    // or an out-of-range number gives nullopt.
    const std::pair<const char*, std::optional<int>> titles[] = {
        {"OK|57", 57},          {"OK|57|", 57},          {"OK", std::nullopt},     {"OK|x", std::nullopt},
        {"OK|57|3", std::nullopt}, {"OK|57\n", std::nullopt}, {"OK|57 ", std::nullopt}, {"ok|57", std::nullopt},
        {"", std::nullopt},     {"OK|-5", std::nullopt}, {"OK|99999999999", std::nullopt}};
    for (const auto& [body, id] : titles)
        EXPECT_EQ(UploadForm::titleAnswer(body), id) << body;
    // The 13 bytes hold a NUL after "OK|12". The test expects reading to stop at the NUL and give
    // 12.
    EXPECT_EQ(UploadForm::titleAnswer(QByteArray("OK|12\0garbage", 13)), 12);

    // A disc upload counts as accepted only for exactly "OK" or "OK|".
    const std::pair<const char*, bool> discs[] = {{"OK", true},     {"OK|", true}, {"OK|1", false},
                                                  {"ok", false},    {"OK\n", false}, {"", false},
                                                  {"ERROR|x", false}};
    for (const auto& [body, accepted] : discs)
        EXPECT_EQ(UploadForm::discAnswer(body), accepted) << body;
}

TEST(UploadForm, NumberedFieldsStopAtTheirLimits)
{
    QStringList twelve;
    for (int k = 1; k <= 45; ++k)
        twelve.append(QStringLiteral("v%1").arg(k));
    FormFieldList audio;
    // Twelve values are offered, but kMaxAudio stops numbering at AUDIO_9, which holds the ninth
    // value.
    UploadForm::addNumbered(audio, QStringLiteral("AUDIO_"), twelve.mid(0, 12).join(u'|'), UploadForm::kMaxAudio);
    EXPECT_EQ(audio.size(), 9);
    EXPECT_EQ(audio.back(), (FormField{QStringLiteral("AUDIO_9"), QStringLiteral("v9")}));
    FormFieldList subtitles;
    // All 45 values are offered, and the test expects the subtitle limit to stop at 39 fields.
    UploadForm::addNumbered(subtitles, QStringLiteral("SUBTITLE_"), twelve.join(u'|'), UploadForm::kMaxSubtitles);
    EXPECT_EQ(subtitles.size(), 39);
    FormFieldList gaps;
    // In "a||b|" the empty middle value keeps its number, so "b" is FEATURE_3. The final bar adds
    // no field.
    UploadForm::addNumbered(gaps, QStringLiteral("FEATURE_"), QStringLiteral("a||b|"), UploadForm::kMaxFeatures);
    EXPECT_EQ(fieldNames(gaps), (QStringList{QStringLiteral("FEATURE_1"), QStringLiteral("FEATURE_2"),
                                             QStringLiteral("FEATURE_3")}));

    FormFieldList people;
    // Each person is name, role and a crew flag.
    UploadForm::addPeople(people, {{QStringLiteral("Ann"), QStringLiteral("Hero"), false},
                                   {QString(), QStringLiteral("Nobody"), false},
                                   {QStringLiteral("Bob"), QString(), true},
                                   {QStringLiteral("Cy"), QString(), false},
                                   {QStringLiteral("Di"), QStringLiteral("Writer"), true},
                                   {QStringLiteral("Ed"), QStringLiteral("Villain"), false}});
    // All crew fields come first, then cast, each numbered from 1. A person without a name is
    // dropped. The role follows a bar only when it is not empty.
    EXPECT_EQ(people, (FormFieldList{{QStringLiteral("CREW_1"), QStringLiteral("Bob")},
                                     {QStringLiteral("CREW_2"), QStringLiteral("Di|Writer")},
                                     {QStringLiteral("CAST_1"), QStringLiteral("Ann|Hero")},
                                     {QStringLiteral("CAST_2"), QStringLiteral("Cy")},
                                     {QStringLiteral("CAST_3"), QStringLiteral("Ed|Villain")}}));
}

TEST(UploadForm, ReadsADvdWithItsDiscsAndPutsTheCursorsBack)
{
    test::DetailsTestCollection c;
    ASSERT_TRUE(c.ok);
    // A second DVD with its own disc lets the test put ttDisc's filter and cursor somewhere else.
    // read must then move them and put them back.
    const int other = c.dvd({{"TITLE", QStringLiteral("Other")}, {"DISC_NUMBER", 1}});
    const int otherDisc = c.disc({{"DVD_ID", other}, {"NAME", QStringLiteral("Other disc")}});
    // The values exercise the cleanup rules. EDITION has stray bars and a space, REGION lists two
    // regions, GENRE_LOCAL has a line break to merge, and the notes keep their CRLF.
    const int dvd = c.dvd({{"TITLE", QStringLiteral("Heat")},
                           {"EDITION", QStringLiteral("|Special| ")},
                           {"REGION", QStringLiteral("2|4")},
                           {"GENRE", QStringLiteral("Crime")},
                           {"GENRE_LOCAL", QStringLiteral("Neo\r\nNoir")},
                           {"GENERAL_NOTES", QStringLiteral("Line one\r\nLine two")},
                           {"DISC_NUMBER", 2}});
    const int first = c.disc({{"DVD_ID", dvd}, {"NAME", QStringLiteral("Feature")}, {"FLIPPER", true},
                              {"AUDIO_TRACKS", QStringLiteral("English")}, {"AUDIO_TRACKS_LOCAL", QStringLiteral("Klingon")}});
    // CREW 0 makes a cast entry and CREW 1 a crew entry on the first disc.
    c.castCrew({{"DISC_ID", first}, {"NAME", QStringLiteral("Al Pacino")}, {"ROLE", QStringLiteral("Hanna")}, {"CREW", 0}});
    c.castCrew({{"DISC_ID", first}, {"NAME", QStringLiteral("Michael Mann")}, {"ROLE", QStringLiteral("Director")}, {"CREW", 1}});
    c.disc({{"DVD_ID", dvd}, {"NAME", QStringLiteral("Extras")}});

    // Before read, ttDisc is filtered to the other DVD and sits on its disc. The last checks
    // compare filter, flag and current row against this state.
    c.data.ttDisc.setFilter("DVD_ID=" + std::to_string(other));
    c.data.ttDisc.setFiltered(true);
    c.data.ttDisc.first();
    const std::string filterBefore = c.data.ttDisc.filter();

    const std::optional<UploadData> upload = UploadForm::read(c.data, dvd);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->title, QStringLiteral("Heat"));
    const FormFieldList& t = upload->titleFields;
    // The first eight fields come in a fixed order. REGION "2|4" expands into one field per listed
    // region, so later positions depend on the region count.
    EXPECT_EQ(fieldNames(t).mid(0, 8), (QStringList{QStringLiteral("TITLE"), QStringLiteral("EDITION"),
                                                    QStringLiteral("BARCODE"), QStringLiteral("DVD_CASE"),
                                                    QStringLiteral("DVD_RELEASE_DATE"), QStringLiteral("RATING"),
                                                    QStringLiteral("REGION_2"), QStringLiteral("REGION_4")}));
    EXPECT_EQ(fieldValue(t, QStringLiteral("EDITION")), QStringLiteral("Special"));
    EXPECT_EQ(fieldValue(t, QStringLiteral("GENRE")), QStringLiteral("Crime|NeoNoir"));
    // DESCRIPTION comes from GENERAL_NOTES and keeps its line breaks, unlike values passed through
    // combinedValue.
    EXPECT_EQ(fieldValue(t, QStringLiteral("DESCRIPTION")), QStringLiteral("Line one\r\nLine two"));
    EXPECT_EQ(fieldValue(t, QStringLiteral("DISC_NO")), QStringLiteral("2"));
    // The form always ends with these four fields, whatever the DVD holds.
    EXPECT_EQ(t.mid(t.size() - 4), (FormFieldList{{QStringLiteral("REVSITE_ID"), QStringLiteral("0")},
                                                  {QStringLiteral("REVSITE_REVIEW_ID"), QStringLiteral("0")},
                                                  {QStringLiteral("MY_DB"), QStringLiteral("1")},
                                                  {QStringLiteral("VISIBLE"), QStringLiteral("0")}}));

    ASSERT_EQ(upload->discFields.size(), 2);
    // discPost puts SHLF_DVD_ID first, with the title id the service answered (57 here), ahead of
    // one disc's own fields.
    const FormFieldList disc = UploadForm::discPost(57, upload->discFields[0]);
    EXPECT_EQ(disc.front(), (FormField{QStringLiteral("SHLF_DVD_ID"), QStringLiteral("57")}));
    EXPECT_EQ(fieldValue(disc, QStringLiteral("NAME")), QStringLiteral("Feature"));
    EXPECT_EQ(fieldValue(disc, QStringLiteral("VIDEO_FLIPPER")), QStringLiteral("1"));
    // The disc's local audio "Klingon" is numbered after the downloaded "English".
    EXPECT_EQ(fieldValue(disc, QStringLiteral("AUDIO_2")), QStringLiteral("Klingon"));
    EXPECT_EQ(fieldValue(disc, QStringLiteral("CAST_1")), QStringLiteral("Al Pacino|Hanna"));
    EXPECT_EQ(fieldValue(disc, QStringLiteral("CREW_1")), QStringLiteral("Michael Mann|Director"));
    EXPECT_EQ(fieldValue(upload->discFields[1], QStringLiteral("NAME")), QStringLiteral("Extras"));

    EXPECT_EQ(c.data.ttDisc.filter(), filterBefore);
    EXPECT_TRUE(c.data.ttDisc.filtered());
    EXPECT_EQ(DiscRow(c.data.ttDisc).discId(), otherDisc);
    // An id not in the collection gives nullopt instead of a form.
    EXPECT_FALSE(UploadForm::read(c.data, 4242));
}

} // namespace
