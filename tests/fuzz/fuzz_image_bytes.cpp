// Fuzzes the decoding of image bytes as they come out of a collection's blob fields (and out of
// files in Images/): every input must decode or be refused as not a picture or too large, within
// the decoder's allocation limit -- never crash, hang or allocate without bound. A picture that
// decodes is encoded again as the program stores it (JPEG quality 90) and must decode once more.
#include "images/ImageDecoder.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using shelfwise::ImageDecoder;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ImageDecoder::Result r = ImageDecoder::decode(bytes);
    if (r.ok() != !r.image.isNull())
        std::abort();
    if (!r.ok())
        return 0;
    if (qint64(r.image.width()) * r.image.height() > ImageDecoder::kMaxPixels)
        std::abort();
    // The JPEG library takes no side over 65500 pixels: such a picture is refused when stored.
    const QByteArray jpeg = ImageDecoder::encodeJpeg(r.image);
    const bool fitsJpeg = r.image.width() <= 65500 && r.image.height() <= 65500;
    if (jpeg.isEmpty() != !fitsJpeg)
        std::abort();
    if (!jpeg.isEmpty() && qint64(r.image.width()) * r.image.height() <= 256 * 256) {
        const ImageDecoder::Result again = ImageDecoder::decode(jpeg);
        if (!again.ok() || again.image.size() != r.image.size())
            std::abort();
    }
    return 0;
}
