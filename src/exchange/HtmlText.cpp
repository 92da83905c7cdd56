#include "exchange/HtmlText.h"

#include "exchange/HtmlBytes.h"

#include "collection/TextCodec.h"

#include <QUrl>

#include <algorithm>
#include <array>
#include <cstring>

namespace shelfwise {

namespace {

const QString kBreak = QStringLiteral("<br />");

// Trimmed, with one leading and one trailing '|' taken off.
QString listPart(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('|')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('|')))
        t.chop(1);
    return t;
}

} // namespace

namespace {

QLatin1StringView reference(char16_t c)
{
    switch (c) {
    case '&': return QLatin1StringView("&amp;");
    case '<': return QLatin1StringView("&lt;");
    case '>': return QLatin1StringView("&gt;");
    case '"': return QLatin1StringView("&quot;");
    case '\'': return QLatin1StringView("&#39;");
    default: return {};
    }
}

} // namespace

void HtmlText::appendEscaped(QString& out, QStringView text)
{
    qsizetype run = 0; // start of the characters not appended yet
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QLatin1StringView ref = reference(text[i].unicode());
        if (ref.isEmpty())
            continue;
        out.append(text.sliced(run, i - run));
        out.append(ref);
        run = i + 1;
    }
    out.append(text.sliced(run));
}

QString HtmlText::escape(const QString& text)
{
    // Most values hold nothing to escape: they are shared, not copied.
    const auto special = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !reference(c.unicode()).isEmpty(); });
    if (special == text.cend())
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    appendEscaped(out, text);
    return out;
}

QString HtmlText::combined(const QString& value, const QString& local, const QString& separator)
{
    const QString a = listPart(value);
    const QString b = listPart(local);
    QString joined = a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char('|') + b;
    joined.remove(QLatin1Char('\r'));
    joined.remove(QLatin1Char('\n'));
    if (joined.isEmpty())
        return {};
    const QStringList items = joined.split(QLatin1Char('|'));
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += separator;
        out += escape(items.at(i));
    }
    return out;
}

QString HtmlText::lines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return escape(t).replace(QLatin1Char('\n'), kBreak);
}

bool HtmlText::isLinkable(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !parsed.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")) &&
           !parsed.host().isEmpty();
}

QString HtmlText::links(const QString& urls)
{
    QString out;
    for (const QString& raw : urls.split(QLatin1Char('|'))) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        const QString shown = escape(item);
        if (isLinkable(item))
            out += QLatin1String("<a href=\"") + shown + QLatin1String("\" target=\"_blank\" rel=\"noopener\">") +
                   shown + QLatin1String("</a>");
        else
            out += shown;
        out += kBreak;
    }
    return out;
}

QString HtmlText::castLine(const QString& name, const QString& role)
{
    QString out;
    appendCastLine(out, name, role);
    return out;
}

void HtmlText::appendCastLine(QString& out, QStringView name, QStringView role)
{
    appendEscaped(out, name);
    if (!name.isEmpty() && !role.isEmpty())
        out.append(QLatin1StringView(" - "));
    appendEscaped(out, role);
}

