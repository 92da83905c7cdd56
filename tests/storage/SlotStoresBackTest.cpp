// A post leaves the slot of a field it never decoded as stored when decoding and encoding it again
// would give the same bytes. Whatever a slot holds, the layout may say so only when that is true,
// and it says so for every slot this engine writes itself.
#include "storage/RecordLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace tome {
namespace {

std::vector<std::uint8_t> bytesOf(std::initializer_list<int> list)
{
    std::vector<std::uint8_t> out;
    for (const int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

template <typename T>
std::vector<std::uint8_t> bytesOf(T v)
{
    std::vector<std::uint8_t> out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    return out;
}

TEST(SlotStoresBackTest, SaysSoOnlyWhenEncodingTheDecodedValueGivesTheSameBytes)
{
    struct Case {
        const char* name;
        FieldType type;
        int size;
        std::vector<std::uint8_t> slot;
        bool asIs;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"text ending in zeros", FieldType::String, 4, bytesOf({'a', 'b', 0, 0, 0}), true},
        {"empty text", FieldType::String, 4, bytesOf({0, 0, 0, 0, 0}), true},
        {"full text", FieldType::FixedChar, 4, bytesOf({'a', 'b', 'c', 'd', 0}), true},
        {"bytes past the terminator", FieldType::String, 4, bytesOf({'a', 0, 'x', 0, 0}), false},
        {"no terminator", FieldType::String, 4, bytesOf({'a', 'b', 'c', 'd', 'e'}), false},
        {"fixed text with bytes past it", FieldType::FixedChar, 4, bytesOf({0, 0, 0, 0, 7}), false},
        {"smallint", FieldType::Smallint, 0, bytesOf(std::int16_t{-12345}), true},
        {"word", FieldType::Word, 0, bytesOf(std::uint16_t{65535}), true},
        {"integer", FieldType::Integer, 0, bytesOf(std::int32_t{-7}), true},
        {"date", FieldType::Date, 0, bytesOf(std::int32_t{738000}), true},
        {"time", FieldType::Time, 0, bytesOf(std::int32_t{86399999}), true},
        {"largeint", FieldType::Largeint, 0, bytesOf(std::numeric_limits<std::int64_t>::min()), true},
        {"float", FieldType::Float, 0, bytesOf(-0.0), true},
        {"currency", FieldType::Currency, 0, bytesOf(12.345), true},
        {"date and time", FieldType::DateTime, 0, bytesOf(nan), true},
        {"boolean stored as 1", FieldType::Boolean, 0, bytesOf(std::int16_t{1}), false},
        {"boolean stored as 2", FieldType::Boolean, 0, bytesOf(std::int16_t{2}), false},
        {"auto-increment", FieldType::AutoInc, 0, bytesOf(std::int32_t{5}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A field in front, so the slot does not start the image.
        const RecordLayout layout({FieldEntry{"ID", FieldType::Integer, 0, 0}, FieldEntry{"F", c.type, c.size, 0}});
        ASSERT_EQ(static_cast<std::size_t>(layout.slotSize(1)), c.slot.size());
        std::vector<std::uint8_t> image(static_cast<std::size_t>(layout.recordSize()), 0xAB);
        std::memcpy(image.data() + layout.offset(1), c.slot.data(), c.slot.size());
        EXPECT_EQ(layout.slotStoresBackAsIs(1, image), c.asIs);
        std::vector<std::uint8_t> again = image;
        layout.encodeSlot(1, layout.decodeSlot(1, image), again);
        if (c.asIs)
            EXPECT_EQ(again, image) << "said to store back as is, but encodes to other bytes";
    }
}

} // namespace
} // namespace tome
