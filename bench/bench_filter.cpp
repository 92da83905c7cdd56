// Filter evaluation against a hand-written predicate.
//
// 600,000 cast/crew record images (the collection's largest table) are filtered with the program's
// own shape, "DISC_ID=n AND CREW=0": once through a parsed tome::Filter reading fields through the
// FilterRecord interface, once through a hand-written C++ predicate reading the same images. Both run
// in the same loop that collects the passing record numbers. Each run of the filter side parses the
// text again, as every application of a filter does.
//
// A third side runs the filter's compiled image test (FilterImageTest) copied into the scan, the
// form a scan over record images can take without a call per record into the filter.
//
// Ends with: ratio filter_eval: VALUE (goal ≤ 2), VALUE = Filter::matches median / hand-written
// median (wall-clock), and the same for the image test (filter_eval_image_test). Repetitions of the
// sides interleave so that a busy machine weighs on all of them alike.
#include "storage/CollationIcu.h"
#include "storage/Filter.h"
#include "storage/FilterBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "MedianReporter.h"

// Counts heap allocations, to show that evaluating allocates nothing per record. The replaced
// operator new takes its memory from malloc, so free is the matching release; GCC cannot see that
// through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
static std::size_t g_allocations = 0;
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tome;

constexpr int kRecords = 600'000;
constexpr int kDiscs = 40'000;
constexpr std::int32_t kSoughtDisc = 12'345;

// TABLE_CASTCREW-like layout: CASTCREW_ID autoinc, DISC_ID int, DVD_ID int, CREW smallint,
// FIRST_NAME string(50), LAST_NAME string(50), ROLE string(100).
constexpr int kSlotSizes[] = {4, 4, 4, 2, 51, 51, 101};
const std::vector<FilterField> kFields = {
    {"CASTCREW_ID", FieldType::AutoInc, 0}, {"DISC_ID", FieldType::Integer, 4},    {"DVD_ID", FieldType::Integer, 8},
    {"CREW", FieldType::Smallint, 12},      {"FIRST_NAME", FieldType::String, 14}, {"LAST_NAME", FieldType::String, 65},
    {"ROLE", FieldType::String, 116},
};

struct Table {
    std::vector<int> offsets;
    int recordSize = 0;
    std::vector<char> images; // record images, one after another
    std::size_t expected = 0;
};

const Table& table()
{
    static const Table t = [] {
        Table tab;
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            if (kFields[i].offset != tab.recordSize)
                std::abort();
            tab.offsets.push_back(tab.recordSize);
            tab.recordSize += kSlotSizes[i];
        }
        tab.images.assign(static_cast<std::size_t>(kRecords) * static_cast<std::size_t>(tab.recordSize), 0);
        std::mt19937 rng(42);
        std::uniform_int_distribution<std::int32_t> disc(1, kDiscs);
        for (int r = 0; r < kRecords; ++r) {
            char* img = tab.images.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(tab.recordSize);
            const std::int32_t id = r + 1, discId = disc(rng), dvdId = discId / 2 + 1;
            const std::int16_t crew = static_cast<std::int16_t>(rng() % 3 == 0);
            std::memcpy(img + tab.offsets[0], &id, 4);
            std::memcpy(img + tab.offsets[1], &discId, 4);
            std::memcpy(img + tab.offsets[2], &dvdId, 4);
            std::memcpy(img + tab.offsets[3], &crew, 2);
            std::snprintf(img + tab.offsets[4], 51, "First%d", r % 977);
            std::snprintf(img + tab.offsets[5], 51, "Last%d", r % 1913);
            std::snprintf(img + tab.offsets[6], 101, "Role %d", r % 57);
            if (discId == kSoughtDisc && crew == 0)
                ++tab.expected;
        }
        return tab;
    }();
    return t;
}

// The current record of a scan: a record image and the field offsets of its table.
class ImageRecord final : public FilterRecord {
public:
    explicit ImageRecord(const Table& t) : table_(t) {}
    void moveTo(int record)
    {
        image_ = table_.images.data() + static_cast<std::size_t>(record) * static_cast<std::size_t>(table_.recordSize);
        setImage({image_, static_cast<std::size_t>(table_.recordSize)});
    }
    const char* imageData() const { return image_; }
    std::string_view fieldBytes(int index) const override
    {
        return {image_ + table_.offsets[static_cast<std::size_t>(index)],
                static_cast<std::size_t>(kSlotSizes[index])};
    }

private:
    const Table& table_;
    const char* image_ = nullptr;
};

