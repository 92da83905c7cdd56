// IndexKeys: the decoded keys of one index's records, kept in memory in flat form.
//
// A key is one byte string holding a part per key field, in key order: a text-like field as its
// collation sort key and its stored text, any other field as its value in eight bytes (the static
// helpers below write and read them). The keys of all records lie in one arena; a slot per record
// number holds the key's place there and a 24-byte prefix that orders keys whose first parts differ
// -- so most steps of a binary search compare a few integers in one array and never touch the
// arena.
//
// Invariants:
//   1. A made slot's [offset, offset + size) lies in the arena and holds that record's key.
//   2. Views returned by key() last until the next set(), fill() or forgetAll().
#pragma once

#include "storage/FieldType.h"
#include "storage/Value.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tome {

class IndexKeys {
public:
    // --- Flat keys --------------------------------------------------------------------------------
    // A text-like part is (u32 sort-key length, sort key, u32 text length, text); any other part is
    // eight bytes: an int64 for integer kinds, Boolean, Date and Time, a double for Float, Currency
    // and DateTime. Numbers are in host byte order: keys never leave memory.
    static void appendText(std::string& key, std::string_view sortKey, std::string_view text)
    {
        appendLength(key, sortKey.size());
        key.append(sortKey);
        appendLength(key, text.size());
        key.append(text);
    }
    static void appendNumber(std::string& key, const ValueView& v)
    {
        char bytes[8];
        if (usesReal(v.type))
            std::memcpy(bytes, &v.real, 8);
        else
            std::memcpy(bytes, &v.integer, 8);
        key.append(bytes, 8);
    }
    static bool usesReal(FieldType t) { return isFloatType(t) || t == FieldType::DateTime; }

    // The part of type `type` at `at`, which moves past it. `sortKey` is set for text-like parts.
    static ValueView read(std::string_view key, std::size_t& at, FieldType type, std::string_view* sortKey = nullptr)
    {
        ValueView v;
        v.type = type;
        if (isTextLikeType(type)) {
            // Keys are made here: lengths are trusted, views are made without checks.
            const std::size_t sortSize = readLength(key, at);
            if (sortKey)
                *sortKey = std::string_view(key.data() + at, sortSize);
            at += sortSize;
            const std::size_t textSize = readLength(key, at);
            v.text = std::string_view(key.data() + at, textSize);
            at += textSize;
        } else {
            if (usesReal(type))
                std::memcpy(&v.real, key.data() + at, 8);
            else
                std::memcpy(&v.integer, key.data() + at, 8);
            at += 8;
        }
        return v;
    }

    // The prefix of a key whose first part is `first` (with its sort key, for text): prefixes that
    // differ order their keys' first parts as the engine's comparison does. Text: the first 24 bytes
    // of the sort key, big-endian, zero-padded (sort keys hold no zero byte); anything else: an
    // order-preserving code of the value in the first word.
    struct Prefix {
        std::uint64_t words[3] = {};
        auto operator<=>(const Prefix&) const = default;
    };
    static Prefix prefix(const ValueView& first, std::string_view sortKey);
    // -1, 0 or 1 as prefix a sorts before, equal to or after b.
    static int comparePrefixes(const Prefix& a, const Prefix& b)
    {
        for (int w = 0; w < 3; ++w) {
            if (a.words[w] != b.words[w])
                return a.words[w] < b.words[w] ? -1 : 1;
        }
        return 0;
    }

private:
    static void appendLength(std::string& key, std::size_t n)
    {
        const auto v = static_cast<std::uint32_t>(n);
        key.append(reinterpret_cast<const char*>(&v), 4);
    }
    static std::size_t readLength(std::string_view key, std::size_t& at)
    {
        std::uint32_t v;
        std::memcpy(&v, key.data() + at, 4);
        at += 4;
        return v;
    }

public:
    // --- Keys of the records ---------------------------------------------------------------------
    static constexpr std::uint32_t kUnmade = std::numeric_limits<std::uint32_t>::max();
    struct Slot {
        Prefix prefix;
        std::uint32_t offset = kUnmade;
        std::uint32_t size = 0;
    };

    // Slots for record numbers [0, records); new ones unmade.
    void resize(std::size_t records)
    {
        m_slots.resize(records);
        m_stamp = nextStamp();
    }
    void clear();
    bool made(std::int32_t record) const { return m_slots[static_cast<std::size_t>(record)].offset != kUnmade; }
    const Slot& slot(std::int32_t record) const { return m_slots[static_cast<std::size_t>(record)]; }
    // A hint that slot(record) is needed soon.
    void prefetch(std::int32_t record) const { __builtin_prefetch(m_slots.data() + record); }
    std::string_view key(std::int32_t record) const
    {
        const Slot& s = slot(record);
        return std::string_view(m_arena.data() + s.offset, s.size);
    }
    // Sets a record's key (growing the slots to reach it).
    void set(std::int32_t record, Prefix prefix, std::string_view key);
    // The same for a record whose key is not made yet, made from the record as stored: no record's
    // key changes, so stamp() stays.
    void fill(std::int32_t record, Prefix prefix, std::string_view key);
    void forget(std::int32_t record);
    // Every key unmade (the collation changed).
    void forgetAll();
    // A number that changes whenever a key is set or forgotten (not when one is filled in), unique
    // among all key sets.
    std::uint64_t stamp() const { return m_stamp; }

private:
    void compact();

    static std::uint64_t nextStamp();

    std::vector<Slot> m_slots;
    std::uint64_t m_stamp = nextStamp();
    std::string m_arena;
    std::size_t m_garbage = 0;   // arena bytes no slot points at
};

} // namespace tome
