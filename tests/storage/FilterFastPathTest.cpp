// The program's filter shape (integer comparisons joined by AND) has two quick paths: a test on
// record images and a per-field one. Both must agree with the general evaluation on every record.
#include "FilterTestRecord.h"

#include "storage/CollationIcu.h"
#include "storage/Filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tome {
namespace {

// Function-local static, so the collation is built once on first call and then shared by every
// Filter this file constructs.
const Collation& collation()
{
    static const CollationIcu c("en_US");
    return c;
}

// A record that is a decoded record image, with fields at fixed offsets.
class ImageRecord : public FilterRecord {
public:
    // Offsets are laid end to end in field order, so sizes {4, 2, 2, 8, 4} give offsets 0, 4, 6, 8
    // and 16 and a 20-byte image of zero bytes; sizes must have one entry per field.
    ImageRecord(std::vector<FilterField> fields, std::vector<int> sizes) : fields_(std::move(fields)), sizes_(std::move(sizes))
    {
        int at = 0;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            fields_[i].offset = at;
            at += sizes_[i];
        }
        image_.assign(static_cast<std::size_t>(at), '\0');
    }
    const std::vector<FilterField>& fields() const { return fields_; }

    // replace() swaps out exactly bytes.size() bytes at the field's offset with the same number of
    // bytes, so the image length never changes.
    void set(std::size_t field, const Value& v)
    {
        const std::string bytes = test::storedBytes(fields_[field].type, v);
        image_.replace(static_cast<std::size_t>(fields_[field].offset), bytes.size(), bytes);
    }
    // On, the record exposes its whole image; off, it passes an empty view, which is how the tests
    // force a filter to read fields one at a time.
    void useImage(bool on) { setImage(on ? std::string_view(image_) : std::string_view()); }

    // Slices the same image buffer by offset and size, so per-field reads and image reads always
    // see the same stored bytes.
    std::string_view fieldBytes(int index) const override
    {
        const auto i = static_cast<std::size_t>(index);
        return std::string_view(image_).substr(static_cast<std::size_t>(fields_[i].offset), static_cast<std::size_t>(sizes_[i]));
    }

private:
    std::vector<FilterField> fields_;
    std::vector<int> sizes_;
    std::string image_;
};

// One filter text is built three ways: with known offsets (image test), with offsets of -1
// (per-field path), and wrapped in "AND True" so it leaves the quick shape (general path). All
// three must agree on every random record.
TEST(FilterFastPathTest, QuickPathsAgreeWithTheGeneralEvaluation)
{
    ImageRecord record({{"ID", FieldType::AutoInc}, {"S", FieldType::Smallint}, {"W", FieldType::Word},
                        {"B", FieldType::Largeint}, {"I", FieldType::Integer}},
                       {4, 2, 2, 8, 4});
    // An offset of -1 is what the per-field filter receives instead of real positions.
    std::vector<FilterField> noOffsets = record.fields();
    for (FilterField& f : noOffsets)
        f.offset = -1;

    // Covers every comparison operator, a constant on the left, a five-term chain and constants at
    // the edges of each field type's range.
    const char* filters[] = {
        "ID = 3",           "ID = 3 AND S = -1", "S = -1 AND ID = 3", "W > 65534",     "W <> 0 AND B >= -2",
        "B < 2147483647",   "I <= -5",           "3 = I",             "0 > S AND W = 1", "ID=1 AND S=1 AND W=1 AND B=1",
        "ID=1 AND S=1 AND W=1 AND B=1 AND I=1", // more terms than the image test holds
        "I <> -2147483648", "B = 2147483648",                                            // a float constant: general path
    };
    // Fixed seed, so the same 400 records come back on every run.
    std::mt19937 rng(7);
    // Edge values of the Word range (65534, 65535) and of the 32-bit range (2147483647,
    // -2147483648), next to small signed values.
    const std::int64_t interesting[] = {0, 1, -1, 3, -2, 65535, 65534, 2147483647, -2147483647 - 1, -5};
    auto pick = [&] { return interesting[rng() % std::size(interesting)]; };

    for (const char* text : filters) {
        SCOPED_TRACE(text);
        Filter image(text, record.fields(), collation(), Locale{}, 0);
        Filter perField(text, noOffsets, collation(), Locale{}, 0);
        // Adding "AND True" keeps the result the same but takes the filter out of the
        // integer-comparison shape, as the next line checks.
        Filter general(std::string("(") + text + ") AND True", record.fields(), collation(), Locale{}, 0);
        EXPECT_FALSE(general.imageTest().has_value());
        for (int round = 0; round < 400; ++round) {
            record.set(0, Value::integer(pick(), FieldType::AutoInc));
            record.set(1, Value::integer(pick(), FieldType::Smallint));
            record.set(2, Value::integer(pick(), FieldType::Word));
            record.set(3, Value::integer(pick(), FieldType::Largeint));
            record.set(4, Value::integer(pick(), FieldType::Integer));
            // The expected answer is taken with the image off. The per-field filter is checked in
            // that state, and the image filter and general filter after the image is turned back
            // on.
            record.useImage(false);
            const bool expected = general.matches(record, {});
            EXPECT_EQ(perField.matches(record, {}), expected);
            record.useImage(true);
            EXPECT_EQ(image.matches(record, {}), expected);
            EXPECT_EQ(general.matches(record, {}), expected);
        }
    }
}

// The image test exists only for AND chains of field-versus-integer-constant comparisons on
// integer fields; OR, text fields, arithmetic, field-to-field and NOT all fall outside it.
TEST(FilterFastPathTest, ImageTestOnlyForTheIntegerShapeWithKnownOffsets)
{
    ImageRecord record({{"ID", FieldType::Integer}, {"S", FieldType::Smallint}, {"T", FieldType::String}}, {4, 2, 11});
    auto has = [&](const char* text) { return Filter(text, record.fields(), collation(), Locale{}, 0).imageTest().has_value(); };
    EXPECT_TRUE(has("ID = 1 AND S = 0"));
    EXPECT_TRUE(has("S = 0"));
    EXPECT_FALSE(has("ID = 1 OR S = 0"));
    EXPECT_FALSE(has("ID = 1 AND T = 'x'"));
    EXPECT_FALSE(has("ID + 1 = 2"));
    EXPECT_FALSE(has("ID = S"));
    EXPECT_FALSE(has("NOT ID = 1"));
    const Filter f("ID = 1 AND S = 0", record.fields(), collation(), Locale{}, 0);
    // The slots for ID (offset 0, 4 bytes) and S (offset 4, 2 bytes) end at byte 6, so 6 is the
    // shortest image the test can read.
    EXPECT_EQ(f.imageTest()->minimumImageSize(), 6u);

    // An image too short for the compared slots is read field by field instead.
    std::vector<FilterField> fields = record.fields();
    // Offset 100 lies past the record's 17-byte image (4 + 2 + 11). The record's own fieldBytes
    // still reads S at offset 4, where it finds zero, so the match succeeds.
    fields[1].offset = 100;
    Filter farOff("ID = 0 AND S = 0", fields, collation(), Locale{}, 0);
    record.useImage(true);
    EXPECT_TRUE(farOff.matches(record, {}));
}

} // namespace
} // namespace tome
