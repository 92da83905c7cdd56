// QuickFilterIndex: the folded text of every DVD of a collection, kept so that the quick filter
// answers each keystroke without reading the collection.
//
// What a DVD's text holds: its title, sort name, description (general notes), additional notes,
// barcode, genres and studios (pick-list and item-local), the names of its discs and the names of
// the cast and crew of its discs. Each value is folded (FoldedText) and ends with a line break, so a
// filter text never matches across two values.
//
// How a filter text is answered:
//   - Every distinct word of the DVDs' texts is listed once (the vocabulary, one buffer of words
//     each ending with a line break) with the DVDs holding it (their slots, ascending).
//   - A filter text that is one word matches the DVDs holding a word that contains it: one scan of
//     the vocabulary, then the union of those words' DVDs. No DVD text is read.
//   - Any other text (several words, punctuation) takes the DVDs holding a word that contains its
//     longest word, and looks for the whole text in those DVDs' texts only.
//   - Narrowing: typing on extends the text, so a result of this same index for a text contained in
//     the new one bounds the new result: a word query scans only the words that matched before, a
//     text query looks only in the DVDs that matched before. An index changed since (generation)
//     is not narrowed from.
// The index is a value: the filter's worker reads one copy while an edit changes another.
#pragma once

#include "browse/DvdKeySet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shelfwise {

class CollectionData;

struct QuickFilterResult {
    std::string needle;            // folded
    std::uint64_t generation = 0;  // of the index that answered
    bool all = true;               // empty text: every DVD
    bool wordQuery = false;        // `words` lists the matching vocabulary words
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> matches;   // slots of the matching DVDs, ascending
};

class QuickFilterIndex {
public:
    // Reads every DVD of the collection through cursors of its own (the shared ones stay put). A
    // value the engine finds damaged is left out of the DVD's text without a word (the details
    // display reports it when the DVD is shown); a row that cannot be reached raises the engine's
    // error.
    static QuickFilterIndex read(CollectionData& data);
    // read() in two steps: the stored values of every DVD, read through the engine (on the thread
    // that owns the collection), then folded and indexed (on any thread).
    struct StoredValues {
        std::vector<int> ids;
        std::vector<std::string> records;   // per DVD, its values as stored
    };
    static StoredValues readValues(CollectionData& data);
    static QuickFilterIndex fromValues(StoredValues values);
    // Reads one DVD again after an edit; a DVD whose row is gone leaves the index. Damaged values
    // are left out as by read().
    void refresh(CollectionData& data, int dvdId);

    // The folded text of a DVD, replacing what the index held for it.
    void setDvdText(int dvdId, std::string folded);
    void removeDvd(int dvdId);

    int dvdCount() const { return m_live; }
    std::uint64_t generation() const { return m_generation; }
    // The folded text the index holds for a DVD ("" for one it does not hold).
    std::string_view dvdText(int dvdId) const;

    // The DVDs whose text contains `text` (folded here). `narrower`, when given, is an earlier
    // result; it is used only when it may bound this one.
    QuickFilterResult match(const QString& text, const QuickFilterResult* narrower = nullptr) const;
    QuickFilterResult matchFolded(std::string_view needle, const QuickFilterResult* narrower = nullptr) const;
    DvdKeySet keys(const QuickFilterResult& result) const;

private:
    struct Entry {
        int dvdId = 0;
        bool live = false;
        std::string text;
        std::vector<std::uint32_t> words;   // distinct, ascending
    };

    std::uint32_t wordId(std::string_view word);
    void indexWords(std::uint32_t slot);
    void unindexWords(std::uint32_t slot);
    // The vocabulary words containing `part`, scanning all words or only `among`.
    std::vector<std::uint32_t> wordsContaining(std::string_view part, const std::vector<std::uint32_t>* among) const;
    std::vector<std::uint32_t> slotsOfWords(const std::vector<std::uint32_t>& words) const;

    std::vector<Entry> m_entries;
    std::unordered_map<int, std::uint32_t> m_slotOf;
    std::string m_vocabulary;                 // each word followed by '\n'
    std::vector<std::uint32_t> m_wordStart;   // offset of each word in m_vocabulary
    std::unordered_map<std::string, std::uint32_t> m_wordIds;
    std::vector<std::vector<std::uint32_t>> m_postings;   // word -> slots, ascending
    int m_live = 0;
    std::uint64_t m_generation = 1;
};

} // namespace shelfwise
