#include "exchange/CsvWriter.h"

#include <QSaveFile>

namespace shelfwise {

QString CsvWriter::field(QString cell, bool alwaysQuoted) const
{
    if (m_protect && !cell.isEmpty()
        && (cell.front() == u'=' || cell.front() == u'+' || cell.front() == u'-' || cell.front() == u'@'))
        cell.prepend(u'\'');
    if (cell.isEmpty())
        return QStringLiteral("\"\"");
    bool quote = alwaysQuoted;
    bool quotes = false;
    for (const QChar c : std::as_const(cell)) {
        if (c == u'"')
            quotes = true;
        else if (c == m_delimiter || c == u'\r' || c == u'\n')
            quote = true;
    }
    if (!quote && !quotes)
        return cell;
    if (quotes)
        cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

QString CsvWriter::line(const CsvRecord& record) const
{
    QString out;
    out.reserve(256);
    for (qsizetype i = 0; i < record.cells.size(); ++i) {
        if (i > 0)
            out += m_delimiter;
        const auto index = static_cast<std::size_t>(i);
        out += field(record.cells.at(i), index < record.alwaysQuoted.size() && record.alwaysQuoted[index]);
    }
    return out;
}

QByteArray CsvWriter::bytes(const std::vector<CsvRecord>& records) const
{
    QByteArray out;
    for (const CsvRecord& r : records) {
        out += line(r).toUtf8();
        out += "\r\n";
    }
    return out;
}

bool CsvWriter::write(const QString& path, const std::vector<CsvRecord>& records, QString& error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray all = bytes(records);
    if (file.write(all) != all.size()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace shelfwise
