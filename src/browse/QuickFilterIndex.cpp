/*
 * Builds and queries a word index over each DVD's folded text. readValues() reads the DVD, disc
 * and cast-and-crew tables into one record string per DVD. fromValues() folds those strings with
 * foldRecords(), and setDvdText() stores each result in a slot and adds the slot to the posting
 * list of each distinct word. match() answers from the vocabulary and postings, or by substring
 * search over candidate texts, and can narrow from an earlier result of the same generation. A DVD
 * id keeps its slot even after removeDvd(), and keys() turns result slots back into DVD ids.
 */
#include "browse/QuickFilterIndex.h"

#include "browse/FoldedText.h"
#include "collection/CollectionData.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "storage/FilterBuilder.h"
#include "storage/Error.h"
#include "storage/Table.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace shelfwise {

namespace {

// Generations are unique across every index of the program, so a result never narrows the answer
// of an index it did not come from.
std::uint64_t nextGeneration()
{
    static std::atomic<std::uint64_t> counter{1};
    // fetch_add returns the value before the add, so the first call gives 2 and later calls give
    // 3, 4 and so on. None of them equals the 1 a new index starts with or the 0 of a default
    // result.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A text field's stored bytes; none when the engine finds its value damaged. The filter does not
// report a damaged value: the details display does, when the DVD is shown.
std::string_view readable(tome::Table& t, int field)
{
    try {
        return t.field(field).bytesView();
    } catch (const tome::Error&) {
        // A damaged value gives an empty view, which appendValue() then skips.
        return {};
    }
}

void bindLike(tome::Table& own, const tome::Table& shared)
{
    // Points a private table at the same stored table as the shared one, so reading moves only its
    // own cursor.
    own.setDatabaseName(shared.databaseName());
    own.setTableName(shared.tableName());
}

// The stored values of a DVD, as read, one record each: a flag (1: a multi-value text whose values
// go on lines of their own), the length (4 bytes), the bytes. Each value keeps its own encoding
// until it is folded.
void appendValue(std::string& records, std::string_view stored, bool multi = false)
{
    // An empty value adds no record, so it adds no line to the folded text.
    if (stored.empty())
        return;
    records += static_cast<char>(multi ? 1 : 0);
    const auto size = static_cast<std::uint32_t>(stored.size());
    // The length is stored in the machine's own byte order, and foldRecords() reads it back the
    // same way. Example: a 5-byte value adds 1 + 4 + 5 = 10 bytes.
    records.append(reinterpret_cast<const char*>(&size), sizeof size);
    records.append(stored);
}

std::string foldRecords(std::string_view records)
{
    std::string out;
    out.reserve(records.size());
    std::size_t i = 0;
    // Each record needs its 5-byte header (flag and length); a shorter remainder at the end is
    // ignored.
    while (i + 5 <= records.size()) {
        const bool multi = records[i] != 0;
        std::uint32_t size = 0;
        std::memcpy(&size, records.data() + i + 1, sizeof size);
        i += 5;
        const std::size_t start = out.size();
        FoldedText::appendStored(out, records.substr(i, size));
        // Only the part just appended is changed: each '|' in a multi-value field's folded value
        // becomes a line break, so each of its values gets a line of its own.
        if (multi)
            std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '|', '\n');
        // The line break ending each value keeps a filter text from matching across two values.
        out += '\n';
        i += size;
    }
    return out;
}

// The fields of a DVD row that go into its text.
struct DvdFields {
    int id, title, sortName, generalNotes, additionalNotes, barcode;
    int multi[4];

    // Field positions are looked up once per table and reused for every row.
    explicit DvdFields(tome::Table& t)
        : id(t.fieldIndex(DvdRow::kDvdId)),
          title(t.fieldIndex(DvdRow::kTitle)),
          sortName(t.fieldIndex(DvdRow::kSortName)),
          generalNotes(t.fieldIndex(DvdRow::kGeneralNotes)),
          additionalNotes(t.fieldIndex(DvdRow::kAdditionalNotes)),
          barcode(t.fieldIndex(DvdRow::kBarcode)),
          multi{t.fieldIndex(DvdRow::kGenre), t.fieldIndex(DvdRow::kGenreLocal), t.fieldIndex(DvdRow::kStudio),
                t.fieldIndex(DvdRow::kStudioLocal)}
    {
    }

    std::string records(tome::Table& t) const
    {
        std::string out;
        // Single-value fields come first, then the four multi-value ones, in a fixed order.
        for (int f : {title, sortName, generalNotes, additionalNotes, barcode})
            appendValue(out, readable(t, f));
        for (int f : multi)
            appendValue(out, readable(t, f), true);
        return out;
    }
};

} // namespace

