/*
 * Decodes picture bytes or files through QImageReader under three limits. The byte size is checked
 * before anything is read. The pixel count is checked against the header and again against the
 * decoded image. The reader also carries its own allocation limit. decode and decodeFile are the
 * height variants with height 0. All four wrap their input in a device and hand it to readLimited,
 * which alone sets a Decoded, TooLarge or NotAnImage outcome. encodeJpeg flattens alpha onto white
 * first and returns empty bytes for a null image or a failed write.
 */
#include "images/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace shelfwise {

namespace {

// `height` > 0: decode to that height, the width in proportion to the size the header claims.
ImageDecoder::Result readLimited(QImageReader& reader, int height = 0)
{
    ImageDecoder::Result result;
    reader.setAllocationLimit(ImageDecoder::kAllocationLimitMiB);
    // Orientation metadata is applied while reading, so the image comes out upright.
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        result.outcome = ImageDecoder::Outcome::NotAnImage;
        return result;
    }
    // A header's sides count as they are meant, whatever their sign: a bitmap stored top-down gives a
    // negative height, which must not slip past the limit.
    const QSize claimed = reader.size();
    // The product is taken in 64 bits so it cannot overflow. A 10000x7000 header (70 million
    // pixels) is refused before decoding.
    const auto tooMany = [](qint64 w, qint64 h) { return std::abs(w) * std::abs(h) > ImageDecoder::kMaxPixels; };
    if (tooMany(claimed.width(), claimed.height())) {
        result.outcome = ImageDecoder::Outcome::TooLarge;
        return result;
    }
    if (height > 0 && claimed.isValid() && claimed.height() > 0) {
        // The width is rounded to the nearest pixel. A 1000x800 header at height 200 gives (200000
        // + 400) / 800 = 250. The clamp keeps the width between 1 and 1,000,000.
        const qint64 width = (qint64(claimed.width()) * height + claimed.height() / 2) / claimed.height();
        reader.setScaledSize(QSize(int(std::clamp<qint64>(width, 1, 1'000'000)), height));
    }
    result.image = reader.read();
    // The header can understate the picture, so the decoded size is checked as well.
    if (!result.image.isNull() && tooMany(result.image.width(), result.image.height())) {
        result.image = QImage();   // the header claimed less than the picture holds
        result.outcome = ImageDecoder::Outcome::TooLarge;
        return result;
    }
    // A format that ignores setScaledSize comes back at full size and is rescaled here to the
    // exact height.
    if (height > 0 && !result.image.isNull() && result.image.height() != height)
        result.image = result.image.scaledToHeight(height, Qt::SmoothTransformation);
    if (!result.image.isNull()) {
        result.outcome = ImageDecoder::Outcome::Decoded;
        return result;
    }
    // The allocation limit refuses a picture whose header the size check could not see.
    result.outcome = reader.errorString().contains(QLatin1String("limit"), Qt::CaseInsensitive)
                         ? ImageDecoder::Outcome::TooLarge
                         : ImageDecoder::Outcome::NotAnImage;
    return result;
}

QImage flattened(const QImage& image)
{
    // Without alpha, only a format conversion is needed.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    // Transparent pixels end up white, because the picture is painted over a white fill.
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

} // namespace

ImageDecoder::Result ImageDecoder::decode(const QByteArray& bytes) { return decodeToHeight(bytes, 0); }

ImageDecoder::Result ImageDecoder::decodeFile(const QString& path) { return decodeFileToHeight(path, 0); }

ImageDecoder::Result ImageDecoder::decodeToHeight(const QByteArray& bytes, int height)
{
    Result result;
    // Empty input keeps the default Empty outcome with a null image.
    if (bytes.isEmpty())
        return result;
    // The size is checked before the buffer is made, so an oversized blob never reaches the
    // decoder.
    if (bytes.size() > kMaxBytes) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readLimited(reader, height);
}

ImageDecoder::Result ImageDecoder::decodeFileToHeight(const QString& path, int height)
{
    Result result;
    const QFileInfo info(path);
    // A missing path or a directory counts as Unreadable.
    if (!info.isFile()) {
        result.outcome = Outcome::Unreadable;
        return result;
    }
    // The size comes from file metadata, so an oversized file is refused without reading a byte.
    if (info.size() > kMaxBytes) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = Outcome::Unreadable;
        return result;
    }
    QImageReader reader(&file);
    return readLimited(reader, height);
}

QByteArray ImageDecoder::encodeJpeg(const QImage& image) { return encodeJpeg(image, kJpegQuality); }

QByteArray ImageDecoder::encodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    // On a failed write the partial bytes are dropped, so empty output always means failure.
    if (!writer.write(flattened(image)))
        bytes.clear();
    return bytes;
}

} // namespace shelfwise
