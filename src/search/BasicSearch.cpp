#include "search/BasicSearch.h"

#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "search/SearchText.h"
#include "storage/Table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shelfwise {

namespace {

// Folds stored bytes as SearchText folds characters: a-z become A-Z, every other byte stays.
unsigned char foldByte(unsigned char c)
{
    return static_cast<unsigned char>(c - (static_cast<unsigned>(c - 'a') < 26u ? 'a' - 'A' : 0));
}

// Whether the bytes at `at` fold to `key`.
bool foldsTo(const unsigned char* at, std::string_view key)
{
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    for (std::size_t j = 0; j < key.size(); ++j)
        if (foldByte(at[j]) != k[j])
            return false;
    return true;
}

// Whether the folded bytes of `text` hold `key` (already folded, not empty), one start at a time.
bool holdsFoldedScalar(std::string_view text, std::string_view key)
{
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto k0 = static_cast<unsigned char>(key[0]);
    for (std::size_t i = 0; i + key.size() <= text.size(); ++i)
        if (foldByte(t[i]) == k0 && foldsTo(t + i, key))
            return true;
    return false;
}

#if defined(__SSE2__)
// The starts among the sixteen at `at` whose first and last bytes may fold to the key's: both
// compared with the 0x20 bit set on both sides -- every byte that folds to a key byte passes, and a
// few others ('@' and '`', say). Reads 16 bytes at `at` and at `at + m - 1`.
unsigned screenStarts(const unsigned char* at, std::size_t m, __m128i first, __m128i last)
{
    const __m128i bit = _mm_set1_epi8(0x20);
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), bit);
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + m - 1)), bit);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
}
#endif

// Whether the folded bytes of `text` hold `key` (already folded, not empty), comparing in place
// without folding the text first. Sixteen starts at a time are screened (screenStarts) and each
// start that passes is compared in full. The starts left after the last whole block of sixteen are
// screened by one more block ending at the text's end; a text too short for one block is screened
// from a padded copy (most titles are).
bool holdsFolded(std::string_view text, std::string_view key)
{
    const std::size_t n = text.size();
    const std::size_t m = key.size();
    if (m > n)
        return false;
#if defined(__SSE2__)
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const __m128i first = _mm_set1_epi8(static_cast<char>(key.front() | 0x20));
    const __m128i last = _mm_set1_epi8(static_cast<char>(key.back() | 0x20));
    // Whether any of `starts` (bits for the starts at `base` on) begins the key.
    const auto anyFolds = [&](std::size_t base, unsigned starts) {
        for (; starts != 0; starts &= starts - 1)
            if (foldsTo(t + base + static_cast<unsigned>(__builtin_ctz(starts)), key))
                return true;
        return false;
    };
    const std::size_t startCount = n - m + 1;   // starts 0 .. n - m
    if (startCount < 16) {
        constexpr std::size_t kPadded = 64;
        if (m - 1 + 16 > kPadded)
            return holdsFoldedScalar(text, key);
        alignas(16) unsigned char padded[kPadded] = {};
        std::memcpy(padded, t, n);
        return anyFolds(0, screenStarts(padded, m, first, last) & ((1u << startCount) - 1));
    }
    std::size_t i = 0;
    for (; i + 16 <= startCount; i += 16)
        if (anyFolds(i, screenStarts(t + i, m, first, last)))
            return true;
    if (i == startCount)
        return false;
    // The last block ends at the text's end and overlaps the one before: its starts below `i` were
    // screened already.
    const std::size_t base = startCount - 16;
    return anyFolds(base, screenStarts(t + base, m, first, last) & ~((1u << (i - base)) - 1));
#else
    return holdsFoldedScalar(text, key);
#endif
}

} // namespace

BasicSearch::BasicSearch(const QString& text, Field field) : m_key(SearchText::fold(text)), m_field(field)
{
    const bool ascii =
        std::all_of(m_key.cbegin(), m_key.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        m_asciiKey = m_key.toStdString();
}

const char* BasicSearch::fieldName(Field field)
{
    return field == Field::Title ? DvdRow::kTitle : DvdRow::kGeneralNotes;
}

bool BasicSearch::matches(const QString& value) const
{
    return !m_key.isEmpty() && SearchText::contains(SearchText::fold(value), m_key);
}

SearchOutcome BasicSearch::run(CollectionData& data, const SearchProgress& progress) const
{
    int field = -1;
    QString folded;
    return SearchMarks::write(
        data,
        [&](tome::Table& dvds) {
            if (field < 0)
                field = TableRow::fieldIndex(dvds, fieldName(m_field));
            if (m_key.isEmpty())
                return false;
            // Read where the cursor holds it: the walk neither moves nor changes the row meanwhile.
            const std::string_view stored = dvds.field(field).bytesView();
            if (!m_asciiKey.empty()) {
                // Both ways of reading stored text (UTF-8, Windows-1252) give each ASCII byte its
                // own character and every other byte a part of a non-ASCII one, so an ASCII key
                // occurs in the text exactly where its bytes occur in the stored bytes.
                return holdsFolded(stored, m_asciiKey);
            }
            SearchText::foldInto(TextCodec::decode(stored), folded);
            return SearchText::contains(folded, m_key);
        },
        progress);
}

} // namespace shelfwise
