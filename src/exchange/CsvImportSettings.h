// CsvImportSettings: the import's remembered settings, section ImportDelimited of ui.ini --
// RememberSettings, ColumnHeaders, MultiValueDelimiter, LineBreakDelimiter, CastCrewDelimiter and
// NameRoleOrder -- and the "number:label|number:label" form of the column assignments.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace shelfwise {

class IniFile;

struct CsvImportSettings {
    static constexpr const char* kSection = "ImportDelimited";

    bool remember = false;
    QStringList columnLabels{};   // by column position
    QString multiValueDelimiter = QStringLiteral("%");
    QString lineBreakDelimiter = QStringLiteral("~");
    QString castCrewDelimiter = QStringLiteral("^");
    bool nameFirst = true;

    static CsvImportSettings read(const IniFile& ini);
    // Writes every key (RememberSettings as given, the others from the current values).
    void write(IniFile& ini) const;

    // The labels for a file of `columns` columns: the remembered ones by position, the rest
    // "<select a field>"; remembered entries past the last column are ignored.
    QStringList labelsFor(int columns) const;

    // "0:Title|1:Genre" from labels by position.
    static QString columnHeadersText(const QStringList& labels);
    // The entries of a column-assignment text: the number before each colon (nothing when it is
    // no number) and the label after it.
    static std::vector<std::pair<std::optional<int>, QString>> parseColumnHeaders(const QString& text);
};

} // namespace shelfwise
