#include "exchange/HtmlTemplate.h"

#include <QHash>

namespace shelfwise {

namespace {

bool isTagChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.';
}

// Longer names than this are not tags (keeps the scan linear on text full of '#').
constexpr qsizetype kMaxTagLength = 64;

} // namespace

HtmlTemplate::HtmlTemplate(const QString& text, const QStringList& tags)
{
    QHash<QString, int> known;
    for (int i = 0; i < tags.size(); ++i)
        known.insert(tags.at(i), i);

    // One scan: at each '#', a known name closed by '#' is a tag; anything else is literal text and
    // the scan goes on after that '#' (so "#X#TAG#" still finds #TAG# when X is no tag).
    qsizetype literalStart = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) != QLatin1Char('#')) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && j - i - 1 <= kMaxTagLength && isTagChar(text.at(j)))
            ++j;
        if (j < n && j > i + 1 && text.at(j) == QLatin1Char('#')) {
            const auto found = known.constFind(text.mid(i + 1, j - i - 1));
            if (found != known.constEnd()) {
                Piece piece;
                piece.literal = text.mid(literalStart, i - literalStart).toUtf8();
                piece.tag = found.value();
                m_literalSize += piece.literal.size();
                m_pieces.push_back(std::move(piece));
                i = j + 1;
                literalStart = i;
                continue;
            }
        }
        ++i;
    }
    Piece last;
    last.literal = text.mid(literalStart).toUtf8();
    m_literalSize += last.literal.size();
    m_pieces.push_back(std::move(last));
}

void HtmlTemplate::appendFilled(QByteArray& out, const ValueWriter& value) const
{
    appendFilledWith(out, value);
}

QByteArray HtmlTemplate::fill(std::span<const QByteArray> values) const
{
    QByteArray out;
    qsizetype size = m_literalSize;
    for (const Piece& piece : m_pieces)
        if (piece.tag >= 0 && std::size_t(piece.tag) < values.size())
            size += values[std::size_t(piece.tag)].size();
    out.reserve(size);
    appendFilledWith(out, [values](QByteArray& o, int tag) {
        if (std::size_t(tag) < values.size())
            o.append(values[std::size_t(tag)]);
    });
    return out;
}

bool HtmlTemplate::uses(int tag) const
{
    for (const Piece& piece : m_pieces)
        if (piece.tag == tag)
            return true;
    return false;
}

} // namespace shelfwise
