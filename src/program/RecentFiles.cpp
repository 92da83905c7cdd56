/*
 * Holds the recent-file paths as absolute, cleaned paths, so one file given in two spellings
 * counts once. load, add and remove each pass paths through expanded before comparing. load fills
 * the list from the file, add and remove edit it, save writes it back whole, and menuCaptions
 * formats it for the menu.
 */
#include "program/RecentFiles.h"

#include "program/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shelfwise {

QString RecentFiles::expanded(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

RecentFiles RecentFiles::load(const QString& path)
{
    RecentFiles list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return list;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Removing carriage returns lets a file with CRLF line endings read the same as one with
        // LF.
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        const QString entry = expanded(line);
        if (!list.m_files.contains(entry))
            list.m_files << entry;
        // Reading stops once four distinct entries are held, so later lines are ignored.
        if (list.m_files.size() == kMaxEntries)
            break;
    }
    return list;
}

bool RecentFiles::save(const QString& path) const
{
    QByteArray bytes;
    for (const QString& entry : m_files)
        bytes += entry.toUtf8() + '\n';
    return writeFileAtomically(path, bytes, true);
}

void RecentFiles::add(const QString& path)
{
    const QString entry = expanded(path);
    m_files.removeAll(entry);
    m_files.prepend(entry);
    // Only entries pushed past four fall off, oldest first.
    while (m_files.size() > kMaxEntries)
        m_files.removeLast();
}

void RecentFiles::remove(const QString& path)
{
    m_files.removeAll(expanded(path));
}

QString RecentFiles::menuCaption(int index, const QString& path)
{
    QString name = QFileInfo(path).fileName();
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Index 0 gives "&1 name", so the accelerator digits run from 1.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(name);
}

QStringList RecentFiles::menuCaptions() const
{
    QStringList captions;
    for (int i = 0; i < m_files.size(); ++i)
        captions << menuCaption(i, m_files.at(i));
    return captions;
}

} // namespace shelfwise
