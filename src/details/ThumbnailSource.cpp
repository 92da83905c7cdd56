/*
 * Turns a slot's data-field name into a path inside the Images folder, accepting only a bare name
 * of an existing file.
 */
#include "details/ThumbnailSource.h"

#include <QDir>
#include <QFileInfo>

namespace shelfwise {

QString ThumbnailSource::resolveFile(const QString& imagesDir, const QString& name)
{
    if (imagesDir.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return {};
    const QFileInfo info(QDir(imagesDir).filePath(name));
    if (!info.isFile())
        return {};
    return info.filePath();
}

} // namespace shelfwise
