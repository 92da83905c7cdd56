// Decodes pictures that come from outside the program -- blob bytes read from a collection, files in
// Images/, files the user picks, the clipboard -- without trusting their headers.
//
// A reader gets an allocation limit, the size its header claims is checked against a pixel limit
// before anything is decoded, and a file larger than a byte limit is not read at all. Anything that
// fails is a missing picture with the reason, never a crash or an unbounded allocation.
//
// Stored pictures are always JPEG with quality 90 (encodeJpeg).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace shelfwise {

class ImageDecoder {
public:
    // Limits: a picture of more pixels than this is refused from its header.
    static constexpr qint64 kMaxPixels = 60'000'000;
    // The decoder's own allocation limit in MiB (a little more than kMaxPixels at 4 bytes a pixel).
    static constexpr int kAllocationLimitMiB = 256;
    // Files and blobs larger than this are not read.
    static constexpr qint64 kMaxBytes = 96LL * 1024 * 1024;

    enum class Outcome { Decoded, Empty, NotAnImage, TooLarge, Unreadable };

    struct Result {
        QImage image;
        Outcome outcome = Outcome::Empty;
        bool ok() const { return outcome == Outcome::Decoded; }
    };

    static Result decode(const QByteArray& bytes);
    static Result decodeFile(const QString& path);
    // The same under the same limits, decoded straight to `height` pixels high with the width in
    // proportion (QImageReader::setScaledSize, so a JPEG is scaled while it is decoded). Thumbnails.
    static Result decodeToHeight(const QByteArray& bytes, int height);
    static Result decodeFileToHeight(const QString& path, int height);

    // The bytes of `image` as JPEG with quality 90 (an alpha channel is flattened onto white).
    static QByteArray encodeJpeg(const QImage& image);
    // The bytes of `image` as JPEG with `quality` (0..100), the alpha channel flattened onto white.
    static QByteArray encodeJpeg(const QImage& image, int quality);

    static constexpr int kJpegQuality = 90;
};

} // namespace shelfwise
