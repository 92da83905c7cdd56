/*
 * Reads markup in one left-to-right pass. parse walks the characters: each tag found by readTag
 * goes to a Builder, and every other character, entity or doubled ampersand goes to Builder::text.
 * Builder keeps the current style as counters for B and I, a stack of FONT settings and a single
 * href. It appends each character to the last run when the style matches, so runs are the longest
 * stretches with one style. P starts a new block, other tags add runs, and escapeMarkup turns data
 * text into markup that parses back to the same characters.
 */
#include "widgets/MarkupParser.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <optional>

namespace shelfwise {

namespace {

// Larger ind x values are clamped to this.
constexpr int kMaxIndent = 4096;

struct Tag {
    QString name; // lower case
    bool closing = false;
    QHash<QString, QString> attributes; // lower-case names
    // parse resumes scanning here.
    qsizetype end = 0;                   // index after the closing '>'
};

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char(':');
}

// The entity or doubled ampersand at `at` (which holds '&'): the character and the length used.
std::pair<QChar, qsizetype> ampersandAt(const QString& s, qsizetype at)
{
    // "&&" is checked before the named entities.
    if (at + 1 < s.size() && s.at(at + 1) == QLatin1Char('&'))
        return {QLatin1Char('&'), 2};
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    for (const auto& [entity, c] : entities) {
        const QLatin1StringView name(entity);
        // The match ignores case, so "&LT;" also works; for example, "&lt;b" at index 0 gives '<'
        // and length 4.
        if (QStringView(s).mid(at).startsWith(name, Qt::CaseInsensitive))
            return {QLatin1Char(c), name.size()};
    }
    // A lone '&' stands for itself and uses one character, so the next character is read normally.
    return {QLatin1Char('&'), 1};
}

// Attribute values are decoded by the same rules as text.
QString decodeEntities(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        if (s.at(i) == QLatin1Char('&')) {
            const auto [c, length] = ampersandAt(s, i);
            out += c;
            i += length;
        } else {
            out += s.at(i++);
        }
    }
    return out;
}

// The tag starting at `at` (which holds '<'), or nothing when the text there is no tag.
std::optional<Tag> readTag(const QString& s, qsizetype at)
{
    Tag tag;
    qsizetype i = at + 1;
    if (i < s.size() && s.at(i) == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    // A tag name is letters only, so "<1>" and "< b>" are not tags and their '<' stays text.
    while (i < s.size() && s.at(i).isLetter())
        ++i;
    if (i == nameStart)
        return std::nullopt;
    tag.name = s.mid(nameStart, i - nameStart).toLower();

    while (i < s.size()) {
        while (i < s.size() && isSpace(s.at(i)))
            ++i;
        if (i >= s.size())
            break;
        if (s.at(i) == QLatin1Char('>')) {
            tag.end = i + 1;
            return tag;
        }
        // A '/' is skipped, so "<br/>" reads as BR.
        if (s.at(i) == QLatin1Char('/')) {
            ++i;
            continue;
        }
        const qsizetype attrStart = i;
        while (i < s.size() && isNameChar(s.at(i)))
            ++i;
        // For example, the '=' in "<font =red>" is skipped, and "red" then becomes an attribute
        // with no value.
        if (i == attrStart) { // a stray character inside the tag
            ++i;
            continue;
        }
        QString attrName = s.mid(attrStart, i - attrStart).toLower();
        // Trailing colons are removed, so "x:" and "x" name the same attribute.
        while (attrName.endsWith(QLatin1Char(':')))
            attrName.chop(1); // ind x:="10"
        while (i < s.size() && isSpace(s.at(i)))
            ++i;
        QString value;
        if (i < s.size() && s.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < s.size() && isSpace(s.at(i)))
                ++i;
            if (i < s.size() && (s.at(i) == QLatin1Char('"') || s.at(i) == QLatin1Char('\''))) {
                const QChar quote = s.at(i);
                // A quoted value may contain '>'. An unclosed quote means there is no tag at all,
                // and the '<' becomes text.
                const qsizetype close = s.indexOf(quote, i + 1);
                if (close < 0)
                    return std::nullopt;
                value = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value ends at white space or '>'.
                while (i < s.size() && !isSpace(s.at(i)) && s.at(i) != QLatin1Char('>'))
                    ++i;
                value = s.mid(valueStart, i - valueStart);
            }
        }
        // When an attribute is repeated, its first value wins.
        if (!tag.attributes.contains(attrName))
            tag.attributes.insert(attrName, decodeEntities(value));
    }
    // Text that runs out before a '>' is not a tag.
    return std::nullopt; // no closing '>'
}

std::optional<int> number(const QString& text, int max)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Text that is not a number, or a negative number, is rejected; larger values are clamped, so
    // "9999" with max 4096 gives 4096.
    if (!ok || n < 0)
        return std::nullopt;
    return std::min(n, max);
}

MarkupAlign alignment(const QString& text)
{
    const QString a = text.trimmed().toLower();
    // Any other value, including an empty one, aligns left.
    if (a == QStringLiteral("center") || a == QStringLiteral("centre"))
        return MarkupAlign::Center;
    if (a == QStringLiteral("right"))
        return MarkupAlign::Right;
    return MarkupAlign::Left;
}

