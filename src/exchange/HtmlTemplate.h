// HtmlTemplate: a page template of the HTML site, read once and filled many times.
//
// A template is text with tags of the form #NAME# (upper-case letters, digits, '_' and '.'). The
// text is scanned once, when the template is made, into literal pieces and the tags it fills (the
// names given with it); a #NAME# the template does not fill stays as it is written. Filling walks
// those pieces and writes each tag's value where the tag stood, so an inserted value is never
// scanned again: a DVD titled "#FIELD.DVD.DESCRIPTION#" prints that text and nothing else.
//
// Values are inserted as they are given; the callers hand in HTML they built from escaped texts
// (HtmlText). Output is UTF-8.
#pragma once

#include "exchange/HtmlBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

namespace shelfwise {

class HtmlTemplate {
public:
    HtmlTemplate() = default;
    // `tags`: the names this template fills, without the '#'s; their positions number the values.
    HtmlTemplate(const QString& text, const QStringList& tags);

    // Appends the filled template to `out`; `value(out, tag)` appends the value of tag number `tag`.
    using ValueWriter = std::function<void(QByteArray& out, int tag)>;
    void appendFilled(QByteArray& out, const ValueWriter& value) const;
    // The same with any callable, called directly (for the many records of a site).
    template <typename Writer>
    void appendFilledWith(QByteArray& out, Writer&& value) const
    {
        for (const Piece& piece : m_pieces) {
            HtmlBytes::append(out, piece.literal);
            if (piece.tag >= 0)
                value(out, piece.tag);
        }
    }
    // The template filled with `values[i]` for tag number i (a missing value is empty).
    QByteArray fill(std::span<const QByteArray> values) const;
    QByteArray fill(std::initializer_list<QByteArray> values) const
    {
        return fill(std::span<const QByteArray>(values.begin(), values.size()));
    }

    // Whether the template holds tag number `tag` at least once.
    bool uses(int tag) const;
    // The bytes of the literal pieces (without any value): the size of a page with empty values.
    qsizetype literalSize() const { return m_literalSize; }
    bool isEmpty() const { return m_pieces.empty(); }

private:
    struct Piece {
        QByteArray literal; // UTF-8 text before the tag
        int tag = -1;       // -1 for the last piece
    };
    std::vector<Piece> m_pieces;
    qsizetype m_literalSize = 0;
};

} // namespace shelfwise
