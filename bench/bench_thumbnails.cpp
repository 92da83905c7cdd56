// The details view's thumbnails: the four covers of a DVD (2000 x 2800 JPEG files in the Images
// folder) turned into thumbnails at the size of the view's image slots, as the view does when a DVD
// is selected (the file resolved, the thumbnail cache asked, nothing cached yet), against
// QImageReader decoding the same files straight at the fitted size (setScaledSize).
//
// Ends with `ratio thumbnails_details: VALUE (goal ≤ 1.2)`, VALUE = ours median / reader median.
#include "details/ThumbnailSource.h"
#include "widgets/ThumbnailCache.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MedianReporter.h"
#include "ScratchFolder.h"

namespace shelfwise {
namespace {

constexpr QSize kCoverSize(2000, 2800);
// An image slot of the details view in a 1280 x 800 window with medium thumbnails: a quarter of the
// details area wide, a quarter of the window high less the caption and label (ImageView::imageRect).
constexpr QSize kSlotSize(230, 145);
constexpr int kCovers = 4;

struct Sample {
    bench::ScratchFolder folder{"shelfwise-bench-thumbnails"};
    QString imagesDir;
    std::vector<QString> names;   // as the DVD's image fields name them
    qint64 bytes = 0;
    QSize thumbnail;
};

Sample* g_sample = nullptr;

// A cover as a scan or a downloaded picture looks to the decoder: gradients, shapes with soft
// edges, a title and small print, and some grain.
QImage paintCover(int n)
{
    QImage image(kCoverSize, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(17 + n));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, kCoverSize.width(), kCoverSize.height());
    background.setColorAt(0, QColor::fromHsv((n * 83) % 360, 180, 90));
    background.setColorAt(0.6, QColor::fromHsv((n * 83 + 40) % 360, 140, 200));
    background.setColorAt(1, QColor::fromHsv((n * 83 + 90) % 360, 200, 40));
    p.fillRect(image.rect(), background);
    for (int i = 0; i < 60; ++i) {
        const QPointF centre(random.bounded(kCoverSize.width()), random.bounded(kCoverSize.height()));
        const double radius = 40 + random.bounded(400);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor::fromHsv(random.bounded(360), 200, 255, 200));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(centre, radius, radius * (0.5 + random.bounded(1.0)));
    }
    p.setPen(QPen(QColor(255, 255, 255, 120), 3));
    for (int i = 0; i < 200; ++i)
        p.drawLine(random.bounded(kCoverSize.width()), random.bounded(kCoverSize.height()),
                   random.bounded(kCoverSize.width()), random.bounded(kCoverSize.height()));
    QFont title(QStringLiteral("Sans"));
    title.setPixelSize(220);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(100, 200, 1800, 700), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("The Long Voyage %1").arg(n + 1));
    QFont small(QStringLiteral("Sans"));
    small.setPixelSize(36);
    p.setFont(small);
    for (int line = 0; line < 12; ++line)
        p.drawText(QRect(120, 2200 + line * 44, 1760, 44), Qt::AlignLeft,
                   QStringLiteral("Directed by A. Director  Music by B. Composer  Starring C. Actor, D. Actor %1")
                       .arg(line));
    p.end();
    // Grain, so the picture carries the detail a photographed cover does.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = static_cast<int>(random.bounded(25U)) - 12;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                          std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    return image;
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    s.imagesDir = QString::fromStdString((s.folder.path / "Images").string());
    QDir().mkpath(s.imagesDir);
    for (int n = 0; n < kCovers; ++n) {
        const QString name = QStringLiteral("cover-%1.jpg").arg(n + 1);
        const QString path = QDir(s.imagesDir).filePath(name);
        if (!paintCover(n).save(path, "JPG", 90))
            std::abort();
        s.names.push_back(name);
        s.bytes += QFileInfo(path).size();
    }
}

// The reference: each file decoded straight at the size that fits the slot.
void BM_ReaderScaled(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& name : g_sample->names) {
            QImageReader reader(QDir(g_sample->imagesDir).filePath(name));
            reader.setScaledSize(reader.size().scaled(kSlotSize, Qt::KeepAspectRatio));
            const QImage image = reader.read();
            if (image.isNull())
                state.SkipWithError("a cover did not decode");
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

// Ours: the details view's path for each slot, from a cache that has seen none of the covers.
void BM_DetailsThumbnails(benchmark::State& state)
{
    for (auto _ : state) {
        ThumbnailCache cache;
        for (const QString& name : g_sample->names) {
            const QString file = ThumbnailSource::resolveFile(g_sample->imagesDir, name);
            const QImage image = cache.thumbnail({}, file, kSlotSize, true);
            if (image.isNull())
                state.SkipWithError("a cover did not decode");
            g_sample->thumbnail = image.size();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

// For information: what decoding at full size and then scaling would cost.
void BM_FullDecodeThenScale(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& name : g_sample->names) {
            const QImage full(QDir(g_sample->imagesDir).filePath(name));
            const QImage image = full.scaled(kSlotSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}

BENCHMARK(BM_ReaderScaled)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(BM_DetailsThumbnails)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(BM_FullDecodeThenScale)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts, for painting the covers' titles
    benchmark::Initialize(&argc, argv);
    makeSample();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("covers: %d of %dx%d, %lld bytes in all; thumbnails %dx%d in a %dx%d slot\n", kCovers,
                kCoverSize.width(), kCoverSize.height(), static_cast<long long>(g_sample->bytes),
                g_sample->thumbnail.width(), g_sample->thumbnail.height(), kSlotSize.width(), kSlotSize.height());
    const auto o = reporter.medians.find("BM_DetailsThumbnails");
    const auto r = reporter.medians.find("BM_ReaderScaled");
    if (o != reporter.medians.end() && r != reporter.medians.end() && r->second > 0)
        std::printf("ratio thumbnails_details: %.2f (goal ≤ 1.2)\n", o->second / r->second);
    delete g_sample;
    return 0;
}