class Builder {
public:
    // The list starts with one empty block, so parse always returns at least one block.
    QList<MarkupBlock> blocks{MarkupBlock{}};

    void text(QChar c)
    {
        QList<MarkupRun>& runs = blocks.last().runs;
        const MarkupStyle current = style();
        // For example, "ab" in one style makes a single run "ab"; a change of style between the
        // two letters makes two runs.
        if (!runs.isEmpty() && runs.last().kind == MarkupRun::Kind::Text && runs.last().style == current)
            runs.last().text += c;
        else
            runs.append({MarkupRun::Kind::Text, QString(c), current, 0});
    }

    void tag(const Tag& t)
    {
        const QString& n = t.name;
        if (n == QStringLiteral("b"))
            m_bold = std::max(0, m_bold + (t.closing ? -1 : 1));
        else if (n == QStringLiteral("i"))
            m_italic = std::max(0, m_italic + (t.closing ? -1 : 1));
        else if (n == QStringLiteral("font"))
            font(t);
        else if (n == QStringLiteral("a"))
            m_href = t.closing ? QString() : t.attributes.value(QStringLiteral("href"));
        else if (n == QStringLiteral("p"))
            paragraph(t.closing ? MarkupAlign::Left : alignment(t.attributes.value(QStringLiteral("align"))));
        else if (t.closing)
            return;
        else if (n == QStringLiteral("br"))
            append(MarkupRun::Kind::LineBreak, 0);
        else if (n == QStringLiteral("img"))
            image(t.attributes.value(QStringLiteral("src")));
        else if (n == QStringLiteral("ind")) {
            // An ind without a valid x adds nothing.
            if (const auto x = number(t.attributes.value(QStringLiteral("x")), kMaxIndent))
                append(MarkupRun::Kind::Indent, *x);
        }
    }

private:
    struct Font {
        QString color;
        int size = 0;
    };

    MarkupStyle style() const
    {
        MarkupStyle s;
        s.bold = m_bold > 0;
        s.italic = m_italic > 0;
        // The innermost open FONT decides the colour and size.
        if (!m_fonts.isEmpty()) {
            s.color = m_fonts.last().color;
            s.size = m_fonts.last().size;
        }
        s.href = m_href;
        return s;
    }

    void append(MarkupRun::Kind kind, int value) { blocks.last().runs.append({kind, {}, style(), value}); }

    void font(const Tag& t)
    {
        if (t.closing) {
            if (!m_fonts.isEmpty())
                m_fonts.removeLast();
            return;
        }
        // A new FONT inherits the outer colour and size and overrides only what it gives; a
        // closing FONT pops back. A size that is 0 or invalid keeps the inherited one, and sizes
        // above 200 become 200.
        Font f = m_fonts.isEmpty() ? Font{} : m_fonts.last();
        if (t.attributes.contains(QStringLiteral("color")))
            f.color = t.attributes.value(QStringLiteral("color")).trimmed();
        if (const auto size = number(t.attributes.value(QStringLiteral("size")), 200); size && *size > 0)
            f.size = *size;
        m_fonts.append(f);
    }

    void paragraph(MarkupAlign align)
    {
        // An empty block is reused, so "<p><p align=right>" makes one right-aligned block.
        if (!blocks.last().runs.isEmpty())
            blocks.append(MarkupBlock{});
        blocks.last().align = align;
    }

    void image(const QString& src)
    {
        const QString prefix = QStringLiteral("idx:");
        // Only "idx:" sources make pictures, ignoring case, so "IDX:3" gives picture 3 and any
        // other source is dropped.
        if (!src.startsWith(prefix, Qt::CaseInsensitive))
            return;
        if (const auto index = number(src.mid(prefix.size()), INT_MAX))
            append(MarkupRun::Kind::Image, *index);
    }

    int m_bold = 0;
    int m_italic = 0;
    QList<Font> m_fonts;
    QString m_href;
};

} // namespace

QList<MarkupBlock> MarkupParser::parse(const QString& markup)
{
    Builder b;
    // No complete tag can start at or after the last '>', so readTag is skipped there and does not
    // rescan to the end for each such '<'.
    const qsizetype lastClose = markup.lastIndexOf(QLatin1Char('>')); // no tag starts after it
    for (qsizetype i = 0; i < markup.size();) {
        const QChar c = markup.at(i);
        if (c == QLatin1Char('<')) {
            if (const std::optional<Tag> tag = i < lastClose ? readTag(markup, i) : std::nullopt) {
                b.tag(*tag);
                i = tag->end;
                continue;
            }
            b.text(c);
            ++i;
        } else if (c == QLatin1Char('&')) {
            const auto [decoded, length] = ampersandAt(markup, i);
            b.text(decoded);
            i += length;
        } else {
            // CR and LF are dropped without a space, so a line break in the source joins the words
            // on either side of it; tabs are kept.
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                b.text(c);
            ++i;
        }
    }
    // A trailing empty block, such as one left by a final P, is removed, but a sole empty block
    // stays.
    if (b.blocks.size() > 1 && b.blocks.last().runs.isEmpty())
        b.blocks.removeLast();
    return b.blocks;
}

// Every '&' becomes "&amp;", so "&&" in data comes out as two literal ampersands and never as the
// doubled-ampersand form.
QString escapeMarkup(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace shelfwise
