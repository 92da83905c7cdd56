// The printed reports against a program that writes the same text without any layout.
//
// One 20,000-DVD sample collection (CollectionSampleGenerator) is made once in a scratch folder.
//
//   Ours       the report as "&Preview" and "Save as PDF..." make it: the records collected from the
//              collection (ReportBuilder), laid out on pages (ReportPages::paginate) and every page
//              written to a PDF file -- "List of titles" and "Detailed description".
//   Reference  the same texts written with QPdfWriter and QPainter::drawText, one line per record
//              (for the detailed description: the record's cells and its discs' cells joined with
//              blanks), a new page every 60 lines, no measuring, no boxes. Its lines are made before
//              the timing starts, so the reference reads nothing from the collection.
//   Preview    the first page of "Detailed description" on screen after "&Preview": records
//              collected, pages laid out, page 1 painted at 100 % into an image (goal: under 1 s).
//
// Both sides must write as many records: ours checks its record count against the lines the
// reference writes. Ends with
//   ratio reports_titles: VALUE (goal ≤ 2)
//   ratio reports_detailed: VALUE (goal ≤ 2)
// VALUE = our median CPU time / the reference's median CPU time (the goals are CPU-time ratios; the
// machine is shared, so wall-clock time mostly measures the other processes). The wall-clock ratios
// follow as "wall ..." lines, for information.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPages.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "MedianReporter.h"
#include "ScratchFolder.h"
#include "SilentUi.h"

namespace shelfwise {
namespace {

constexpr int kDvds = 20'000;

struct Sample {
    bench::ScratchFolder folder{"bench-reports"};
    bench::SilentUi ui;
    CollectionData data{ui};
    std::vector<QString> titleLines;
    std::vector<QString> detailedLines;
};
Sample* g_sample = nullptr;

ReportRequest requestFor(ReportKind kind)
{
    ReportRequest r;
    r.kind = kind;
    r.title = QStringLiteral("My DVD Collection");
    r.collectionPath = QStringLiteral("/home/user/DVDs.swl");
    r.date = QDate(2024, 5, 17);
    return r;
}

std::vector<QString> linesOf(const ReportData& report)
{
    std::vector<QString> lines;
    lines.reserve(report.records.size());
    for (const ReportRecord& r : report.records) {
        QString line = r.cells.join(u' ');
        for (const QStringList& disc : r.discs)
            line += u' ' + disc.join(u' ');
        lines.push_back(line);
    }
    return lines;
}

void makeSample()
{
    g_sample = new Sample;
    const QString path = QString::fromStdString((g_sample->folder.path / "sample.$sw").string());
    if (!g_sample->data.createCollectionDatabase(path))
        std::abort();
    CollectionSampleGenerator(kDvds, 1).fill(g_sample->data);
    g_sample->titleLines = linesOf(*ReportBuilder(g_sample->data).build(requestFor(ReportKind::Titles)));
    g_sample->detailedLines = linesOf(*ReportBuilder(g_sample->data).build(requestFor(ReportKind::Detailed)));
}

// The PDFs go to the scratch folder, or to $SHELFWISE_BENCH_PDF_DIR when set (to look at them).
std::string pdfPath(const char* name)
{
    const QString kept = qEnvironmentVariable("SHELFWISE_BENCH_PDF_DIR");
    if (!kept.isEmpty())
        return (std::filesystem::path(kept.toStdString()) / name).string();
    return (g_sample->folder.path / name).string();
}

void BM_Ours(benchmark::State& state)
{
    const ReportKind kind = state.range(0) == 0 ? ReportKind::Titles : ReportKind::Detailed;
    const std::size_t expected = (kind == ReportKind::Titles ? g_sample->titleLines : g_sample->detailedLines).size();
    int pages = 0;
    for (auto _ : state) {
        std::optional<ReportData> report = ReportBuilder(g_sample->data).build(requestFor(kind));
        if (!report || report->records.size() != expected) {
            bench::fail(state, "the report has another record count than the reference's lines");
            break;
        }
        ReportPages laidOut(std::move(*report), ReportPages::defaultPageLayout());
        laidOut.paginate();
        if (!laidOut.writePdf(QString::fromStdString(pdfPath("ours.pdf")))) {
            bench::fail(state, "the PDF could not be written");
            break;
        }
        pages = laidOut.pageCount();
    }
    state.counters["pages"] = pages;
}

void BM_Reference(benchmark::State& state)
{
    const std::vector<QString>& lines = state.range(0) == 0 ? g_sample->titleLines : g_sample->detailedLines;
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(pdfPath("reference.pdf")));
        writer.setResolution(ReportPages::kPdfDpi);
        writer.setPageLayout(ReportPages::defaultPageLayout());
        QPainter painter(&writer);
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSizeF(9);
        painter.setFont(font);
        const int step = writer.height() / 62;
        int row = 0;
        for (const QString& line : lines) {
            if (row == 60) {
                writer.newPage();
                row = 0;
            }
            painter.drawText(0, (row + 1) * step, line);
            ++row;
        }
    }
}

