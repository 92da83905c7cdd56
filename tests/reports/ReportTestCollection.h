// A small collection for the report tests: a new, empty collection in a temporary folder, filled row
// by row through the typed rows, and the helpers that render a report to PDF and read it back.
#pragma once

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "collection/rows/LoanRow.h"
#include "collection/rows/PurchaseRow.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPages.h"
#include "storage/Table.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace shelfwise::test {

// A price of `amount` in `currency` (-1: local) at `rate`.
inline Price price(double amount, int currency = -1, std::optional<double> rate = std::nullopt)
{
    // Leaving `rate` empty keeps the optional unset; the rows store an unset rate as 0.
    Price p;
    p.amount = amount;
    p.currency = currency;
    p.rate = rate;
    return p;
}

// The defaults give a DVD with no folder (0), no price and one PAL disc; each entry in
// `discFormats` becomes one disc row.
struct ReportDvd {
    QString title{};
    QString sortName{};
    int folderId = 0;
    QString edition{};
    QString region{};
    QStringList discFormats = {QStringLiteral("PAL")};
    Price rrp{};
};

// Member order matters: `dir` and `ui` are built before `data`, which takes `ui`, and `ok` is set
// in the constructor body only after all of them exist.
class ReportTestCollection {
public:
    ReportTestCollection()
    {
        // `ok` is false when the temporary folder could not be made or the database could not be
        // created in it; callers assert `ok` before adding rows.
        ok = dir.isValid() && data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("reports.$sw")));
    }

    int addDvd(const ReportDvd& d)
    {
        // Each row follows append, set fields, post on its table.
        tome::Table& t = data.ttDVD;
        DvdRow row(t);
        t.append();
        row.setFolderId(d.folderId);
        row.setTitle(d.title);
        row.setSortName(d.sortName);
        row.setEdition(d.edition);
        row.setRegion(d.region);
        // The disc count stored on the DVD is the number of formats given, matching the disc rows
        // added below.
        row.setDiscNumber(static_cast<int>(d.discFormats.size()));
        row.setRrpPrice(d.rrp.amount);
        row.setRrpCurrency(d.rrp.currency);
        row.setRrpRate(d.rrp.rate.value_or(0));
        t.post();
        // The id is read after the post and then written into every disc row, tying the discs to
        // this DVD.
        const int id = row.dvdId();
        for (const QString& format : d.discFormats) {
            DiscRow disc(data.ttDisc);
            data.ttDisc.append();
            disc.setDvdId(id);
            disc.setName(QStringLiteral("Feature"));
            disc.setFormat(format);
            data.ttDisc.post();
        }
        return id;
    }

    // A folder (or box set) under `parent` at `level`.
    int addFolder(const QString& name, int parent, int level, bool box = false, bool locked = false)
    {
        tome::Table& t = data.ttFolder;
        FolderRow row(t);
        t.append();
        row.setName(name);
        row.setParentId(parent);
        row.setLevel(level);
        row.setBox(box);
        row.setLocked(locked);
        t.post();
        return row.folderId();
    }

    void addPurchase(int dvdId, int boxId, const QString& store, const Price& price)
    {
        PurchaseRow row(data.ttPurchase);
        data.ttPurchase.append();
        row.setDvdId(dvdId);
        // `boxId` is stored as the purchase's folder id; the report tests pass -1.
        row.setFolderId(boxId);
        row.setStorePurchased(store);
        row.setPurchasePrice(price.amount);
        row.setPurchaseCurrency(price.currency);
        row.setPurchaseRate(price.rate.value_or(0));
        data.ttPurchase.post();
    }

    void addLoan(int dvdId, int boxId, const QString& name)
    {
        LoanRow row(data.ttLoan);
        data.ttLoan.append();
        row.setDvdId(dvdId);
        row.setFolderId(boxId);
        row.setLoanName(name);
        // Every loan gets date 0.
        row.setLoanDate(0);
        data.ttLoan.post();
    }

    // Multiple currencies on with `local` as the local currency; returns the ids of `currencies`.
    std::vector<int> useCurrencies(const std::vector<Currency>& currencies, std::size_t local)
    {
        // Each currency is added first so its id is known, then the settings are read, switched to
        // multiple currencies with the chosen local currency, and written back.
        CollectionSettingsStore store(data);
        std::vector<int> ids;
        for (const Currency& c : currencies)
            ids.push_back(store.addCurrency(c));
        CollectionSettings s = data.settings();
        s.multipleCurrencies = true;
        // `local` indexes the returned ids, so it must be below the number of currencies; `at`
        // throws otherwise.
        s.defaultCurrency = ids.at(local);
        store.writeSettings(s);
        return ids;
    }

    ReportData build(ReportKind kind, ReportInclude include = ReportInclude::Both, bool showLocked = false)
    {
        ReportRequest request;
        request.kind = kind;
        request.include = include;
        // A fixed title and date keep the rendered text the same on every run.
        request.title = QStringLiteral("Report");
        request.date = QDate(2024, 5, 17);
        request.showLocked = showLocked;
        std::optional<ReportData> report = ReportBuilder(data).build(request);
        // A failed build is recorded as a test failure and an empty ReportData is returned, so the
        // caller's own checks still run.
        EXPECT_TRUE(report.has_value());
        return report.value_or(ReportData{});
    }

    QTemporaryDir dir;
    ScriptedUi ui;
    CollectionData data{ui};
    bool ok = false;
};

// The report written to a PDF in `folder`, read back with pdftotext -layout; the page count in `pages`.
inline QString renderedText(const ReportData& report, const QString& folder, int* pages = nullptr)
{
    // Each call writes report.pdf in `folder`, replacing the file from any earlier call.
    const QString pdf = QDir(folder).filePath(QStringLiteral("report.pdf"));
    ReportPages laidOut(report, ReportPages::defaultPageLayout());
    EXPECT_TRUE(laidOut.paginate());
    QString error;
    EXPECT_TRUE(laidOut.writePdf(pdf, &error)) << error.toStdString();
    if (pages)
        *pages = laidOut.pageCount();
    QProcess text;
    // The output file "-" makes pdftotext write to standard output, which is read back once the
    // process finishes.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(60000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The page count pdfinfo reads from the file.
inline int pdfPageCount(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.waitForFinished(60000));
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace shelfwise::test
