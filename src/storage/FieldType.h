// Field types a table may hold, numbered as they are stored in a field entry of the table header.
#pragma once

#include <cstdint>
#include <optional>

namespace tome {

enum class FieldType : std::uint8_t {
    Unknown = 0,
    String = 1,
    Smallint = 2,
    Integer = 3,
    Word = 4,
    Boolean = 5,
    Float = 6,
    Currency = 7,
    Date = 9,
    Time = 10,
    DateTime = 11,
    AutoInc = 14,
    Blob = 15,
    Memo = 16,
    Graphic = 17,
    FmtMemo = 18,
    FixedChar = 23,
    Largeint = 25,
};

// The stored type ordinal as a FieldType, or nothing when no table may hold that ordinal.
constexpr std::optional<FieldType> fieldTypeFromOrdinal(int ordinal)
{
    switch (ordinal) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 10: case 11:
    case 14: case 15: case 16: case 17: case 18: case 23: case 25:
        return static_cast<FieldType>(ordinal);
    default:
        return std::nullopt;
    }
}

constexpr bool isBlobType(FieldType t)
{
    return t == FieldType::Blob || t == FieldType::Memo || t == FieldType::Graphic || t == FieldType::FmtMemo;
}

constexpr bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::FixedChar; }

// Size of the field's slot in a record image. `declaredSize` matters only for the text types.
constexpr int slotSize(FieldType t, int declaredSize)
{
    switch (t) {
    case FieldType::String:
    case FieldType::FixedChar: return declaredSize + 1;
    case FieldType::Smallint:
    case FieldType::Word:
    case FieldType::Boolean: return 2;
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::AutoInc: return 4;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::Largeint: return 8;
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
    case FieldType::FmtMemo: return 20;
    case FieldType::Unknown: break;
    }
    return 0;
}

} // namespace tome
