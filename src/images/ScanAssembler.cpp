/*
 * Turns scanner bytes into an RGB32 QImage. begin() checks a frame and makes or reuses the image,
 * add() buffers bytes in m_pending and writes each complete line through putLine() and sample(),
 * and image() returns the rows filled. Channel frames keep the first frame's image and overwrite
 * one channel, so begin() must come before add() for every frame; m_line counts the current
 * frame's lines, and m_height the most lines any frame reached.
 */
#include "images/ScanAssembler.h"

#include "images/ImageDecoder.h"

#include <cstring>

namespace shelfwise {

namespace {

int bytesNeeded(const ScanAssembler::Frame& f)
{
    const int channels = f.format == ScanAssembler::Frame::Format::Rgb ? 3 : 1;
    // Bits of real data per line, rounded up to bytes; for example, 100 RGB pixels at 16 bits need
    // (100*3*16+7)/8 = 600 bytes.
    return static_cast<int>((qint64(f.pixelsPerLine) * channels * f.depth + 7) / 8);
}

} // namespace

bool ScanAssembler::begin(const Frame& frame)
{
    if (frame.pixelsPerLine <= 0 || frame.bytesPerLine <= 0 || frame.lines == 0 || frame.lines < -1)
        return false;
    if (frame.depth != 1 && frame.depth != 8 && frame.depth != 16)
        return false;
    if (frame.format != Frame::Format::Gray && frame.depth == 1)
        return false;
    if (frame.bytesPerLine < bytesNeeded(frame))
        return false;
    // Unknown height is checked as one line here; its growth is limited in add().
    const qint64 announced = frame.lines > 0 ? frame.lines : 1;
    if (qint64(frame.pixelsPerLine) * announced > ImageDecoder::kMaxPixels)
        return false;
    const bool separateChannel = frame.format == Frame::Format::Red || frame.format == Frame::Format::Green
                                 || frame.format == Frame::Format::Blue;
    // A new image is made for the first frame and for every Gray or RGB frame; a channel frame
    // keeps the existing one only if the widths match.
    if (m_image.isNull() || !separateChannel) {
        // Unknown height starts at 64 lines and doubles in add().
        const int height = frame.lines > 0 ? frame.lines : 64;
        m_image = QImage(frame.pixelsPerLine, height, QImage::Format_RGB32);
        if (m_image.isNull())
            return false;
        // Black for channel frames so that channels no frame supplies stay zero; white otherwise.
        m_image.fill(separateChannel ? Qt::black : Qt::white);
        m_height = 0;
    } else if (frame.pixelsPerLine != m_image.width()) {
        return false;
    }
    m_frame = frame;
    m_pending.clear();
    m_line = 0;
    return true;
}

int ScanAssembler::sample(const unsigned char* line, int index, int depth)
{
    switch (depth) {
    // Depth 1 packs eight pixels per byte, most significant bit first; a set bit gives 0.
    case 1: return (line[index / 8] & (0x80 >> (index % 8))) ? 0 : 255; // 1 is black
    case 8: return line[index];
    default: {
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2); // the host's byte order
        // Keeps the high byte, so 65535 becomes 255 and 256 becomes 1.
        return v >> 8;
    }
    }
}

void ScanAssembler::putLine(const unsigned char* line)
{
    auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(m_line));
    const int w = m_frame.pixelsPerLine;
    const int d = m_frame.depth;
    switch (m_frame.format) {
    case Frame::Format::Gray:
        for (int x = 0; x < w; ++x) {
            const int g = sample(line, x, d);
            out[x] = qRgb(g, g, g);
        }
        break;
    case Frame::Format::Rgb:
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(sample(line, 3 * x, d), sample(line, 3 * x + 1, d), sample(line, 3 * x + 2, d));
        break;
    case Frame::Format::Red:
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(sample(line, x, d), qGreen(out[x]), qBlue(out[x]));
        break;
    case Frame::Format::Green:
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(qRed(out[x]), sample(line, x, d), qBlue(out[x]));
        break;
    case Frame::Format::Blue:
        for (int x = 0; x < w; ++x)
            out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sample(line, x, d));
        break;
    }
}

bool ScanAssembler::add(const unsigned char* data, std::size_t length)
{
    if (m_image.isNull())
        return false;
    m_pending.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    const int bpl = m_frame.bytesPerLine;
    qsizetype used = 0;
    while (m_pending.size() - used >= bpl) {
        // The image is full. With a known height that is overflow; otherwise it doubles, for
        // example from 64 to 128 lines, while width times height stays within the limit.
        if (m_line >= m_image.height()) {
            if (m_frame.lines > 0)
                return false; // more lines than announced
            const qint64 grown = qint64(m_image.height()) * 2;
            if (grown * m_image.width() > ImageDecoder::kMaxPixels)
                return false;
            QImage bigger(m_image.width(), static_cast<int>(grown), QImage::Format_RGB32);
            if (bigger.isNull())
                return false;
            bigger.fill(Qt::white);
            for (int y = 0; y < m_image.height(); ++y)
                std::memcpy(bigger.scanLine(y), m_image.constScanLine(y), static_cast<std::size_t>(m_image.bytesPerLine()));
            m_image = bigger;
        }
        putLine(reinterpret_cast<const unsigned char*>(m_pending.constData() + used));
        used += bpl;
        ++m_line;
        m_height = std::max(m_height, m_line);
    }
    // A partial line stays in m_pending for the next call.
    m_pending.remove(0, used);
    return true;
}

QImage ScanAssembler::image() const
{
    if (m_image.isNull() || m_height == 0)
        return {};
    // Avoids a copy when all rows are filled; otherwise a grown image is cut to m_height.
    if (m_height == m_image.height())
        return m_image;
    return m_image.copy(0, 0, m_image.width(), m_height);
}

} // namespace shelfwise
