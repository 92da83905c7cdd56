#include "search/BasicSearch.h"

#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "search/SearchText.h"
#include "storage/Table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace shelfwise {

namespace {

// Folds stored bytes as SearchText folds characters: a-z become A-Z, every other byte stays.
unsigned char foldByte(unsigned char c)
{
    return static_cast<unsigned char>(c - (static_cast<unsigned>(c - 'a') < 26u ? 'a' - 'A' : 0));
}

// Whether the folded bytes of `text` hold `key` (already folded, not empty), comparing in place:
// for a short text (a title) cheaper than folding it first.
bool holdsFolded(std::string_view text, std::string_view key)
{
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    for (std::size_t i = 0; i + key.size() <= text.size(); ++i) {
        if (foldByte(t[i]) != k[0])
            continue;
        std::size_t j = 1;
        while (j < key.size() && foldByte(t[i + j]) == k[j])
            ++j;
        if (j == key.size())
            return true;
    }
    return false;
}

// Without a branch per byte, so that the compiler folds many bytes at a time.
void foldBytesInto(std::string_view bytes, std::string& out)
{
    out.resize(bytes.size());
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = from[i];
        const bool lower = static_cast<unsigned>(c - 'a') < 26u;
        to[i] = static_cast<unsigned char>(c - (lower ? 'a' - 'A' : 0));
    }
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
    std::string foldedBytes;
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
                constexpr std::size_t kShortText = 64;
                if (stored.size() <= kShortText)
                    return holdsFolded(stored, m_asciiKey);
                foldBytesInto(stored, foldedBytes);
                return ::memmem(foldedBytes.data(), foldedBytes.size(), m_asciiKey.data(), m_asciiKey.size()) != nullptr;
            }
            SearchText::foldInto(TextCodec::decode(stored), folded);
            return SearchText::contains(folded, m_key);
        },
        progress);
}

} // namespace shelfwise
