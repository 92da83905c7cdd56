// Fuzzes the filter parser and evaluator, and checks that the filter builder keeps values inert.
//
// Input: byte 0 selects the options and the locale, the rest is a filter text (and, for the
// builder check, a value). Every text must either parse or raise tome::Error; every parsed filter
// must evaluate without fault, the same way twice, over records with awkward values.
//
// The seeds in corpus/filter are named WHAT.SETTINGS after their text and their first byte: "us" is
// the default locale, "de" the one with a decimal comma and day.month.year dates (bit 2); "exact",
// "nocase" (bit 0) and "no_partial" (bit 1) are the filter options. "fast_path_" seeds have the
// program's own shape (integer comparisons joined by AND).
#include "storage/CollationIcu.h"
#include "storage/Error.h"
#include "storage/Filter.h"
#include "storage/FilterBuilder.h"
#include "storage/ValueDate.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace tome;

// Fields laid out as a record image: text slots of 9 bytes, blob headers of 20.
std::vector<FilterField> makeFields()
{
    std::vector<FilterField> fields = {
        {"DVD_ID", FieldType::AutoInc}, {"CREW", FieldType::Smallint}, {"TITLE", FieldType::String},
        {"RELEASED", FieldType::Date},  {"AT", FieldType::Time},       {"STAMP", FieldType::DateTime},
        {"PRICE", FieldType::Currency}, {"RATING", FieldType::Float},  {"FLAG", FieldType::Boolean},
        {"NOTES", FieldType::Memo},     {"BIG", FieldType::Largeint},  {"W", FieldType::Word},
        {"CODE", FieldType::FixedChar}, {"PIC", FieldType::Graphic},   {"N", FieldType::Integer},
    };
    int at = 0;
    for (FilterField& f : fields) {
        f.offset = at;
        at += slotSize(f.type, 8);
    }
    return fields;
}
const std::vector<FilterField> kFields = makeFields();

class Record : public FilterRecord {
public:
    std::vector<std::string> slots;
    std::string_view fieldBytes(int index) const override { return slots[static_cast<std::size_t>(index)]; }
};

// A record image of any length (as a damaged table might give), read by offsets.
class ImageRecord : public FilterRecord {
public:
    explicit ImageRecord(std::string bytes) : bytes_(std::move(bytes)) { setImage(bytes_); }
    std::string_view fieldBytes(int index) const override
    {
        const FilterField& f = kFields[static_cast<std::size_t>(index)];
        const auto from = std::min(bytes_.size(), static_cast<std::size_t>(f.offset));
        return std::string_view(bytes_).substr(from, static_cast<std::size_t>(slotSize(f.type, 8)));
    }

private:
    std::string bytes_;
};

template <typename T>
std::string raw(T v)
{
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

std::vector<Record> makeRecords(const std::uint8_t* data, std::size_t size)
{
    std::vector<Record> records;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::int32_t i;
        double d;
        const char* text;
    };
    for (const Row row : {Row{0, 0.0, ""}, Row{-1, -1e308, "Star Wars"}, Row{2147483647, inf, "caf\xC3\xA9 %_*'"},
                          Row{-2147483647 - 1, nan, "\xE9\x80\xFF  x  "}, Row{731580, 731580.0 * 86400000.0, "abc"}}) {
        Record r;
        r.slots = {raw(row.i), raw(static_cast<std::int16_t>(row.i)), std::string(row.text) + '\0', raw(row.i),
                   raw(row.i), raw(row.d), raw(row.d), raw(row.d), raw(static_cast<std::int16_t>(row.i)),
                   std::string(row.text), raw(static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(row.i)) * 4294967296ULL)),
                   raw(static_cast<std::uint16_t>(row.i)), std::string(row.text), std::string(row.text), raw(row.i)};
        records.push_back(std::move(r));
    }
    // One record made of the input's own bytes, slot sizes cut anywhere (too short is allowed).
    Record r;
    std::size_t at = 0;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const std::size_t len = size == 0 ? 0 : (data[(i * 7) % size] % 12);
        const std::size_t from = size == 0 ? 0 : (at % size);
        r.slots.emplace_back(reinterpret_cast<const char*>(data) + from, std::min(len, size - from));
        at += len + 3;
    }
    records.push_back(std::move(r));
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CollationIcu collation("en_US");
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    Locale locale;
    if (control & 4) {
        locale.decimalSeparator = ',';
        locale.dateOrder = DateOrder::DayMonthYear;
        locale.dateSeparator = '.';
        locale.pmWord = "nachm.";
        locale.twoDigitYearWindow = 0;
    }
    const FilterOptions options = FilterOptions::fromBits(control & 3U);
    const double now = static_cast<double>(dayNumberFromDate(2026, 6, 15)) * 86400000.0 + 37800000.0;

    const std::vector<Record> records = makeRecords(data, size);
    try {
        Filter filter(text, kFields, collation, locale, now);
        for (const Record& r : records) {
            const bool first = filter.matches(r, options);
            if (filter.matches(r, options) != first)
                std::abort();
        }
        // The input itself as a record image, whole and cut short.
        for (const std::size_t cut : {text.size(), text.size() / 2, std::size_t{3}}) {
            const ImageRecord image(text.substr(0, cut));
            const bool first = filter.matches(image, options);
            if (filter.matches(image, options) != first)
                std::abort();
        }
    } catch (const Error&) {
        // A refused text is fine; anything else escaping is a fault.
    }

    // The builder: any value, as text or as a prefix, gives a filter that parses and selects the
    // record holding exactly that value.
    const std::string value = text.substr(0, text.find('\0'));
    Filter built(FilterBuilder().intEquals("N", -5).textEquals("TITLE", value).text(), kFields, collation, locale, now);
    Record r = records.front();
    r.slots[14] = raw(std::int32_t{-5});
    r.slots[2] = value + '\0';
    if (!built.matches(r, options))
        std::abort();
    r.slots[14] = raw(std::int32_t{5});
    if (built.matches(r, options))
        std::abort();
    return 0;
}
