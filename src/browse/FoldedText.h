// FoldedText: the form of a text the quick filter compares: accents removed (canonical
// decomposition without its combining marks), case folded, as UTF-8. Texts of plain ASCII, most of
// a collection, are only lower-cased byte by byte.
//
// Words, for the filter's index, are the runs of letters and digits of a folded text: ASCII letters
// and digits and every byte of a non-ASCII character.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace shelfwise {

class FoldedText {
public:
    static std::string fold(const QString& text);
    // Appends the folded form of a stored text (bytes as the collection keeps them) to `out`.
    static void appendStored(std::string& out, std::string_view stored);
    // The words of a folded text, in order (repeats kept).
    static std::vector<std::string_view> words(std::string_view folded);
    static bool isWordByte(unsigned char c)
    {
        return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
};

} // namespace shelfwise