namespace {

bool isAscii(std::string_view bytes)
{
    unsigned char high = 0;
    for (const char c : bytes)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

QByteArrayView view(std::string_view bytes) { return QByteArrayView(bytes.data(), qsizetype(bytes.size())); }

// The UTF-8 form of stored text: the bytes themselves when they are plain ASCII, else converted into
// `scratch`.
QByteArrayView utf8Of(std::string_view stored, QByteArray& scratch)
{
    if (isAscii(stored))
        return view(stored);
    scratch.resize(0);
    TextCodec::appendUtf8(scratch, stored);
    return scratch;
}

// What QString::trimmed() takes off an ASCII text.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view asciiTrimmed(std::string_view t)
{
    while (!t.empty() && isAsciiSpace(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isAsciiSpace(t.back()))
        t.remove_suffix(1);
    return t;
}

std::string_view asciiListPart(std::string_view text)
{
    std::string_view t = asciiTrimmed(text);
    if (!t.empty() && t.front() == '|')
        t.remove_prefix(1);
    if (!t.empty() && t.back() == '|')
        t.remove_suffix(1);
    return t;
}

// What the escapes look for in a byte: kEscaped an HTML special character, kLineBreak a CR or LF,
// kBar the list separator '|'. One lookup a byte instead of a comparison per character.
constexpr unsigned char kEscaped = 1, kLineBreak = 2, kBar = 4;
constexpr std::array<unsigned char, 256> kByteClass = [] {
    std::array<unsigned char, 256> t{};
    for (const char c : {'&', '<', '>', '"', '\''})
        t[static_cast<unsigned char>(c)] = kEscaped;
    t['\r'] = t['\n'] = kLineBreak;
    t['|'] = kBar;
    return t;
}();

bool isAny(char c, unsigned char classes) { return (kByteClass[static_cast<unsigned char>(c)] & classes) != 0; }

const char* byteReference(char c)
{
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return nullptr;
    }
}

} // namespace

void HtmlText::appendEscaped(QByteArray& out, QByteArrayView utf8)
{
    // UTF-8 sequences hold no ASCII bytes, so the characters to escape are found byte by byte.
    qsizetype run = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (!isAny(utf8[i], kEscaped))
            continue;
        const char* ref = byteReference(utf8[i]);
        HtmlBytes::append(out, utf8.sliced(run, i - run));
        HtmlBytes::append(out, ref);
        run = i + 1;
    }
    HtmlBytes::append(out, utf8.sliced(run));
}

void HtmlText::appendStoredEscaped(QByteArray& out, std::string_view stored)
{
    QByteArray scratch;
    appendEscaped(out, utf8Of(stored, scratch));
}

void HtmlText::appendStoredCombined(QByteArray& out, std::string_view value, std::string_view local,
                                    QByteArrayView separator)
{
    if (!isAscii(value) || !isAscii(local)) {
        // Trimming knows more spaces than ASCII ones: the QString form does it.
        out += combined(TextCodec::decode(value), TextCodec::decode(local), QString::fromUtf8(separator)).toUtf8();
        return;
    }
    const std::string_view a = asciiListPart(value);
    const std::string_view b = asciiListPart(local);
    // The items joined with '|' and split again at every '|': each '|' becomes a separator.
    auto append = [&out, &separator](std::string_view part) {
        std::size_t run = 0;
        for (std::size_t i = 0; i <= part.size(); ++i) {
            const char c = i < part.size() ? part[i] : '|';
            if (!isAny(c, kEscaped | kLineBreak | kBar))
                continue;
            HtmlBytes::append(out, view(part.substr(run, i - run)));
            if (i < part.size()) {
                if (c == '|')
                    HtmlBytes::append(out, separator);
                else if (const char* ref = byteReference(c))
                    HtmlBytes::append(out, ref);
            }
            run = i + 1;
        }
    };
    append(a);
    if (!a.empty() && !b.empty())
        HtmlBytes::append(out, separator);
    append(b);
}

void HtmlText::appendStoredLines(QByteArray& out, std::string_view stored)
{
    QByteArray scratch;
    const QByteArrayView text = utf8Of(stored, scratch);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isAny(c, kEscaped | kLineBreak))
            continue;
        const char* ref = byteReference(c);
        HtmlBytes::append(out, text.sliced(run, i - run));
        if (ref) {
            HtmlBytes::append(out, ref);
        } else {
            HtmlBytes::append(out, "<br />");
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        run = i + 1;
    }
    HtmlBytes::append(out, text.sliced(run));
}

