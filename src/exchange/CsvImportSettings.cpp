/*
 * Reads and writes the ImportDelimited section of the ui ini file, and converts column assignments
 * between a list of labels and their "number:label|number:label" text. read() falls back to the
 * built-in defaults for missing keys. labelsFor() fits the remembered labels to a file's column
 * count and replaces unknown labels with the none label. columnHeadersText() and
 * parseColumnHeaders() are the two directions of the ColumnHeaders text.
 */
#include "exchange/CsvImportSettings.h"

#include "exchange/CsvImportTargets.h"
#include "program/IniFile.h"

namespace shelfwise {

namespace {

// The section name is converted to a QString once, for every read and write.
const QString kSectionName = QString::fromLatin1(CsvImportSettings::kSection);

} // namespace

CsvImportSettings CsvImportSettings::read(const IniFile& ini)
{
    CsvImportSettings s;
    s.remember = ini.readBool(kSectionName, QStringLiteral("RememberSettings"), false);
    // The numbers are discarded and the labels are appended in the order the entries appear. So
    // "2:Genre|0:Title" gives ["Genre", "Title"]: a position comes from the order, not from the
    // number.
    for (const auto& [number, label] : parseColumnHeaders(ini.readString(kSectionName, QStringLiteral("ColumnHeaders"))))
        s.columnLabels << label;
    s.multiValueDelimiter = ini.readString(kSectionName, QStringLiteral("MultiValueDelimiter"), QStringLiteral("%"));
    s.lineBreakDelimiter = ini.readString(kSectionName, QStringLiteral("LineBreakDelimiter"), QStringLiteral("~"));
    s.castCrewDelimiter = ini.readString(kSectionName, QStringLiteral("CastCrewDelimiter"), QStringLiteral("^"));
    s.nameFirst = ini.readBool(kSectionName, QStringLiteral("NameRoleOrder"), true);
    return s;
}

void CsvImportSettings::write(IniFile& ini) const
{
    ini.writeBool(kSectionName, QStringLiteral("RememberSettings"), remember);
    ini.writeString(kSectionName, QStringLiteral("ColumnHeaders"), columnHeadersText(columnLabels));
    ini.writeString(kSectionName, QStringLiteral("MultiValueDelimiter"), multiValueDelimiter);
    ini.writeString(kSectionName, QStringLiteral("LineBreakDelimiter"), lineBreakDelimiter);
    ini.writeString(kSectionName, QStringLiteral("CastCrewDelimiter"), castCrewDelimiter);
    ini.writeBool(kSectionName, QStringLiteral("NameRoleOrder"), nameFirst);
}

QStringList CsvImportSettings::labelsFor(int columns) const
{
    QStringList out;
    for (int i = 0; i < columns; ++i) {
        // Past the end of the remembered list, value(i) gives an empty label. No target has an
        // empty label, so that column gets "<select a field>", as does a label renamed or mistyped
        // in the file.
        const QString label = columnLabels.value(i);
        out << (CsvImportTargets::fromLabel(label) ? label : CsvImportTargets::noneLabel());
    }
    return out;
}

QString CsvImportSettings::columnHeadersText(const QStringList& labels)
{
    QString text;
    for (int i = 0; i < labels.size(); ++i)
        text += u'|' + QString::number(i) + u':' + labels.at(i);
    // mid(1) drops the "|" put before the first entry. For example, ["Title", "Genre"] gives
    // "0:Title|1:Genre", and an empty list gives an empty text.
    return text.mid(1).trimmed();
}

std::vector<std::pair<std::optional<int>, QString>> CsvImportSettings::parseColumnHeaders(const QString& text)
{
    std::vector<std::pair<std::optional<int>, QString>> out;
    if (text.trimmed().isEmpty())
        return out;
    for (const QString& entry : text.split(u'|')) {
        const qsizetype colon = entry.indexOf(u':');
        bool ok = false;
        // An entry with no colon gets no number and keeps its whole text as the label. A part
        // before the colon that is not a number, or that is negative, also gives no number:
        // "x:Title" and "-1:Title" both give nothing with "Title".
        const int number = colon < 0 ? 0 : entry.left(colon).trimmed().toInt(&ok);
        out.emplace_back(ok && number >= 0 ? std::optional<int>(number) : std::nullopt,
                         colon < 0 ? entry : entry.mid(colon + 1));
    }
    return out;
}

} // namespace shelfwise
