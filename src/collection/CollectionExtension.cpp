#include "collection/CollectionExtension.h"

namespace shelfwise {

QString withCollectionExtension(const QString& path)
{
    const QString extension = QStringLiteral(".swl");
    if (path.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    // Only the last dot of the file name (not of a folder) starts an extension.
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= nameStart ? path.left(dot) : path;
    return stem + extension;
}

} // namespace shelfwise
