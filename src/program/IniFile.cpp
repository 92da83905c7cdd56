/*
 * Parses INI text into a preamble and a list of sections. Each line keeps its raw text plus the
 * key and value taken from it. toText writes only the raw text back, so lines no write touched
 * come out exactly as read. Lookups take the first section and the first key that match
 * case-insensitively; duplicates are kept, and only deleteKey and eraseSection act on every match.
 * Writes change or insert a Line and rebuild its raw text, and save hands toText to
 * writeFileAtomically.
 */
#include "program/IniFile.h"

#include "program/AtomicFile.h"

#include <QFile>

#include <algorithm>

namespace shelfwise {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString oneLine(QString value)
{
    // Example: "a\r\nb" becomes "a  b" with two blanks, so a value can never start a new line or a
    // section header.
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

std::optional<int> parseInt(const QString& text)
{
    bool ok = false;
    // Example: " 42 " gives 42, while "1.5", "0x10", "yes" and numbers outside int's range all
    // give nullopt.
    const int number = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

IniFile IniFile::load(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty IniFile.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fromText(QString::fromUtf8(file.readAll()));
}

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    QString body = text;
    // A leading byte order mark is dropped so that the first line's "[" is recognised.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    // CRLF is replaced before a lone CR, so "\r\n" becomes one line break rather than two.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList rawLines = body.split(QLatin1Char('\n'));
    // "[A]\nx=1\n" splits into three parts, the last one empty. Dropping it stops every load and
    // save from adding a blank line at the end.
    if (!rawLines.isEmpty() && rawLines.last().isEmpty())
        rawLines.removeLast(); // the line break ending the last line

    for (const QString& raw : rawLines) {
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // Example: "[ Books ] ;c" has ']' at 8, and mid(1, 7) trimmed gives "Books". With no
            // ']', the name is everything after '['. Text after ']' stays only in the raw header.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            ini.m_sections.append({name, raw, {}});
            continue;
        }
        Line line{raw, {}, {}};
        const qsizetype equals = raw.indexOf(QLatin1Char('='));
        // A line starting with '=' or ';' keeps no key and is written back only as its raw text.
        // Example: " Name = x y " gives the key "Name" and the value "x y".
        if (equals > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            line.key = raw.left(equals).trimmed();
            line.value = raw.mid(equals + 1).trimmed();
        }
        // Preamble lines are kept for writing only; no lookup searches them.
        if (ini.m_sections.isEmpty())
            ini.m_preamble.append(line);
        else
            ini.m_sections.last().lines.append(line);
    }
    return ini;
}

QString IniFile::toText() const
{
    QString text;
    // Every line, the last one included, ends in '\n', so a file read with CRLF is saved with LF.
    for (const Line& line : m_preamble)
        text += line.raw + QLatin1Char('\n');
    for (const Section& section : m_sections) {
        text += section.header + QLatin1Char('\n');
        for (const Line& line : section.lines)
            text += line.raw + QLatin1Char('\n');
    }
    return text;
}

bool IniFile::save(const QString& path, bool privateFile) const
{
    return writeFileAtomically(path, toText().toUtf8(), privateFile);
}

// Returns the first match only, so a second section with the same name is never read or written
// here.
const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    for (Section& section : m_sections) {
        if (sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

const IniFile::Line* IniFile::findLine(const Section& section, const QString& key)
{
    for (const Line& line : section.lines) {
        // Non-key lines have an empty key and are skipped even when `key` is empty.
        if (!line.key.isEmpty() && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return value(section, key).has_value();
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section& section : m_sections) {
        // The check ignores case, so [Books] and [BOOKS] give one name, spelt as the first one.
        const bool seen = std::any_of(names.cbegin(), names.cend(),
                                      [&](const QString& n) { return sameName(n, section.name); });
        if (!seen)
            names << section.name;
    }
    return names;
}

QStringList IniFile::keyNames(const QString& section) const
{
    QStringList names;
    if (const Section* found = findSection(section)) {
        for (const Line& line : found->lines) {
            // Only the first matching section is listed, and case-insensitive repeats keep the
            // first spelling.
            if (!line.key.isEmpty() && !names.contains(line.key, Qt::CaseInsensitive))
                names << line.key;
        }
    }
    return names;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    const Line* line = findLine(*found, key);
    if (!line)
        return std::nullopt;
    return line->value;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

int IniFile::readInt(const QString& section, const QString& key, int defaultValue) const
{
    const std::optional<QString> text = value(section, key);
    if (!text)
        return defaultValue;
    // A key that is present but holds no integer also gives the default.
    return parseInt(*text).value_or(defaultValue);
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Example: "2" or "-1" reads as true, "0" as false, and "yes" as the default.
    return readInt(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString clean = oneLine(value);
    const QString raw = key + QLatin1Char('=') + clean;
    Section* found = findSection(section);
    if (!found) {
        // A missing section goes at the end of the file, with a header built from the name as
        // given.
        m_sections.append({section, QLatin1Char('[') + section + QLatin1Char(']'), {}});
        found = &m_sections.last();
    }
    for (Line& line : found->lines) {
        // The key keeps its stored spelling, but spacing around '=' is lost: "Name = x" becomes
        // "Name=y".
        if (!line.key.isEmpty() && sameName(line.key, key)) {
            line.value = clean;
            line.raw = line.key + QLatin1Char('=') + clean;
            return;
        }
    }
    // A new key goes after the section's last non-blank line, so blank lines between sections stay.
    qsizetype at = found->lines.size();
    // Example: for lines ["a=1", "", ""] the scan stops at 1, so the new key follows a=1 and both
    // blank lines stay before the next header.
    while (at > 0 && found->lines[at - 1].raw.trimmed().isEmpty())
        --at;
    found->lines.insert(at, Line{raw, key, clean});
}

void IniFile::writeInt(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // Unlike findSection, this loop visits every section with a matching name.
    for (Section& s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        s.lines.removeIf([&](const Line& line) { return !line.key.isEmpty() && sameName(line.key, key); });
    }
}

void IniFile::eraseSection(const QString& section)
{
    // Every section with a matching name is removed.
    m_sections.removeIf([&](const Section& s) { return sameName(s.name, section); });
}

} // namespace shelfwise
