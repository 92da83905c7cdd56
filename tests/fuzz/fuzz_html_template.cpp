// Fuzzes the HTML site's template filler: any text scans, every fill terminates, and the one-pass
// scan finds exactly the tags a plain left-to-right search finds.
//
// Input: the first line names the tags the template fills, separated by blanks (only names made of
// the tag characters A-Z, 0-9, '_' and '.' are kept; none gives the DVD page's tags); the rest is
// the template text, as UTF-8.
// Checked:
// - filled with empty values, the page is literalSize() bytes;
// - filled with each tag's own "#NAME#" text, the page is the template again (nothing lost, nothing
//   added, no value scanned a second time);
// - filled with markers, the page equals the one a naive scan gives (at each '#', the first known
//   name closed by '#' is a tag; otherwise the '#' is text), and uses(i) says whether marker i is there.
#include "exchange/HtmlTags.h"
#include "exchange/HtmlTemplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool isTagName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.'))
            return false;
    }
    return true;
}

// A value no template text can hold: bytes 0x01 and 0x02 around the tag's number.
QByteArray marker(int tag)
{
    return '\x01' + QByteArray::number(tag) + '\x02';
}

// The page a naive scan gives: at each '#', the first of `tags` written there between '#'s.
QByteArray naiveFill(const QString& text, const QStringList& tags)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'#') {
            out += text.at(i++);
            continue;
        }
        int found = -1;
        for (int t = 0; t < tags.size() && found < 0; ++t) {
            const QString& name = tags.at(t);
            if (text.mid(i + 1, name.size()) == name && i + 1 + name.size() < text.size()
                && text.at(i + 1 + name.size()) == u'#')
                found = t;
        }
        if (found < 0) {
            out += text.at(i++);
            continue;
        }
        out += QChar(u'\x01') + QString::number(found) + QChar(u'\x02');
        i += tags.at(found).size() + 2;
    }
    return out.toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const qsizetype lineEnd = input.indexOf('\n');
    QStringList tags;
    if (lineEnd >= 0) {
        const QStringList names = QString::fromUtf8(input.left(lineEnd)).split(u' ', Qt::SkipEmptyParts);
        for (const QString& name : names)
            if (isTagName(name) && !tags.contains(name))
                tags << name;
    }
    if (tags.isEmpty())
        tags = shelfwise::HtmlTags::dvdTags();
    // Markers must not occur in the text itself.
    const QString text = QString::fromUtf8(input.mid(lineEnd + 1)).remove(u'\x01').remove(u'\x02');

    const shelfwise::HtmlTemplate page(text, tags);

    const QByteArray empty = page.fill(std::vector<QByteArray>{});
    if (empty.size() != page.literalSize())
        std::abort();

    std::vector<QByteArray> ownTags;
    std::vector<QByteArray> markers;
    for (int t = 0; t < tags.size(); ++t) {
        ownTags.push_back('#' + tags.at(t).toUtf8() + '#');
        markers.push_back(marker(t));
    }
    if (page.fill(ownTags) != text.toUtf8())
        std::abort();

    const QByteArray marked = page.fill(markers);
    if (marked != naiveFill(text, tags))
        std::abort();
    for (int t = 0; t < tags.size(); ++t)
        if (page.uses(t) != marked.contains(markers[std::size_t(t)]))
            std::abort();
    return 0;
}
