// shelfwise-svg2png: renders an SVG into square PNG icons for the desktop icon theme.
//
//   shelfwise-svg2png SOURCE.svg SIZE OUTPUT.png [SIZE OUTPUT.png ...]
//
// Each SIZE is the edge in pixels (1..1024); the picture is scaled to fill the square, keeping its
// aspect ratio, on a transparent background. Exit 0 on success, 1 when the SVG cannot be read or a
// PNG cannot be written, 2 on a usage error. Used at build time only.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4 || (argc - 2) % 2 != 0) {
        std::fputs("usage: shelfwise-svg2png SOURCE.svg SIZE OUTPUT.png [SIZE OUTPUT.png ...]\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(QFile::decodeName(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "shelfwise-svg2png: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "shelfwise-svg2png: '%s' is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        const QString output = QFile::decodeName(argv[i + 1]);
        QDir().mkpath(QFileInfo(output).absolutePath());
        if (!image.save(output, "PNG")) {
            std::fprintf(stderr, "shelfwise-svg2png: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
