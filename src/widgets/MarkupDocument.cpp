/*
 * Turns parsed markup blocks into a QTextDocument. build clears the document, sets its font, a
 * zero margin and the wrap mode, and then writes one text block per markup block through a single
 * cursor, giving each run a character format made by charFormat. Colour names are looked up by
 * resolveColor: first the system-colour table, which reads palette roles, then the fixed table,
 * and finally QColor::fromString. Pictures and indents are registered as image resources named
 * "idx:N" and "ind:N" and are inserted as image characters.
 */
#include "widgets/MarkupDocument.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextOption>
#include <QUrl>

namespace shelfwise {

namespace {

// A "cl" name tied to a palette group and role; the Current group means whichever group the
// palette has current when the name is looked up.
struct SystemColor {
    const char* name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

const SystemColor kSystemColors[] = {
    {"clwindowtext", QPalette::Current, QPalette::WindowText},
    {"clgraytext", QPalette::Disabled, QPalette::Text},
    {"clwindow", QPalette::Current, QPalette::Base},
    {"clbtnface", QPalette::Current, QPalette::Button},
    {"clbtntext", QPalette::Current, QPalette::ButtonText},
    {"clhighlight", QPalette::Current, QPalette::Highlight},
    {"clhighlighttext", QPalette::Current, QPalette::HighlightedText},
    {"clinfobk", QPalette::Current, QPalette::ToolTipBase},
    {"clinfotext", QPalette::Current, QPalette::ToolTipText},
};

const std::pair<const char*, QRgb> kFixedColors[] = {
    {"clblack", 0x000000}, {"clmaroon", 0x800000}, {"clgreen", 0x008000},  {"clolive", 0x808000},
    {"clnavy", 0x000080},  {"clpurple", 0x800080}, {"clteal", 0x008080},   {"clgray", 0x808080},
    {"clsilver", 0xC0C0C0}, {"clred", 0xFF0000},   {"cllime", 0x00FF00},   {"clyellow", 0xFFFF00},
    {"clblue", 0x0000FF},  {"clfuchsia", 0xFF00FF}, {"claqua", 0x00FFFF}, {"clwhite", 0xFFFFFF},
};

Qt::Alignment qtAlignment(MarkupAlign align)
{
    switch (align) {
    case MarkupAlign::Center: return Qt::AlignHCenter;
    case MarkupAlign::Right: return Qt::AlignRight;
    case MarkupAlign::Left: break;
    }
    return Qt::AlignLeft;
}

// Each format starts from the whole font, and bold, italic and size only override parts of it.
// Anchors are underlined and coloured with the palette's Link role. A FONT colour is applied
// afterwards, so it wins over the link colour. With useColors false, neither colour is set, and
// the run takes the paint context's Text colour.
QTextCharFormat charFormat(const MarkupStyle& style, const QPalette& palette, const QFont& font, bool useColors)
{
    QTextCharFormat format;
    format.setFont(font);
    if (style.bold)
        format.setFontWeight(QFont::Bold);
    if (style.italic)
        format.setFontItalic(true);
    if (style.size > 0)
        format.setFontPointSize(style.size);
    if (!style.href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(style.href);
        format.setFontUnderline(true);
        if (useColors)
            format.setForeground(palette.color(QPalette::Link));
    }
    if (useColors && !style.color.isEmpty()) {
        const QColor color = MarkupDocument::resolveColor(style.color, palette);
        // A name that does not resolve leaves whatever foreground was already set.
        if (color.isValid())
            format.setForeground(color);
    }
    return format;
}

void insertPicture(QTextCursor& cursor, const QString& name, const QTextCharFormat& base)
{
    QTextImageFormat image;
    // Merging the run's format makes a picture inside an A carry that anchor's href, so anchorAt
    // reports the href on the picture too.
    image.merge(base);
    image.setName(name);
    image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.insertImage(image);
}

} // namespace

QColor MarkupDocument::resolveColor(const QString& text, const QPalette& palette)
{
    // Trimming and lower-casing lets "clWindowText" match. The name passed on to
    // QColor::fromString is also lower-cased; it accepts "#RRGGBB" and named colours and returns
    // an invalid colour otherwise.
    const QString name = text.trimmed().toLower();
    for (const SystemColor& c : kSystemColors) {
        if (name == QLatin1String(c.name))
            return palette.color(c.group == QPalette::Current ? palette.currentColorGroup() : c.group, c.role);
    }
    for (const auto& [fixedName, rgb] : kFixedColors) {
        if (name == QLatin1String(fixedName))
            return QColor(rgb);
    }
    return QColor::fromString(name);
}

void MarkupDocument::build(QTextDocument& doc, const QList<MarkupBlock>& blocks, const QList<QPixmap>& images,
                           const QPalette& palette, const QFont& font, Options options)
{
    const bool useColors = options.useColors;
    // The document may be reused, as MarkupLabel's is, so old content and resources go first.
    doc.clear();
    doc.setDefaultFont(font);
    // With a zero margin, the caller's padding and contents margins are the only space around the
    // text.
    doc.setDocumentMargin(0);
    QTextOption textOption = doc.defaultTextOption();
    textOption.setWrapMode(options.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc.setDefaultTextOption(textOption);
    QTextCursor cursor(&doc);
    bool first = true;
    for (const MarkupBlock& block : blocks) {
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(qtAlignment(block.align));
        // A cleared document already holds one empty block; the first markup block takes it over
        // instead of leaving a blank first line.
        if (first)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat);
        first = false;
        for (const MarkupRun& run : block.runs) {
            const QTextCharFormat format = charFormat(run.style, palette, font, useColors);
            switch (run.kind) {
            case MarkupRun::Kind::Text:
                cursor.insertText(run.text, format);
                break;
            case MarkupRun::Kind::LineBreak:
                // A line separator breaks the line inside the same block, so the paragraph keeps
                // its alignment.
                cursor.insertText(QString(QChar::LineSeparator), format);
                break;
            case MarkupRun::Kind::Image: {
                // An index past the end of the list, or a null pixmap, inserts nothing at all.
                if (run.value >= images.size() || images.at(run.value).isNull())
                    break;
                // The resource name holds only the index, so a picture used twice shares one
                // resource.
                const QString name = QStringLiteral("idx:%1").arg(run.value);
                doc.addResource(QTextDocument::ImageResource, QUrl(name), images.at(run.value));
                insertPicture(cursor, name, format);
                break;
            }
            case MarkupRun::Kind::Indent: {
                if (run.value <= 0)
                    break;
                const QString name = QStringLiteral("ind:%1").arg(run.value);
                // The indent is a transparent image that is value pixels wide and 1 high, so it
                // adds only horizontal space. It gets a plain format, so it is never underlined or
                // part of an anchor.
                QImage spacer(run.value, 1, QImage::Format_ARGB32);
                spacer.fill(Qt::transparent);
                doc.addResource(QTextDocument::ImageResource, QUrl(name), spacer);
                insertPicture(cursor, name, QTextCharFormat());
                break;
            }
            }
        }
    }
}

} // namespace shelfwise
