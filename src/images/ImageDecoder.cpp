#include "images/ImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace shelfwise {

namespace {

ImageDecoder::Result readLimited(QImageReader& reader)
{
    ImageDecoder::Result result;
    reader.setAllocationLimit(ImageDecoder::kAllocationLimitMiB);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        result.outcome = ImageDecoder::Outcome::NotAnImage;
        return result;
    }
    const QSize claimed = reader.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > ImageDecoder::kMaxPixels) {
        result.outcome = ImageDecoder::Outcome::TooLarge;
        return result;
    }
    result.image = reader.read();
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
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

} // namespace

ImageDecoder::Result ImageDecoder::decode(const QByteArray& bytes)
{
    Result result;
    if (bytes.isEmpty())
        return result;
    if (bytes.size() > kMaxBytes) {
        result.outcome = Outcome::TooLarge;
        return result;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readLimited(reader);
}

ImageDecoder::Result ImageDecoder::decodeFile(const QString& path)
{
    Result result;
    const QFileInfo info(path);
    if (!info.isFile()) {
        result.outcome = Outcome::Unreadable;
        return result;
    }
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
    return readLimited(reader);
}

QByteArray ImageDecoder::encodeJpeg(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(flattened(image)))
        bytes.clear();
    return bytes;
}

} // namespace shelfwise