void BM_PreviewFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        std::optional<ReportData> report = ReportBuilder(g_sample->data).build(requestFor(ReportKind::Detailed));
        ReportPages laidOut(std::move(*report), ReportPages::defaultPageLayout());
        laidOut.paginate();
        const qreal scale = 96.0 / laidOut.dpi();
        QImage page((laidOut.pageSize() * scale).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(scale, scale);
        laidOut.paintPage(painter, 0);
        benchmark::DoNotOptimize(page.constBits());
    }
}

const char* const kNames[] = {"reports_titles", "reports_detailed"};

// The median reporter, keeping CPU-time medians for the ratios and the wall-clock ones beside them.
class CpuMedianReporter : public bench::MedianReporter {
public:
    std::map<std::string, double> wallMedians;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        bench::MedianReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const std::string name = run.run_name.function_name;
                wallMedians[name] = medians[name];
                medians[name] = run.GetAdjustedCPUTime();
            }
        }
    }

    void wallRatio(const char* label, const char* ours, const char* reference) const
    {
        const auto o = wallMedians.find(ours);
        const auto r = wallMedians.find(reference);
        if (o != wallMedians.end() && r != wallMedians.end() && r->second > 0)
            std::printf("wall %s: %.2f\n", label, o->second / r->second);
    }
};

void registerBenchmarks()
{
    for (int which = 0; which < 2; ++which) {
        using Function = void (*)(benchmark::State&);
        for (const auto& [side, function] : {std::pair<const char*, Function>{"ours", BM_Ours},
                                              std::pair<const char*, Function>{"reference", BM_Reference}}) {
            const std::string name = std::string(kNames[which]) + "_" + side;
            benchmark::RegisterBenchmark(name.c_str(), function)
                ->Arg(which)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    }
    benchmark::RegisterBenchmark("reports_preview_first_page", BM_PreviewFirstPage)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace
} // namespace shelfwise

int main(int argc, char** argv)
{
    using namespace shelfwise;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::initializeInterleaved(argc, argv);
    makeSample();
    registerBenchmarks();
    CpuMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.ratio("reports_titles", "reports_titles_ours", "reports_titles_reference", "2");
    reporter.ratio("reports_detailed", "reports_detailed_ours", "reports_detailed_reference", "2");
    const auto preview = reporter.medians.find("reports_preview_first_page");
    if (preview != reporter.medians.end())
        std::printf("preview first page: %.0f ms wall, %.0f ms CPU (goal < 1000 ms)\n",
                    reporter.wallMedians.at("reports_preview_first_page"), preview->second);
    reporter.wallRatio("reports_titles", "reports_titles_ours", "reports_titles_reference");
    reporter.wallRatio("reports_detailed", "reports_detailed_ours", "reports_detailed_reference");
    const int status = reporter.finish();
    delete g_sample;
    return status;
}