QuickFilterIndex QuickFilterIndex::read(CollectionData& data)
{
    return fromValues(readValues(data));
}

QuickFilterIndex::StoredValues QuickFilterIndex::readValues(CollectionData& data)
{
    StoredValues values;
    std::vector<std::string>& texts = values.records;
    std::vector<int>& ids = values.ids;
    std::unordered_map<int, std::uint32_t> slotOf;
    {
        tome::Table t(&data);
        bindLike(t, data.ttDVD);
        t.open();
        const DvdFields f(t);
        for (t.first(); !t.eof(); t.next()) {
            const int id = static_cast<int>(t.field(f.id).asInt());
            // A DVD id met twice keeps only its first row.
            if (slotOf.count(id))
                continue;
            // A DVD's slot is its position in ids and in records.
            slotOf.emplace(id, static_cast<std::uint32_t>(ids.size()));
            ids.push_back(id);
            texts.push_back(f.records(t));
        }
    }
    std::unordered_map<int, std::uint32_t> slotOfDisc;
    {
        tome::Table t(&data);
        bindLike(t, data.ttDisc);
        t.open();
        const int fDisc = t.fieldIndex(DiscRow::kDiscId);
        const int fDvd = t.fieldIndex(DiscRow::kDvdId);
        const int fName = t.fieldIndex(DiscRow::kName);
        for (t.first(); !t.eof(); t.next()) {
            const auto it = slotOf.find(static_cast<int>(t.field(fDvd).asInt()));
            // Discs of a DVD that was not read are skipped; each kept disc id is mapped to its
            // DVD's slot for the cast pass.
            if (it == slotOf.end())
                continue;
            slotOfDisc.emplace(static_cast<int>(t.field(fDisc).asInt()), it->second);
            appendValue(texts[it->second], readable(t, fName));
        }
    }
    {
        tome::Table t(&data);
        bindLike(t, data.ttCastCrew);
        t.open();
        const int fDisc = t.fieldIndex(CastCrewRow::kDiscId);
        const int fName = t.fieldIndex(CastCrewRow::kName);
        for (t.first(); !t.eof(); t.next()) {
            // Cast and crew reach a DVD only through their disc.
            const auto it = slotOfDisc.find(static_cast<int>(t.field(fDisc).asInt()));
            if (it != slotOfDisc.end())
                appendValue(texts[it->second], readable(t, fName));
        }
    }
    return values;
}

QuickFilterIndex QuickFilterIndex::fromValues(StoredValues values)
{
    QuickFilterIndex index;
    index.m_entries.reserve(values.ids.size());
    for (std::size_t i = 0; i < values.ids.size(); ++i) {
        // The ids are distinct, so slots are created in ascending order here and indexWords()
        // always takes its append path.
        index.setDvdText(values.ids[i], foldRecords(values.records[i]));
        // Frees each record once it is folded, so the raw and the folded texts of all DVDs are
        // never held together.
        std::string().swap(values.records[i]);
    }
    return index;
}

void QuickFilterIndex::refresh(CollectionData& data, int dvdId)
{
    tome::Table dvds(&data);
    bindLike(dvds, data.ttDVD);
    dvds.setFilter(tome::FilterBuilder().intEquals(DvdRow::kDvdId, dvdId).text());
    dvds.setFiltered(true);
    dvds.open();
    dvds.first();
    // No row with this id means the DVD was deleted, so it leaves the index.
    if (dvds.eof()) {
        removeDvd(dvdId);
        return;
    }
    std::string text = DvdFields(dvds).records(dvds);

    tome::Table discs(&data);
    bindLike(discs, data.ttDisc);
    discs.setFilter(tome::FilterBuilder().intEquals(DiscRow::kDvdId, dvdId).text());
    discs.setFiltered(true);
    discs.open();
    // Disc ids are gathered while the disc names are appended; the cast of each disc is read
    // afterwards through its own filtered table.
    std::vector<int> discIds;
    for (discs.first(); !discs.eof(); discs.next()) {
        discIds.push_back(DiscRow(discs).discId());
        appendValue(text, readable(discs, discs.fieldIndex(DiscRow::kName)));
    }
    for (int discId : discIds) {
        tome::Table cast(&data);
        bindLike(cast, data.ttCastCrew);
        cast.setFilter(tome::FilterBuilder().intEquals(CastCrewRow::kDiscId, discId).text());
        cast.setFiltered(true);
        cast.open();
        for (cast.first(); !cast.eof(); cast.next())
            appendValue(text, readable(cast, cast.fieldIndex(CastCrewRow::kName)));
    }
    setDvdText(dvdId, foldRecords(text));
}

