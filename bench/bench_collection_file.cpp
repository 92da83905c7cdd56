// Opening and saving a collection file against a plain copy of the same file with cp.
//
// The collection: the sample generator's 20,000 DVDs (about 42,000 discs, 690,000 cast and crew
// rows, folders, box sets, purchases, loans, custom values), with a cover of typical size (33 KB)
// on every tenth DVD. Opening and saving never decode images, so the covers are stand-in bytes of
// that size rather than drawn pictures (the generator's tool draws real ones: set
// SHELFWISE_BENCH_COLLECTION to a file made by `shelfwise-sample --images` to use it instead).
//
// BM_OpenCollection times CollectionData::openCollectionFile(): the file is copied to its working
// copy, connected, its version checked, the ten tables opened and the settings and security read.
// BM_SaveCollection times CollectionData::saveCollectionFile() of the open collection: the working
// copy is stamped and compacted straight into a temporary file beside the target, which is synced
// and renamed over the target (the working copy itself is not rewritten). BM_CopyWithCp times `cp` of the same
// file. Saving waits until the saved file is on the disk, cp does not; BM_CopyWithCpAndSync (cp,
// then sync) is shown for comparison.
//
// Ends with `ratio open: VALUE (goal ≤ 2.0)` and `ratio save: VALUE (goal ≤ 3.0)`, each our median
// over the cp median, and, for information, `ratio save_vs_synced_copy: VALUE (goal ≤ 2.0)`.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "program/UiServices.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"

namespace {

using namespace shelfwise;

constexpr int kDvds = 20'000;
constexpr int kCoverEvery = 10;
constexpr int kCoverBytes = 33'000;

// Answers nothing and records the last message, so a failure can be reported.
class QuietUi : public bench::SilentUi {
public:
    QString last;
    MessageResult message(MessageKind, const QString& text, MessageButtons) override
    {
        last = text;
        return MessageResult::Cancel;
    }
};

class Folder : public bench::ScratchFolder {
public:
    Folder() : ScratchFolder("bench-collection") {}
};

Folder& folder()
{
    static Folder f;
    return f;
}

QString qpath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Incompressible bytes of a cover's size, framed like a JPEG.
QByteArray standInCover(const CollectionSampleGenerator::Cover& cover)
{
    if (cover.slot != 1 || cover.dvdNumber % kCoverEvery != 0)
        return {};
    QByteArray bytes(kCoverBytes, '\0');
    std::uint64_t state = cover.seed;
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

// The sample collection file, made once.
const std::string& pristine()
{
    static const std::string path = [] {
        if (const char* given = std::getenv("SHELFWISE_BENCH_COLLECTION"); given && *given)
            return std::string(given);
        const std::filesystem::path file = folder().path / "sample.swl";
        QuietUi ui;
        CollectionData data(ui);
        if (!data.createNewCollection(qpath(folder().path)))
            std::abort();
        CollectionSampleGenerator generator(kDvds, 1);
        generator.setCoverMaker(standInCover);
        const SampleCounts counts = generator.fill(data);
        if (!data.saveCollectionFile(qpath(file)))
            std::abort();
        data.closeCollectionFile();
        std::printf("sample: %d DVDs, %d discs, %d cast and crew, %d covers, %.1f MB\n", counts.dvds, counts.discs,
                    counts.castCrew, counts.images, static_cast<double>(std::filesystem::file_size(file)) / 1e6);
        return file.string();
    }();
    return path;
}

void BM_OpenCollection(benchmark::State& state)
{
    const QString source = QString::fromStdString(pristine());
    QuietUi ui;
    CollectionData data(ui);
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();   // nothing of the previous round left to write back
        state.ResumeTiming();
        if (!data.openCollectionFile(source)) {
            bench::fail(state, "BM_OpenCollection: " + ui.last.toStdString());
            break;
        }
        state.PauseTiming();
        data.closeCollectionFile();
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(pristine())) / 1e6;
}

void BM_SaveCollection(benchmark::State& state)
{
    // Opened from a copy, so the working copy does not lie beside the pristine file.
    const std::filesystem::path opened = folder().path / "opened.swl";
    std::filesystem::copy_file(pristine(), opened, std::filesystem::copy_options::overwrite_existing);
    const QString target = qpath(folder().path / "saved.swl");
    QuietUi ui;
    CollectionData data(ui);
    if (!data.openCollectionFile(qpath(opened))) {
        bench::fail(state, "BM_SaveCollection: " + ui.last.toStdString());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (!data.saveCollectionFile(target)) {
            bench::fail(state, "BM_SaveCollection: " + ui.last.toStdString());
            break;
        }
    }
    data.closeCollectionFile();
    state.counters["MB out"] = static_cast<double>(std::filesystem::file_size(target.toStdString())) / 1e6;
}

void copyWith(benchmark::State& state, const char* after)
{
    const std::string source = pristine();
    const std::string target = (folder().path / "copy.swl").string();
    std::string command = "cp '";
    command.append(source).append("' '").append(target).append("'").append(after);
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        std::filesystem::remove(target);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            bench::fail(state, "failed: " + command);
    }
}

void BM_CopyWithCp(benchmark::State& state) { copyWith(state, ""); }
void BM_CopyWithCpAndSync(benchmark::State& state) { copyWith(state, " && sync"); }

BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_OpenCollection)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(BM_SaveCollection)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(1);

} // namespace

using bench::MedianReporter;

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    pristine();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("open", "BM_OpenCollection", "BM_CopyWithCp", "2.0");
    reporter.ratio("save", "BM_SaveCollection", "BM_CopyWithCp", "3.0");
    reporter.ratio("save_vs_synced_copy", "BM_SaveCollection", "BM_CopyWithCpAndSync", "2.0");
    return reporter.finish();
}
