/*
 * Folds texts into the UTF-8 form that the filter compares and splits folded text into words. fold
 * does the full work through QString. appendStored takes a shortcut for stored bytes that are all
 * ASCII: it lowers A-Z in place, which gives the same result fold would for those bytes, and only
 * hands non-ASCII texts to decode and fold.
 */
#include "browse/FoldedText.h"

#include "collection/TextCodec.h"

namespace shelfwise {

std::string FoldedText::fold(const QString& text)
{
    // Compatibility decomposition splits "é" into "e" and a combining accent, and the loop drops
    // the accent, so "Café" ends up as "cafe".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString plain;
    plain.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!c.isMark())
            plain.append(c);
    }
    return plain.toCaseFolded().toStdString();
}

void FoldedText::appendStored(std::string& out, std::string_view stored)
{
    bool ascii = true;
    for (char c : stored) {
        // A single byte of 0x80 or above sends the whole text through decode and fold.
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (!ascii) {
        out += fold(TextCodec::decode(stored));
        return;
    }
    // Lowering starts at the appended part, so the bytes out already held stay as they were.
    const std::size_t start = out.size();
    out.append(stored);
    for (std::size_t i = start; i < out.size(); ++i) {
        const char c = out[i];
        if (c >= 'A' && c <= 'Z')
            out[i] = static_cast<char>(c - 'A' + 'a');
    }
}

std::vector<std::string_view> FoldedText::words(std::string_view folded)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < folded.size()) {
        // Separator bytes are skipped and then a run of word bytes is taken, so "star-wars 2"
        // gives "star", "wars" and "2".
        while (i < folded.size() && !isWordByte(static_cast<unsigned char>(folded[i])))
            ++i;
        const std::size_t start = i;
        while (i < folded.size() && isWordByte(static_cast<unsigned char>(folded[i])))
            ++i;
        // The run is empty only when the text ends in separators.
        if (i > start)
            out.push_back(folded.substr(start, i - start));
    }
    return out;
}

} // namespace shelfwise