void QuickFilterIndex::setDvdText(int dvdId, std::string folded)
{
    // A new generation on every change stops earlier results from narrowing the answers of the
    // changed index.
    m_generation = nextGeneration();
    // A known id keeps its slot, even one removed earlier; a new id takes the next slot.
    auto [it, added] = m_slotOf.emplace(dvdId, static_cast<std::uint32_t>(m_entries.size()));
    if (added)
        m_entries.push_back({dvdId, false, {}, {}});
    const std::uint32_t slot = it->second;
    Entry& e = m_entries[slot];
    // A live entry's old words leave their postings first; a removed entry is counted as live
    // again.
    if (e.live)
        unindexWords(slot);
    else
        ++m_live;
    e.live = true;
    e.text = std::move(folded);
    indexWords(slot);
}

void QuickFilterIndex::removeDvd(int dvdId)
{
    const auto it = m_slotOf.find(dvdId);
    // For an unknown or already removed DVD nothing changes, not even the generation.
    if (it == m_slotOf.end() || !m_entries[it->second].live)
        return;
    m_generation = nextGeneration();
    unindexWords(it->second);
    Entry& e = m_entries[it->second];
    // The slot stays reserved for this id, so adding the DVD again reuses it.
    e.live = false;
    e.text.clear();
    e.words.clear();
    --m_live;
}

std::string_view QuickFilterIndex::dvdText(int dvdId) const
{
    const auto it = m_slotOf.find(dvdId);
    // A removed DVD's text was cleared, so it also gives an empty view.
    return it == m_slotOf.end() ? std::string_view() : std::string_view(m_entries[it->second].text);
}

std::uint32_t QuickFilterIndex::wordId(std::string_view word)
{
    const auto it = m_wordIds.find(std::string(word));
    if (it != m_wordIds.end())
        return it->second;
    // A new word's id is the number of words so far. Example: with "drama\n" stored, "noir" gets
    // id 1 and start 6, and the vocabulary becomes "drama\nnoir\n".
    const auto id = static_cast<std::uint32_t>(m_wordStart.size());
    m_wordStart.push_back(static_cast<std::uint32_t>(m_vocabulary.size()));
    m_vocabulary.append(word);
    m_vocabulary += '\n';
    m_wordIds.emplace(std::string(word), id);
    // Each word id has its posting list at the same index.
    m_postings.emplace_back();
    return id;
}

void QuickFilterIndex::indexWords(std::uint32_t slot)
{
    std::vector<std::uint32_t> words;
    for (std::string_view w : FoldedText::words(m_entries[slot].text))
        words.push_back(wordId(w));
    std::sort(words.begin(), words.end());
    // Duplicates are dropped, so the slot enters each posting list once and words stays distinct
    // and ascending.
    words.erase(std::unique(words.begin(), words.end()), words.end());
    for (std::uint32_t w : words) {
        std::vector<std::uint32_t>& p = m_postings[w];
        if (p.empty() || p.back() < slot)
            p.push_back(slot);   // the common case: slots are indexed in ascending order
        else
            p.insert(std::lower_bound(p.begin(), p.end(), slot), slot);
    }
    m_entries[slot].words = std::move(words);
}

void QuickFilterIndex::unindexWords(std::uint32_t slot)
{
    for (std::uint32_t w : m_entries[slot].words) {
        std::vector<std::uint32_t>& p = m_postings[w];
        // The postings are ascending, so a binary search finds the slot.
        const auto at = std::lower_bound(p.begin(), p.end(), slot);
        if (at != p.end() && *at == slot)
            p.erase(at);
    }
    m_entries[slot].words.clear();
}

std::vector<std::uint32_t> QuickFilterIndex::wordsContaining(std::string_view part,
                                                             const std::vector<std::uint32_t>* among) const
{
    std::vector<std::uint32_t> out;
    if (among) {
        for (std::uint32_t w : *among) {
            // A word ends one byte before the next word starts, at its line break, and the last
            // word ends before the final byte. Example: in "drama\nnoir\n", word 0 covers offsets
            // 0 to 5 and word 1 covers 6 to 10.
            const std::uint32_t end = w + 1 < m_wordStart.size() ? m_wordStart[w + 1] - 1
                                                                 : static_cast<std::uint32_t>(m_vocabulary.size() - 1);
            const std::string_view word(m_vocabulary.data() + m_wordStart[w], end - m_wordStart[w]);
            if (word.find(part) != std::string_view::npos)
                out.push_back(w);
        }
        return out;
    }
    const char* base = m_vocabulary.data();
    const char* pos = base;
    const char* end = base + m_vocabulary.size();
    while (pos < end) {
        const void* hit = memmem(pos, static_cast<std::size_t>(end - pos), part.data(), part.size());
        if (!hit)
            break;
        const auto offset = static_cast<std::uint32_t>(static_cast<const char*>(hit) - base);
        // upper_bound gives the first word starting after the hit, so the word before it is the
        // one holding the hit.
        const auto next = std::upper_bound(m_wordStart.begin(), m_wordStart.end(), offset);
        out.push_back(static_cast<std::uint32_t>(next - m_wordStart.begin() - 1));
        if (next == m_wordStart.end())
            break;
        // The scan resumes at the next word's start, so each word is reported once and in
        // ascending id order.
        pos = base + *next;
    }
    return out;
}

