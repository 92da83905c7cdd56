// Scrolling the cover grid through 20,000 covers: the memory the whole program holds while doing it.
//
// The collection: the sample generator's 20,000 DVDs, each with a front cover of 400 x 560 pixels
// stored in the collection (one of 64 painted covers, JPEG quality 85), saved and opened again as a
// user opens a file. The grid (1280 x 800, default cover size) is scrolled from top to bottom a
// screen at a time, each screen's covers loaded before the next; the peak resident memory of the
// process is measured from just before the grid is made (VmHWM reset through clear_refs) to the end.
//
// For information, the time of the scroll against decoding the same 20,000 covers at the same size
// in one loop (ThumbnailCache::decode on each front cover's bytes, read through a cursor).
//
// Ends with
//   ratio browse_cover_grid_rss: VALUE (goal ≤ 1.0)   VALUE = peak RSS / 300 MB
//   ratio browse_cover_grid_scroll: VALUE (for information)   VALUE = scroll time / decode loop time
#include "browse/views/CoverGrid.h"
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/DvdRow.h"
#include "storage/Table.h"
#include "widgets/ThumbnailCache.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

// SHELFWISE_BENCH_DVDS changes the count (a quick look at a smaller collection); with
// SHELFWISE_BENCH_TRACE the memory is printed every few screens.
const int kDvds = qEnvironmentVariableIsSet("SHELFWISE_BENCH_DVDS") ? qEnvironmentVariableIntValue("SHELFWISE_BENCH_DVDS") : 20'000;
constexpr int kDistinctCovers = 64;
constexpr QSize kCoverSize(400, 560);
constexpr double kGoalMb = 300;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_browse_covers: %s\n", what);
    std::exit(1);
}

QByteArray paintCover(int n)
{
    QImage image(kCoverSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, kCoverSize.width(), kCoverSize.height());
    background.setColorAt(0, QColor::fromHsv((n * 53) % 360, 180, 90));
    background.setColorAt(1, QColor::fromHsv((n * 53 + 120) % 360, 200, 220));
    p.fillRect(image.rect(), background);
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv((n * 31 + i * 40) % 360, 160, 230, 150));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint((n * 37 + i * 71) % 400, (n * 13 + i * 97) % 560), 30 + i * 5, 20 + i * 7);
    }
    QFont font;
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 40, 360, 200), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Cover %1").arg(n));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string wanted = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(wanted, 0) == 0)
            return std::strtol(line.c_str() + wanted.size(), nullptr, 10);
    return -1;
}

// The largest mappings by resident size, from /proc/self/smaps: where the memory is.
void printLargestMappings(int count)
{
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    std::vector<std::pair<long, std::string>> maps;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            const std::size_t slash = line.find('/');
            name = slash == std::string::npos ? (line.find('[') != std::string::npos ? line.substr(line.find('[')) : "anonymous")
                                              : line.substr(slash);
        } else if (line.rfind("Rss:", 0) == 0) {
            maps.emplace_back(std::strtol(line.c_str() + 4, nullptr, 10), name);
        }
    }
    std::sort(maps.begin(), maps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < count && i < static_cast<int>(maps.size()); ++i)
        std::printf("  %8.1f MB  %s\n", maps[static_cast<std::size_t>(i)].first / 1024.0, maps[static_cast<std::size_t>(i)].second.c_str());
}

void resetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::ScratchFolder folder("shelfwise-bench-covers");
    bench::SilentUi ui;
    const QString file = QString::fromStdString((folder.path / "covers.swl").string());
    qint64 coverBytes = 0;
    {
        std::vector<QByteArray> covers;
        for (int n = 0; n < kDistinctCovers; ++n)
            covers.push_back(paintCover(n));
        CollectionData data(ui);
        if (!data.createNewCollection(QString::fromStdString(folder.path.string())))
            fail("could not create the collection");
        CollectionSampleGenerator generator(kDvds, 7);
        generator.setCoverMaker([&](const CollectionSampleGenerator::Cover& c) {
            return c.slot == 1 ? covers[static_cast<std::size_t>(c.dvdNumber % kDistinctCovers)] : QByteArray();
        });
        const SampleCounts counts = generator.fill(data);
        coverBytes = counts.imageBytes;
        if (!data.saveCollectionFile(file))
            fail("could not save the collection");
        data.closeCollectionFile();
    }
    std::printf("sample: %d DVDs with front covers of %dx%d, %.0f MB of JPEG in the collection\n", kDvds,
                kCoverSize.width(), kCoverSize.height(), coverBytes / 1048576.0);

    CollectionData data(ui);
    if (!data.openCollectionFile(file))
        fail("could not open the collection");
    resetPeak();
    const long before = statusKb("VmRSS");

    double scrollSeconds = 0;
    int loaded = 0, screens = 0;
    qint64 cacheBytes = 0, budget = 0;
    long peakDuring = 0;
    QSize thumb;
    {
        CoverGrid grid(data, ui);
        grid.resize(1280, 800);
        grid.show();
        const auto start = std::chrono::steady_clock::now();
        grid.reload();
        std::printf("after reading the list: peak %.0f MB, resident %.0f MB\n", statusKb("VmHWM") / 1024.0,
                    statusKb("VmRSS") / 1024.0);
        CoverGridModel& model = grid.gridModel();
        thumb = model.coverSize();
        QScrollBar* bar = grid.view()->verticalScrollBar();
        QApplication::processEvents();
        if (qEnvironmentVariableIsSet("SHELFWISE_BENCH_TRACE"))
            std::printf("  laid out: resident %.0f MB, peak %.0f MB\n", statusKb("VmRSS") / 1024.0,
                        statusKb("VmHWM") / 1024.0);
        for (int at = 0;; at += grid.view()->viewport()->height()) {
            bar->setValue(std::min(at, bar->maximum()));
            QApplication::processEvents();
            if (!model.waitForIdle(60'000))
                fail("the covers of a screen did not load");
            ++screens;
            peakDuring = std::max(peakDuring, statusKb("VmHWM"));
            if (qEnvironmentVariableIsSet("SHELFWISE_BENCH_TRACE") && (screens <= 8 || screens % 50 == 0))
                std::printf("  screen %d: resident %.0f MB (anonymous %.0f, file %.0f), peak %.0f MB\n", screens,
                            statusKb("VmRSS") / 1024.0, statusKb("RssAnon") / 1024.0, statusKb("RssFile") / 1024.0,
                            statusKb("VmHWM") / 1024.0);
            if (at >= bar->maximum())
                break;
        }
        scrollSeconds = secondsSince(start);
        std::printf("after the scroll: resident %.0f MB (anonymous %.0f MB, file pages %.0f MB)\n",
                    statusKb("VmRSS") / 1024.0, statusKb("RssAnon") / 1024.0, statusKb("RssFile") / 1024.0);
        printLargestMappings(6);
        loaded = model.loadedCount();
        cacheBytes = model.cachedBytes();
        budget = model.cacheBudget();
        if (model.rowCount() != kDvds)
            fail("the grid does not list every DVD");
    }
    const long peak = std::max(peakDuring, statusKb("VmHWM"));
    if (loaded < kDvds)
        fail("the scroll did not load every cover");

    // For information: the same covers decoded in one loop.
    const auto start = std::chrono::steady_clock::now();
    {
        tome::Table table(&data);
        table.setDatabaseName(data.ttDVD.databaseName());
        table.setTableName(data.ttDVD.tableName());
        table.open();
        const DvdRow row(table);
        int decoded = 0;
        for (table.first(); !table.eof(); table.next()) {
            const std::string bytes = row.image(0);
            const QImage image = ThumbnailCache::decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                        {}, thumb, true);
            decoded += image.isNull() ? 0 : 1;
        }
        if (decoded != kDvds)
            fail("a cover did not decode");
    }
    const double loopSeconds = secondsSince(start);
    data.closeCollectionFile();

    std::printf("scroll: %d screens, %d thumbnails of %dx%d loaded in %.1f s; cache %.1f MB of %.0f MB\n", screens,
                loaded, thumb.width(), thumb.height(), scrollSeconds, cacheBytes / 1048576.0, budget / 1048576.0);
    std::printf("memory: %.0f MB before the grid, peak %.0f MB while scrolling (goal < %.0f MB)\n", before / 1024.0,
                peak / 1024.0, kGoalMb);
    std::printf("decode loop (one thread): %.1f s\n", loopSeconds);
    std::printf("ratio browse_cover_grid_rss: %.2f (goal ≤ 1.0)\n", peak / 1024.0 / kGoalMb);
    std::printf("ratio browse_cover_grid_scroll: %.2f (for information)\n", scrollSeconds / loopSeconds);
    return 0;
}