namespace {

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whether an ASCII address is plainly a web link isLinkable() takes: "http://", "https://" or
// "ftp://", a host of letter-digit-hyphen labels whose last one starts with a letter (so no IP
// address), then nothing or a path of letters, digits and - . _ ~ /. Anything else is left to
// isLinkable().
bool isPlainWebLink(std::string_view url)
{
    std::size_t at = 0;
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://"),
                                          std::string_view("ftp://")})
        if (url.starts_with(scheme)) {
            at = scheme.size();
            break;
        }
    if (at == 0)
        return false;
    const std::size_t hostEnd = std::min(url.find('/', at), url.size());
    const std::string_view host = url.substr(at, hostEnd - at);
    if (host.empty() || host.size() > 253)
        return false;
    std::size_t labelStart = 0;
    for (std::size_t i = 0; i <= host.size(); ++i) {
        if (i < host.size() && host[i] != '.') {
            if (!isAsciiAlnum(host[i]) && host[i] != '-')
                return false;
            continue;
        }
        const std::string_view label = host.substr(labelStart, i - labelStart);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        if (i == host.size() && !((label.front() >= 'a' && label.front() <= 'z') || (label.front() >= 'A' && label.front() <= 'Z')))
            return false;
        labelStart = i + 1;
    }
    for (std::size_t i = hostEnd; i < url.size(); ++i) {
        const char c = url[i];
        if (!isAsciiAlnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '/')
            return false;
    }
    return true;
}

} // namespace

void HtmlText::appendStoredLinks(QByteArray& out, std::string_view stored)
{
    if (stored.empty())
        return;
    if (!isAscii(stored)) {
        out += links(TextCodec::decode(stored)).toUtf8();
        return;
    }
    // links() item by item: the plain web links and the texts that hold no scheme are decided here,
    // the rest by isLinkable().
    std::size_t start = 0;
    while (start <= stored.size()) {
        const std::size_t end = std::min(stored.find('|', start), stored.size());
        const std::string_view item = asciiTrimmed(stored.substr(start, end - start));
        start = end + 1;
        if (item.empty())
            continue;
        const bool linkable = isPlainWebLink(item) ||
                              (item.find(':') != std::string_view::npos && isLinkable(QString::fromLatin1(item.data(), qsizetype(item.size()))));
        if (linkable) {
            HtmlBytes::append(out, "<a href=\"");
            appendEscaped(out, view(item));
            HtmlBytes::append(out, "\" target=\"_blank\" rel=\"noopener\">");
            appendEscaped(out, view(item));
            HtmlBytes::append(out, "</a>");
        } else {
            appendEscaped(out, view(item));
        }
        HtmlBytes::append(out, "<br />");
    }
}

namespace {

// `text` (ASCII) escaped at `to`, which has room for 6 bytes a byte; the end of what it wrote.
char* putEscapedAscii(char* to, std::string_view text)
{
    for (const char c : text) {
        if (!isAny(c, kEscaped)) {
            *to++ = c;
            continue;
        }
        const char* ref = byteReference(c);
        const std::size_t n = std::strlen(ref);
        std::memcpy(to, ref, n);
        to += n;
    }
    return to;
}

} // namespace

void HtmlText::appendStoredCastLine(QByteArray& out, std::string_view name, std::string_view role)
{
    if (isAscii(name) && isAscii(role)) {
        // The common line, written in place: room for the longest escape of every byte, then cut
        // to what was written.
        const qsizetype start = out.size();
        out.resize(start + 6 * qsizetype(name.size() + role.size()) + 3);
        char* to = putEscapedAscii(out.data() + start, name);
        if (!name.empty() && !role.empty()) {
            std::memcpy(to, " - ", 3);
            to += 3;
        }
        to = putEscapedAscii(to, role);
        out.resize(to - out.constData());
        return;
    }
    thread_local QByteArray scratch; // kept from line to line: a list of many lines makes it once
    appendEscaped(out, utf8Of(name, scratch));
    if (!name.empty() && !role.empty())
        HtmlBytes::append(out, " - ");
    appendEscaped(out, utf8Of(role, scratch));
}

void HtmlText::appendStoredTrimmed(QByteArray& out, std::string_view stored, QByteArrayView suffix)
{
    if (!isAscii(stored)) {
        const QString trimmed = TextCodec::decode(stored).trimmed();
        if (!trimmed.isEmpty())
            out += (escape(trimmed) + QString::fromUtf8(suffix)).toUtf8();
        return;
    }
    const std::string_view trimmed = asciiTrimmed(stored);
    if (trimmed.empty())
        return;
    appendEscaped(out, view(trimmed));
    HtmlBytes::append(out, suffix);
}

} // namespace shelfwise
