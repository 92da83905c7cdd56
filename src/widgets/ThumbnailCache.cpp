/*
 * Decodes picture bytes or a file to a bounded size and caches the result under a key built from
 * the source, the size and the quality. thumbnail() builds the key and calls decode() only on a
 * miss. decode() prefers bytes over the path and hands a reader to readScaled(), which does the
 * size checks and the scaling.
 */
#include "widgets/ThumbnailCache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace shelfwise {

namespace {

// Pictures larger than this many pixels are not decoded (a damaged or hostile header).
constexpr qint64 kMaxSourcePixels = 100'000'000;

QImage readScaled(QImageReader& reader, QSize size, bool smooth)
{
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    // Only a size reported by the header is checked; when the reader cannot tell the size, this
    // guard is skipped.
    if (source.isValid() && qint64(source.width()) * source.height() > kMaxSourcePixels)
        return {};
    QSize target = size;
    if (source.isValid() && !source.isEmpty()) {
        // For example, a 4000 x 3000 source fitted into 200 x 280 gives 200 x 150. A 100 x 100
        // source fitted into the same box would give 200 x 200 and is held at 100 x 100 below.
        target = source.scaled(size, Qt::KeepAspectRatio);
        if (target.width() < 1 || target.height() < 1)
            target = target.expandedTo(QSize(1, 1));
        // Never enlarge while decoding; the view scales small pictures up itself.
        if (target.width() > source.width() || target.height() > source.height())
            target = source;
        reader.setQuality(smooth ? 100 : 0);
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // A reader that ignores the scaled size still returns the full picture, so anything larger
    // than the box is scaled down here.
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    return image;
}

} // namespace

QImage ThumbnailCache::decode(const QByteArray& bytes, const QString& filePath, QSize size, bool smooth)
{
    if (size.width() < 1 || size.height() < 1)
        return {};
    if (!bytes.isEmpty()) {
        // QBuffer takes a non-const pointer, so the const input is copied first.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        return readScaled(reader, size, smooth);
    }
    if (filePath.isEmpty())
        return {};
    QImageReader reader(filePath);
    return readScaled(reader, size, smooth);
}

QImage ThumbnailCache::thumbnail(const QByteArray& bytes, const QString& filePath, QSize size, bool smooth)
{
    if (size.width() < 1 || size.height() < 1 || (bytes.isEmpty() && filePath.isEmpty()))
        return {};
    QString key;
    if (!bytes.isEmpty()) {
        key = QStringLiteral("b:");
        key.append(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    } else {
        const QFileInfo info(filePath);
        key = QStringLiteral("f:%1:%2:%3")
                  .arg(info.absoluteFilePath())
                  .arg(info.size())
                  .arg(info.lastModified().toMSecsSinceEpoch());
    }
    key.append(QStringLiteral(":%1x%2:%3").arg(size.width()).arg(size.height()).arg(smooth ? 1 : 0));
    if (const QImage* cached = m_cache.object(key))
        return *cached;
    ++m_decodes;
    QImage image = decode(bytes, filePath, size, smooth);
    // A 200 x 150 image costs 29, and a null image still costs 1. The cost is capped at maxCost
    // because QCache refuses an object that costs more.
    const qint64 cost = std::max<qint64>(1, qint64(image.width()) * image.height() / 1024);
    m_cache.insert(key, new QImage(image), static_cast<int>(std::min<qint64>(cost, m_cache.maxCost())));
    return image;
}

} // namespace shelfwise
