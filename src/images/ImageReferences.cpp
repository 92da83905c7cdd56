/*
 * Keeps one text list per collection in Images/.references. Each list is named by the SHA-1 hex of
 * the collection's key path. Its first line holds that key, and each later line one image name,
 * sorted. record writes a list atomically through QSaveFile, and recorded reads one list back.
 * heldByOthers unites every list whose first line differs from the given collection's key. All
 * three parse through readList, which refuses files over 16 MiB.
 */
#include "images/ImageReferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace shelfwise {

namespace {

// A list is a few thousand names; one that is much larger is not ours and is not read.
constexpr qint64 kMaxListBytes = 16LL * 1024 * 1024;

struct List {
    QString collection;
    QSet<QString> names;
};

std::optional<List> readList(const QString& path)
{
    QFile file(path);
    // A missing file fails to open, so it yields nothing rather than an empty list.
    if (file.size() > kMaxListBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    List list;
    bool first = true;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The first line is the key even when empty. Later blank lines are skipped, and duplicate
        // names collapse in the set.
        if (first)
            list.collection = line;
        else if (!line.isEmpty())
            list.names.insert(line);
        first = false;
    }
    return list;
}

} // namespace

QString ImageReferences::folder() const { return QDir(m_imagesDir).filePath(QStringLiteral(".references")); }

QString ImageReferences::collectionKey(const QString& collectionPath)
{
    const QFileInfo info(collectionPath);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so such a path falls back to its
    // absolute form.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString ImageReferences::listPath(const QString& key) const
{
    // Hashing gives each list a fixed-length file name with no path separators.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(folder()).filePath(QString::fromLatin1(hash) + QStringLiteral(".lst"));
}

bool ImageReferences::record(const QString& collectionPath, const QSet<QString>& names) const
{
    const QString key = collectionKey(collectionPath);
    const QString path = listPath(key);
    // An empty set with no existing list returns true without creating the folder.
    if (names.isEmpty() && !QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(folder()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = key.toUtf8() + '\n';
    // Sorting makes the same set always produce the same text.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    for (const QString& name : sorted)
        text += name.toUtf8() + '\n';
    if (file.write(text) != text.size()) {
        // Cancelling leaves any earlier list in place.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QSet<QString> ImageReferences::recorded(const QString& collectionPath) const
{
    const auto list = readList(listPath(collectionKey(collectionPath)));
    return list ? list->names : QSet<QString>();
}

std::optional<QSet<QString>> ImageReferences::heldByOthers(const QString& collectionPath) const
{
    const QString key = collectionKey(collectionPath);
    QSet<QString> held;
    QDirIterator it(folder(), {QStringLiteral("*.lst")}, QDir::Files);
    while (it.hasNext()) {
        const auto list = readList(it.next());
        if (!list)
            return std::nullopt;
        // Lists are matched by their first line, so this collection's own names are never counted
        // as held by others.
        if (list->collection != key)
            held.unite(list->names);
    }
    return held;
}

} // namespace shelfwise
