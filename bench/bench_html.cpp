// The HTML site writer against plain file writes and against Qt's own thumbnail path.
//
//   Site        A 20,000-DVD sample (CollectionSampleGenerator: about 40,000 discs and 600,000 cast
//               and crew rows), saved and opened again as a user's collection is, exported as a site
//               with frames, both areas, without images: every record built from the rows through
//               the templates and written through a temporary file and a rename. The reference
//               writes the very same files (names and bytes, read back from the first export) with
//               plain stdio writes into an empty folder.
//   Thumbnails  A 300-DVD sample with 4 covers a DVD (1000 x 1400 JPEG blobs), exported with
//               thumbnails. The reference decodes the same covers with QImageReader::setScaledSize to
//               150 pixels high and encodes them with QImageWriter (quality 100) into files, on the
//               same thread pool -- the same number of threads. The pages are written on top of
//               that in ours; they are a small part of the work.
//
// Ends with
//   ratio html_site: VALUE (goal ≤ 3)
//   ratio html_thumbnails: VALUE (goal ≤ 1.2)
//   ratio html_site_cpu: VALUE (goal ≤ 3)
// VALUE = our median / the reference's median: wall-clock, and for html_site_cpu the CPU time of the
// benchmark's thread (the site without images is written on that thread alone, so this is all the
// work either side does, and it varies far less than the wall-clock on a shared machine).
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/DvdRow.h"
#include "exchange/HtmlSiteWriter.h"
#include "program/AppPaths.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "Interleaved.h"
#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kSiteDvds = 20'000;
constexpr int kImageDvds = 300;
constexpr QSize kCoverSize(1000, 1400);

struct Collection {
    bench::ScratchFolder folder;
    bench::SilentUi ui;
    CollectionData data{ui};
    explicit Collection(const char* name) : folder(name) {}
    QString path(const char* name) const { return QString::fromStdString((folder.path / name).string()); }
};

struct Sample {
    std::unique_ptr<Collection> site;
    std::unique_ptr<Collection> covers;
    QString templates;
    std::vector<std::pair<QString, QByteArray>> siteFiles; // what the site export wrote
    std::vector<QByteArray> coverBlobs;                     // the covers the thumbnails export decoded
    int run = 0;
};

Sample* g_sample = nullptr;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_html: %s\n", what);
    std::exit(1);
}

QByteArray paintCover(int n)
{
    QImage image(kCoverSize, QImage::Format_RGB32);
    QRandomGenerator random(static_cast<quint32>(31 + n));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, kCoverSize.width(), kCoverSize.height());
    background.setColorAt(0, QColor::fromHsv((n * 67) % 360, 170, 90));
    background.setColorAt(1, QColor::fromHsv((n * 67 + 80) % 360, 200, 200));
    p.fillRect(image.rect(), background);
    for (int i = 0; i < 40; ++i) {
        const QPointF centre(random.bounded(kCoverSize.width()), random.bounded(kCoverSize.height()));
        const double radius = 30 + random.bounded(250);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor::fromHsv(random.bounded(360), 200, 255, 200));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(glow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(centre, radius, radius * (0.5 + random.bounded(1.0)));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = static_cast<int>(random.bounded(21U)) - 10;
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255), std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    if (!writer.write(image))
        fail("could not encode a cover");
    return bytes;
}

// A new collection filled with the sample, saved and opened again.
std::unique_ptr<Collection> makeCollection(const char* name, int dvds, bool covers)
{
    auto c = std::make_unique<Collection>(name);
    if (!c->data.createCollectionDatabase(c->path("bench.$sw")))
        fail("could not create the collection");
    CollectionSampleGenerator(dvds, 7).fill(c->data);
    if (covers) {
        std::vector<QByteArray> pictures;
        for (int n = 0; n < 8; ++n)
            pictures.push_back(paintCover(n));
        tome::Table& t = c->data.ttDVD;
        DvdRow row(t);
        int n = 0;
        for (t.first(); !t.eof(); t.next(), ++n) {
            t.edit();
            for (std::size_t slot = 0; slot < 4; ++slot) {
                const QByteArray& p = pictures[std::size_t(n + int(slot)) % pictures.size()];
                row.setImage(slot, std::string_view(p.constData(), std::size_t(p.size())));
            }
            t.post();
        }
    }
    const QString file = c->path("bench.swl");
    if (!c->data.saveCollectionFile(file) || !c->data.closeCollectionFile() || !c->data.openCollectionFile(file))
        fail("could not save and open the collection again");
    return c;
}

HtmlExportOptions options(const QString& out, bool images)
{
    HtmlExportOptions o;
    o.outputDir = out;
    o.templatesDir = g_sample->templates;
    o.title = QStringLiteral("Bench");
    o.date = QStringLiteral("13/12/2026");
    o.include = HtmlExportOptions::Include::Both;
    o.frames = true;
    o.images = images;
    o.showLockedFolders = true;
    return o;
}

