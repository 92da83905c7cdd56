/*
 * Turns decoded form posts into TitleRecord and DiscRecord values for the store, and turns store
 * results back into wire text: status and search lines joined by "|" and ended by CRLF, and a
 * title as XML. titleFromForm and discFromForm read fixed field names, read repeated fields only
 * up to fixed counts (kAudio, kCast and so on) and report a refusal as an UploadError. The region
 * set travels as a "|"-joined list of numbers such as "1|4": titleFromForm builds it, and
 * hasRegion reads it back for searchAnswer and titleXml. Text placed in a search line passes
 * through lineField, and every XML value passes through formEncode.
 */
#include "TitleAnswers.h"

#include <charconv>

namespace titled {

namespace {

// The highest suffix read for each numbered field family; a field past it, such as AUDIO_10, is
// ignored.
constexpr int kRegions = 6;
constexpr int kAudio = 9;
constexpr int kSubtitles = 39;
constexpr int kFeatures = 19;
constexpr int kCrew = 9;
constexpr int kCast = 29;

std::string trimmed(const std::string& text)
{
    // Strips space, tab, CR and LF at both ends; an all-blank string gives "".
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Accepts only a whole string of digits with an optional leading minus, because from_chars takes
// no "+" or blanks and the end pointer must reach the string's end: "12" gives 12, while " 12",
// "12x", "" and a number beyond the int64 range give nullopt.
std::optional<std::int64_t> decimal(const std::string& text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The numbered fields PREFIX1 ... PREFIXlimit that are present, joined by "|".
std::string numberedList(const FormFields& form, const std::string& prefix, int limit)
{
    std::string joined;
    bool any = false;
    // Gaps are closed up: with AUDIO_1 "English" and AUDIO_3 "French" present and AUDIO_2 absent,
    // the result is "English|French". A field that is present with an empty value still adds an
    // entry, so an empty AUDIO_1 gives "|French".
    for (int k = 1; k <= limit; ++k) {
        const std::string name = prefix + std::to_string(k);
        if (!formHas(form, name))
            continue;
        if (any)
            joined += '|';
        joined += formValue(form, name);
        any = true;
    }
    return joined;
}

void addPeople(const FormFields& form, const std::string& prefix, int limit, bool crew, std::vector<PersonRecord>& people)
{
    // Each value is "name|role" with an optional role: "A | Director" gives name "A" and role
    // "Director", and "A" alone gives role "". Unlike numberedList, it reads every number up to
    // limit and keeps only entries whose trimmed name is not empty, so blank slots leave no
    // person.
    for (int k = 1; k <= limit; ++k) {
        const std::string value = formValue(form, prefix + std::to_string(k));
        const std::size_t bar = value.find('|');
        // With no bar, substr(0, npos) takes the whole value as the name.
        PersonRecord person{trimmed(value.substr(0, bar)), bar == std::string::npos ? std::string() : trimmed(value.substr(bar + 1)),
                            crew};
        if (!person.name.empty())
            people.push_back(std::move(person));
    }
}

// One field of a search line: the separators and line ends of a stored text would split the line.
std::string lineField(const std::string& text)
{
    // Each separator or line end becomes a space rather than being removed, so "A|B" becomes "A B"
    // and the field count of the line stays fixed.
    std::string out = text;
    for (char& c : out) {
        if (c == '|' || c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

std::string attribute(const char* name, const std::string& value)
{
    // Encoding the value is what keeps a quote or "<" inside it from ending the attribute.
    return std::string(" ") + name + "=\"" + formEncode(value) + "\"";
}

std::string element(const char* name, const std::string& value)
{
    return std::string("<") + name + ">" + formEncode(value) + "</" + name + ">";
}

// Walks the "|"-separated entries and compares each whole entry with the decimal code, so region 1
// does not match an entry "12". For "1|4" and region 4, the first entry "1" differs, start moves
// to 2, and the last entry runs to the end and matches "4". An empty list has a single empty
// entry, which matches nothing.
bool hasRegion(const std::string& regions, int region)
{
    const std::string code = std::to_string(region);
    std::size_t start = 0;
    // The "<=" lets the entry after the last "|" be checked; start passes size() only once that
    // entry is done.
    while (start <= regions.size()) {
        std::size_t end = regions.find('|', start);
        if (end == std::string::npos)
            end = regions.size();
        if (regions.compare(start, end - start, code) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::variant<TitleRecord, UploadError> titleFromForm(const FormFields& form)
{
    TitleRecord t;
    t.title = trimmed(formValue(form, "TITLE"));
    if (t.title.empty())
        return UploadError{"A title is required."};
    const std::optional<std::int64_t> discs = decimal(formValue(form, "DISC_NO"));
    // DISC_NO is not trimmed, so " 3" is refused, while 0 is accepted. This is the declared disc
    // count; the discs themselves arrive later through discFromForm.
    if (!discs || *discs < 0 || *discs > TitleStore::kMaxDiscs)
        return UploadError{"DISC_NO must be a number from 0 to 20."};
    t.discCount = static_cast<int>(*discs);
    t.edition = formValue(form, "EDITION");
    t.barcode = trimmed(formValue(form, "BARCODE"));
    t.dvdCase = formValue(form, "DVD_CASE");
    t.releaseDate = formValue(form, "DVD_RELEASE_DATE");
    t.rating = formValue(form, "RATING");
    // Only a value of exactly "1" sets a region, and walking 1..kRegions in order gives an
    // ascending list such as "2|5".
    for (int region = 1; region <= kRegions; ++region) {
        if (formValue(form, "REGION_" + std::to_string(region)) == "1") {
            if (!t.regions.empty())
                t.regions += '|';
            t.regions += std::to_string(region);
        }
    }
    t.country = formValue(form, "COUNTRY");
    t.studio = formValue(form, "STUDIO");
    t.distributor = formValue(form, "DISTRIBUTOR");
    t.genre = formValue(form, "GENRE");
    t.description = formValue(form, "DESCRIPTION");
    t.url = formValue(form, "URL_1");
    t.awards = formValue(form, "AWARDS");
    t.easterEggs = formValue(form, "EASTER_EGGS");
    // TitleStore::approve is what later sets this flag.
    t.visible = false;
    return t;
}

std::variant<DiscUpload, UploadError> discFromForm(const FormFields& form)
{
    const std::optional<std::int64_t> id = decimal(formValue(form, "SHLF_DVD_ID"));
    // Zero and negative ids are refused here; whether the id names a waiting title is left to
    // TitleStore::addDisc.
    if (!id || *id <= 0)
        return UploadError{"SHLF_DVD_ID must name an uploaded title."};
    DiscUpload upload;
    upload.titleId = *id;
    DiscRecord& d = upload.disc;
    d.name = formValue(form, "NAME");
    d.layers = formValue(form, "LAYERS");
    // Only the exact value "1" counts as true for these flags; "true" or "yes" give false.
    d.flipper = formValue(form, "VIDEO_FLIPPER") == "1";
    d.format = formValue(form, "VIDEO_FORMAT");
    d.runtime = formValue(form, "RUNTIME");
    d.movieReleased = formValue(form, "MOVIE_RELEASE_DATE");
    d.audio = numberedList(form, "AUDIO_", kAudio);
    d.aspect = formValue(form, "VIDEO_ASPECT");
    d.subtitles = numberedList(form, "SUBTITLE_", kSubtitles);
    d.anamorphic = formValue(form, "VIDEO_169") == "1";
    d.fullFrame = formValue(form, "VIDEO_FULLFRAME") == "1";
    d.panScan = formValue(form, "VIDEO_PANSCAN") == "1";
    d.autoPanScan = formValue(form, "VIDEO_AUTOPANSCAN") == "1";
    d.features = numberedList(form, "FEATURE_", kFeatures);
    // Crew entries are appended before cast entries, so the disc's people list, and the XML later
    // built from the stored rows, name the crew first.
    addPeople(form, "CREW_", kCrew, true, d.people);
    addPeople(form, "CAST_", kCast, false, d.people);
    return upload;
}

std::string statusAnswer(int code, const std::string& message)
{
    // For example, statusAnswer(0, "x") gives "0|x\r\n".
    return std::to_string(code) + "|" + lineField(message) + "\r\n";
}

std::string searchAnswer(const std::vector<SearchHit>& hits)
{
    // The first line counts the hits: one hit gives "1|1 match", and three give "1|3 matches".
    std::string out = statusAnswer(1, std::to_string(hits.size()) + (hits.size() == 1 ? " match" : " matches"));
    for (const SearchHit& hit : hits) {
        // Each hit line has eleven fields in a fixed order: id, title, edition, six region flags,
        // disc count and barcode. For id 7, title "Alien", no edition, regions "2", one disc and
        // barcode "501", the line is "7|Alien||0|1|0|0|0|0|1|501".
        std::vector<std::string> fields{std::to_string(hit.id), lineField(hit.title), lineField(hit.edition)};
        for (int region = 1; region <= kRegions; ++region)
            fields.emplace_back(hasRegion(hit.regions, region) ? "1" : "0");
        fields.push_back(std::to_string(hit.discCount));
        fields.push_back(lineField(hit.barcode));
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (k > 0)
                out.push_back('|');
            out.append(fields[k]);
        }
        out.append("\r\n");
    }
    return out;
}

std::string layerCode(const std::string& layers)
{
    // Keeps the text before the first space; a value with no space is returned whole after
    // trimming.
    return trimmed(layers.substr(0, layers.find(' ')));
}

std::string titleXml(const TitleRecord& t)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dvd";
    // Title attributes come first, then the description, awards and eastereggs elements, then one
    // disc element for each entry of t.discs, in that order.
    xml += attribute("id", std::to_string(t.id));
    xml += attribute("title", t.title);
    xml += attribute("edition", t.edition);
    xml += attribute("barcode", t.barcode);
    xml += attribute("dvd_released", t.releaseDate);
    xml += attribute("case", t.dvdCase);
    xml += attribute("rating", t.rating);
    xml += attribute("distributor", t.distributor);
    xml += attribute("country", t.country);
    xml += attribute("studio", t.studio);
    xml += attribute("genre", t.genre);
    for (int region = 1; region <= kRegions; ++region) {
        const std::string name = "region_" + std::to_string(region);
        xml += attribute(name.c_str(), hasRegion(t.regions, region) ? "1" : "0");
    }
    xml += attribute("url_1", t.url);
    xml += attribute("revsite_review_id", t.revsiteReviewId);
    xml += ">\n";
    xml += element("description", t.description) + "\n";
    xml += element("awards", t.awards) + "\n";
    xml += element("eastereggs", t.easterEggs) + "\n";
    for (const DiscRecord& d : t.discs) {
        xml += "<disc";
        xml += attribute("discname", d.name);
        xml += attribute("layers", layerCode(d.layers));
        xml += attribute("flipper", d.flipper ? "1" : "0");
        xml += attribute("format", d.format);
        xml += attribute("runtime", d.runtime);
        xml += attribute("movie_released", d.movieReleased);
        xml += attribute("anamorphic", d.anamorphic ? "1" : "0");
        xml += attribute("fullframe", d.fullFrame ? "1" : "0");
        xml += attribute("panscan", d.panScan ? "1" : "0");
        xml += attribute("autopanscan", d.autoPanScan ? "1" : "0");
        xml += ">\n";
        xml += element("audio", d.audio) + element("aspect", d.aspect) + element("subtitles", d.subtitles) +
               element("features", d.features) + "\n";
        for (const PersonRecord& p : d.people) {
            xml += std::string("<") + (p.crew ? "crew" : "cast") + attribute("name", p.name);
            // The role attribute is left out when the role is empty, so such an entry is written
            // as a bare name, e.g. <cast name="..."/>.
            if (!p.role.empty())
                xml += attribute("role", p.role);
            xml += "/>\n";
        }
        xml += "</disc>\n";
    }
    xml += "</dvd>\n";
    return xml;
}

} // namespace titled
