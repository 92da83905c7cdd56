// Builds a picture from the bytes a scanner delivers line by line (SANE's frame formats): grey at 1,
// 8 or 16 bits, interleaved RGB at 8 or 16 bits, or one colour channel per frame (three-pass
// scanners). A frame of unknown height (hand scanners) grows as lines arrive. Sizes beyond the
// decoder's pixel limit, and formats it does not know, are refused before anything is allocated.
#pragma once

#include <QImage>

#include <cstddef>

namespace shelfwise {

class ScanAssembler {
public:
    struct Frame {
        enum class Format { Gray, Rgb, Red, Green, Blue };
        Format format = Format::Gray;
        bool lastFrame = true;
        int bytesPerLine = 0;
        int pixelsPerLine = 0;
        int lines = -1; // -1: not known until the scan ends
        int depth = 8;
    };

    // Starts a frame (the first one sets the picture's size). False when it cannot be taken.
    bool begin(const Frame& frame);
    // Feeds bytes of the current frame; complete lines go into the picture. False when the frame
    // delivers more lines than it announced or grows past the limit.
    bool add(const unsigned char* data, std::size_t length);
    // Lines of the current frame completed so far.
    int linesDone() const { return m_line; }
    // The picture so far (a frame of unknown height is cut to the lines read).
    QImage image() const;

private:
    void putLine(const unsigned char* line);
    static int sample(const unsigned char* line, int index, int depth);

    Frame m_frame;
    QImage m_image;
    QByteArray m_pending;
    int m_line = 0;
    int m_height = 0;
};

} // namespace shelfwise