std::vector<std::uint32_t> QuickFilterIndex::slotsOfWords(const std::vector<std::uint32_t>& words) const
{
    std::vector<std::uint32_t> out;
    if (words.size() == 1) {
        // With one word, its posting list is already ascending and free of duplicates.
        out = m_postings[words.front()];
        return out;
    }
    // With several words, one bit per slot merges the lists and drops duplicates, and reading the
    // bits back gives the slots in ascending order. Example: slot 70 sets bit 6 of bits[1].
    std::vector<std::uint64_t> bits((m_entries.size() + 63) / 64, 0);
    for (std::uint32_t w : words)
        for (std::uint32_t s : m_postings[w])
            bits[s >> 6] |= std::uint64_t{1} << (s & 63);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        std::uint64_t b = bits[i];
        while (b) {
            out.push_back(static_cast<std::uint32_t>(i * 64 + static_cast<std::size_t>(__builtin_ctzll(b))));
            // Clears the lowest set bit, the one just output.
            b &= b - 1;
        }
    }
    return out;
}

QuickFilterResult QuickFilterIndex::match(const QString& text, const QuickFilterResult* narrower) const
{
    return matchFolded(FoldedText::fold(text), narrower);
}

QuickFilterResult QuickFilterIndex::matchFolded(std::string_view needle, const QuickFilterResult* narrower) const
{
    QuickFilterResult r;
    r.needle = std::string(needle);
    r.generation = m_generation;
    // An empty needle keeps all = true: every DVD, with no matches listed.
    if (needle.empty())
        return r;
    r.all = false;
    // Narrowing needs an earlier non-empty result of this same generation whose needle lies inside
    // the new one; only then do its words or matches bound the new ones.
    const bool narrow = narrower && !narrower->all && narrower->generation == m_generation
                        && needle.find(narrower->needle) != std::string_view::npos;
    const std::vector<std::string_view> parts = FoldedText::words(needle);
    // A single word spanning the whole needle is answered from the vocabulary alone; the earlier
    // words bound it only when the earlier result was itself a word query.
    if (parts.size() == 1 && parts.front().size() == needle.size()) {
        r.wordQuery = true;
        r.words = wordsContaining(needle, narrow && narrower->wordQuery ? &narrower->words : nullptr);
        r.matches = slotsOfWords(r.words);
        return r;
    }
    // Candidates: the DVDs holding the longest word of the text, or every DVD when it has none.
    std::vector<std::uint32_t> candidates;
    if (narrow) {
        // Every DVD holding the new text also held the earlier one, so the earlier matches are
        // enough.
        candidates = narrower->matches;
    } else if (!parts.empty()) {
        const std::string_view longest =
            *std::max_element(parts.begin(), parts.end(), [](auto a, auto b) { return a.size() < b.size(); });
        // A DVD containing the whole text has a word containing the text's longest word, so these
        // slots bound the result.
        candidates = slotsOfWords(wordsContaining(longest, nullptr));
    } else {
        // With no word in the text at all (for example, only punctuation), every live DVD is a
        // candidate.
        for (std::uint32_t s = 0; s < m_entries.size(); ++s)
            if (m_entries[s].live)
                candidates.push_back(s);
    }
    for (std::uint32_t s : candidates) {
        const std::string& text = m_entries[s].text;
        // The whole folded text is searched; the candidates are ascending, so the matches stay
        // ascending.
        if (m_entries[s].live && memmem(text.data(), text.size(), needle.data(), needle.size()))
            r.matches.push_back(s);
    }
    return r;
}

DvdKeySet QuickFilterIndex::keys(const QuickFilterResult& result) const
{
    if (result.all)
        return DvdKeySet::everything();
    std::vector<int> ids;
    ids.reserve(result.matches.size());
    for (std::uint32_t s : result.matches)
        if (s < m_entries.size() && m_entries[s].live)
            ids.push_back(m_entries[s].dvdId);
    return DvdKeySet::only(std::move(ids));
}

} // namespace shelfwise