// The scan both sides share: visit every record, keep the record numbers that pass.
template <typename Predicate>
void scan(ImageRecord& record, std::vector<int>& passing, Predicate&& passes)
{
    passing.clear();
    for (int r = 0; r < kRecords; ++r) {
        record.moveTo(r);
        if (passes(record))
            passing.push_back(r);
    }
}

void BM_HandWritten(benchmark::State& state)
{
    const Table& t = table();
    ImageRecord record(t);
    std::vector<int> passing;
    passing.reserve(1024);
    const int discOffset = t.offsets[1], crewOffset = t.offsets[3];
    for (auto _ : state) {
        scan(record, passing, [&](const ImageRecord& rec) {
            std::int32_t disc;
            std::memcpy(&disc, rec.imageData() + discOffset, 4);
            if (disc != kSoughtDisc)
                return false;
            std::int16_t crew;
            std::memcpy(&crew, rec.imageData() + crewOffset, 2);
            return crew == 0;
        });
        benchmark::DoNotOptimize(passing.data());
    }
    if (passing.size() != t.expected)
        bench::fail(state, "BM_HandWritten: hand-written predicate found the wrong records");
}

void BM_Filter(benchmark::State& state)
{
    static const CollationIcu collation("en_US");
    const Table& t = table();
    ImageRecord record(t);
    std::vector<int> passing;
    passing.reserve(1024);
    const std::string text = FilterBuilder().intEquals("DISC_ID", kSoughtDisc).intEquals("CREW", 0).text();
    std::size_t scanAllocations = 0;
    for (auto _ : state) {
        Filter filter(text, kFields, collation, Locale{});
        const std::size_t before = g_allocations;
        scan(record, passing, [&](const ImageRecord& rec) { return filter.matches(rec, FilterOptions{true, false}); });
        scanAllocations += g_allocations - before;
        benchmark::DoNotOptimize(passing.data());
    }
    state.counters["allocs_per_scan"] = static_cast<double>(scanAllocations) / static_cast<double>(state.iterations());
    if (passing.size() != t.expected)
        bench::fail(state, "BM_Filter: filter found the wrong records");
}

// For scale: a text comparison through the general evaluation and the collation, case-insensitive,
// on the same records (not part of the ratio).
void BM_FilterText(benchmark::State& state)
{
    static const CollationIcu collation("en_US");
    const Table& t = table();
    ImageRecord record(t);
    std::vector<int> passing;
    passing.reserve(1 << 16);
    const std::string text = FilterBuilder().textEquals("ROLE", "role 7").intEquals("CREW", 0).text();
    std::size_t scanAllocations = 0;
    for (auto _ : state) {
        Filter filter(text, kFields, collation, Locale{});
        const std::size_t before = g_allocations;
        scan(record, passing, [&](const ImageRecord& rec) { return filter.matches(rec, FilterOptions{true, false}); });
        scanAllocations += g_allocations - before;
        benchmark::DoNotOptimize(passing.data());
    }
    state.counters["allocs_per_scan"] = static_cast<double>(scanAllocations) / static_cast<double>(state.iterations());
    if (passing.empty())
        bench::fail(state, "BM_FilterText: text filter found nothing");
}

// The scan a cursor runs when the filter compiles to a test on record images: the test copied into
// the scan's locals, one call per record, no call per field.
void BM_FilterImageTest(benchmark::State& state)
{
    static const CollationIcu collation("en_US");
    const Table& t = table();
    ImageRecord record(t);
    std::vector<int> passing;
    passing.reserve(1024);
    const std::string text = FilterBuilder().intEquals("DISC_ID", kSoughtDisc).intEquals("CREW", 0).text();
    for (auto _ : state) {
        Filter filter(text, kFields, collation, Locale{});
        if (!filter.imageTest() || filter.imageTest()->minimumImageSize() > static_cast<std::size_t>(t.recordSize)) {
            bench::fail(state, "BM_FilterImageTest: the program's filter did not compile to an image test");
            return;
        }
        const FilterImageTest test = *filter.imageTest();
        scan(record, passing, [&](const ImageRecord& rec) { return test(rec.imageData()); });
        benchmark::DoNotOptimize(passing.data());
    }
    if (passing.size() != t.expected)
        bench::fail(state, "BM_FilterImageTest: image test found the wrong records");
}

BENCHMARK(BM_HandWritten)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Filter)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterImageTest)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterText)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

using bench::MedianReporter;

int main(int argc, char** argv)
{
    // Repetitions of the three sides interleave, so a busy machine weighs on all of them alike.
    bench::initializeInterleaved(argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("filter_eval", "BM_Filter", "BM_HandWritten", "2");
    reporter.ratio("filter_eval_image_test", "BM_FilterImageTest", "BM_HandWritten", "2");
    return reporter.finish();
}
