// Decodes pictures at the size they are shown and keeps the results.
//
// A thumbnail is decoded straight to the display size where the format allows (JPEG decodes at a
// fraction of its size), else read and scaled; the smooth filter is used when high-quality
// thumbnails are on. Results are cached by source (a content hash of the bytes, or the file's path,
// size and change time), target size and quality, up to a fixed budget of pixels. Bytes or files
// that do not decode give a null image, which is cached too, so a damaged picture is tried once.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

namespace shelfwise {

class ThumbnailCache {
public:
    // Budget in kilo-pixels (a 200 x 280 thumbnail costs 56).
    explicit ThumbnailCache(int budgetKiloPixels = 16 * 1024) : m_cache(budgetKiloPixels) {}

    // The picture of `bytes` or, when they are empty, of `filePath`, fitted into `size` keeping its
    // proportions; a null image when there is nothing to show.
    QImage thumbnail(const QByteArray& bytes, const QString& filePath, QSize size, bool smooth);

    // The decoding without the cache.
    static QImage decode(const QByteArray& bytes, const QString& filePath, QSize size, bool smooth);

    int decodeCount() const { return m_decodes; }
    void clear() { m_cache.clear(); }

private:
    QCache<QString, QImage> m_cache;
    int m_decodes = 0;
};

} // namespace shelfwise
