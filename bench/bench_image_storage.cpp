// Converting a collection's covers from the collection file to image files, against writing the same
// bytes to files directly.
//
// The collection: the sample generator's 20,000 DVDs, each with a front cover of stand-in bytes
// (incompressible, framed like a JPEG; the conversion moves bytes and never decodes them) of
// kCoverBytes, saved once in a scratch folder. Each round opens it afresh (untimed).
//
//   Ours       ImageStorageConversion to files: every DVD and box-set row walked, each cover written
//              to a temporary file that then takes its "img_" name, the row given the name, the
//              files synced, the mode written and the blobs cleared (the working copy is compacted
//              only when the collection is saved).
//   Reference  the same 20,000 byte strings, already in memory, each written to a new file, then
//              the folder's file system synced once.
//
// Ends with
//   ratio image_storage_to_files: VALUE (goal ≤ 1.5)
//   ratio image_storage_to_files_cpu: VALUE (goal ≤ 1.5)
// VALUE = our median / the reference's median: wall-clock, and for image_storage_to_files_cpu the
// CPU time of the timed parts (user + system). Other processes sharing the machine and the disk
// stretch the wall-clock figure; the CPU figure measures the work.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/DvdRow.h"
#include "editing/settings/ImageStorageConversion.h"
#include "images/ImageStore.h"
#include "storage/Table.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kDvds = 20'000;
constexpr int kCoverBytes = 8'000;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_image_storage: %s\n", what);
    std::exit(1);
}

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

QByteArray standInCover(const CollectionSampleGenerator::Cover& cover)
{
    if (cover.slot != 1)
        return {};
    QByteArray bytes(kCoverBytes, '\0');
    std::uint64_t state = cover.seed | 1;
    for (char& b : bytes) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        b = static_cast<char>(state >> 56);
    }
    bytes[0] = '\xFF';
    bytes[1] = '\xD8';
    bytes[kCoverBytes - 2] = '\xFF';
    bytes[kCoverBytes - 1] = '\xD9';
    return bytes;
}

// Answers nothing and keeps the last message, so a failure can say why.
class QuietUi : public bench::SilentUi {
public:
    QString last;
    MessageResult message(MessageKind, const QString& text, MessageButtons) override
    {
        last = text;
        return MessageResult::Cancel;
    }
};

struct Sample {
    bench::ScratchFolder folder{"bench-image-storage"};
    QuietUi ui;
    std::filesystem::path file;
    std::vector<QByteArray> covers;   // the reference's bytes
};

Sample* g_sample = nullptr;

void makeSample()
{
    g_sample = new Sample;
    Sample& s = *g_sample;
    CollectionData data(s.ui);
    if (!data.createNewCollection(qpath(s.folder.path)))
        fail("could not create the collection");
    CollectionSampleGenerator generator(kDvds, 3);
    generator.setCoverMaker(standInCover);
    const SampleCounts counts = generator.fill(data);
    s.file = s.folder.path / "sample.swl";
    if (!data.saveCollectionFile(qpath(s.file)))
        fail("could not save the collection");
    tome::Table& t = data.ttDVD;
    const int blob = t.fieldIndex(DvdRow::kImage1);
    for (t.first(); !t.eof(); t.next()) {
        const std::string bytes = t.field(blob).bytes();
        if (!bytes.empty())
            s.covers.emplace_back(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    data.closeCollectionFile();
    std::printf("sample: %d DVDs, %d covers of %d bytes\n", counts.dvds, static_cast<int>(s.covers.size()), kCoverBytes);
    if (static_cast<int>(s.covers.size()) != kDvds)
        fail("not every DVD has a cover");
}

void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0)
        fail("could not sync");
    ::close(fd);
}

void BM_Ours(benchmark::State& state)
{
    Sample& s = *g_sample;
    const std::filesystem::path images = s.folder.path / "Images";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(images);
        CollectionData data(s.ui);
        if (!data.openCollectionFile(qpath(s.file))) {
            std::fprintf(stderr, "bench_image_storage: %s\n", s.ui.last.toStdString().c_str());
            fail("could not open the collection");
        }
        ImageStore store(qpath(images));
        QStringList added, toDelete;
        PendingImageFiles pending{added, toDelete};
        ::sync();
        state.ResumeTiming();
        const ImageStorageConversion::Outcome outcome =
            ImageStorageConversion(data, store, pending).convert(ImageStore::Files);
        state.PauseTiming();
        if (outcome.result != ImageStorageConversion::Result::Converted || outcome.images != kDvds)
            fail("the conversion did not convert every cover");
        data.closeCollectionFile();
        std::filesystem::remove_all(images);
        state.ResumeTiming();
    }
}

void BM_Reference(benchmark::State& state)
{
    Sample& s = *g_sample;
    const std::filesystem::path folder = s.folder.path / "Plain";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::sync();
        state.ResumeTiming();
        int n = 0;
        for (const QByteArray& bytes : s.covers) {
            const std::string path = (folder / ("img_" + std::to_string(n++) + ".jpg")).string();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size())
                fail("could not write a file");
            ::close(fd);
        }
        syncFolder(folder);
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    benchmark::Initialize(&argc, argv);
    makeSample();
    benchmark::RegisterBenchmark("image_storage_to_files_ours", BM_Ours)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("image_storage_to_files_reference", BM_Reference)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("image_storage_to_files", "image_storage_to_files_ours", "image_storage_to_files_reference", "1.5");
    reporter.ratio("image_storage_to_files_cpu", "image_storage_to_files_ours/cpu",
                   "image_storage_to_files_reference/cpu", "1.5");
    const int status = reporter.finish();
    delete g_sample;
    return status;
}