QString freshFolder(const char* prefix)
{
    const QString dir = QString::fromStdString((g_sample->site->folder.path / prefix).string()) +
                        QString::number(g_sample->run++);
    QDir().mkpath(dir);
    return dir;
}

void removeFolder(const QString& dir) { QDir(dir).removeRecursively(); }

void exportSite(Collection& c, const QString& out, bool images)
{
    HtmlSiteWriter writer(c.data, options(out, images));
    const HtmlSiteWriter::Result result = writer.run();
    if (result.outcome != HtmlSiteWriter::Outcome::Done)
        fail(result.message.toUtf8().constData());
}

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    s.templates = AppPaths().templatesDir();
    if (!QFileInfo(s.templates).isDir())
        fail("no HTemplate folder beside the program");
    s.site = makeCollection("bench-html-site", kSiteDvds, false);
    s.covers = makeCollection("bench-html-covers", kImageDvds, true);

    // What the site export writes, for the plain writes to write again.
    const QString first = freshFolder("first");
    exportSite(*s.site, first, false);
    qint64 bytes = 0;
    for (const QString& name : QDir(first).entryList(QDir::Files)) {
        QFile f(QDir(first).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            fail("could not read the site back");
        s.siteFiles.emplace_back(name, f.readAll());
        bytes += s.siteFiles.back().second.size();
    }
    removeFolder(first);

    // The covers the thumbnails export decodes: one per thumbnail it wrote.
    const QString thumbs = freshFolder("thumbs");
    exportSite(*s.covers, thumbs, true);
    tome::Table& t = s.covers->data.ttDVD;
    const DvdRow row(t);
    for (const QString& name : QDir(thumbs).entryList({QStringLiteral("dvd_img*.jpeg")}, QDir::Files)) {
        const QStringList parts = name.mid(7).chopped(5).split(QLatin1Char('_')); // "dvd_img" N "_" ID ".jpeg"
        if (!t.locate(DvdRow::kDvdId, tome::Value::integer(parts.value(1).toInt())))
            fail("a thumbnail names no DVD");
        const std::string blob = row.image(std::size_t(parts.value(0).toInt() - 1));
        s.coverBlobs.emplace_back(blob.data(), qsizetype(blob.size()));
    }
    removeFolder(thumbs);
    std::printf("site: %zu files, %lld bytes; thumbnails: %zu covers of %dx%d\n", s.siteFiles.size(),
                static_cast<long long>(bytes), s.coverBlobs.size(), kCoverSize.width(), kCoverSize.height());
}

void BM_SiteOurs(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = freshFolder("ours");
        state.ResumeTiming();
        exportSite(*g_sample->site, out, false);
        state.PauseTiming();
        removeFolder(out);
        state.ResumeTiming();
    }
}

void BM_SitePlainWrites(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = freshFolder("plain");
        state.ResumeTiming();
        for (const auto& [name, bytes] : g_sample->siteFiles) {
            std::FILE* f = std::fopen(QDir(out).filePath(name).toLocal8Bit().constData(), "wb");
            if (!f || std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f) != std::size_t(bytes.size()) ||
                std::fclose(f) != 0)
                bench::fail(state, "a plain write failed");
        }
        state.PauseTiming();
        removeFolder(out);
        state.ResumeTiming();
    }
}

void BM_ThumbnailsOurs(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = freshFolder("thumbs-ours");
        state.ResumeTiming();
        exportSite(*g_sample->covers, out, true);
        state.PauseTiming();
        removeFolder(out);
        state.ResumeTiming();
    }
}

void BM_ThumbnailsQt(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString out = freshFolder("thumbs-qt");
        state.ResumeTiming();
        std::vector<int> jobs(g_sample->coverBlobs.size());
        for (std::size_t i = 0; i < jobs.size(); ++i)
            jobs[i] = int(i);
        QtConcurrent::blockingMap(jobs, [&out](int i) {
            QByteArray bytes = g_sample->coverBlobs[std::size_t(i)];
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            QImageReader reader(&in);
            const QSize size = reader.size();
            reader.setScaledSize(QSize(size.width() * 150 / size.height(), 150));
            const QImage image = reader.read();
            QImageWriter writer(QDir(out).filePath(QStringLiteral("t%1.jpeg").arg(i)), "jpg");
            writer.setQuality(100);
            if (image.isNull() || !writer.write(image))
                std::abort();
        });
        state.PauseTiming();
        removeFolder(out);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SiteOurs)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_SitePlainWrites)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_ThumbnailsOurs)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_ThumbnailsQt)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    QCoreApplication app(argc, argv);
    bench::initializeInterleaved(argc, argv);
    makeSample();
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("html_site", "BM_SiteOurs", "BM_SitePlainWrites", "3");
    reporter.ratio("html_thumbnails", "BM_ThumbnailsOurs", "BM_ThumbnailsQt", "1.2");
    reporter.ratio("html_site_cpu", "BM_SiteOurs/cpu", "BM_SitePlainWrites/cpu", "3");
    const int status = reporter.finish();
    delete g_sample;
    return status;
}
