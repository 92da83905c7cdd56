/*
 * Installs the CSV import and export actions into the exchange wizard. Each time an action runs,
 * it resets its session and builds a fresh list of pages. Every page is given that same session.
 * The work page's callback reads what the earlier pages filled in and stores the outcome in the
 * session, where importResult() and exported() read it after the wizard closes. Resetting assigns
 * a new value into the existing heap-held session, so the object each page was given keeps its
 * address.
 */
#include "exchange/CsvWizardActions.h"

#include "exchange/CsvExportFieldsPage.h"
#include "exchange/CsvExportFilePage.h"
#include "exchange/CsvImportFilePage.h"
#include "exchange/CsvImportGridPage.h"
#include "exchange/CsvImportOptionsPage.h"
#include "exchange/ExchangeDonePage.h"
#include "exchange/ExchangeWizard.h"
#include "exchange/ExchangeWorkPage.h"
#include "program/IniFile.h"
#include "program/UiServices.h"

#include <QElapsedTimer>

namespace shelfwise {

namespace {

QString rowStatus(int done, int total, const QElapsedTimer& clock)
{
    QString text = QStringLiteral("row %1 of %2").arg(done).arg(total);
    if (done > 0 && done < total) {
        // The remaining time extrapolates the average time per row. After 50 of 200 rows in 10000
        // ms, 10000 * 150 / 50 / 1000 gives 30 s. The estimate appears only strictly between the
        // first and the last row, which also keeps the division by done away from zero.
        const qint64 left = clock.elapsed() * (total - done) / done / 1000;
        text += QStringLiteral(", about %1 s left").arg(left);
    }
    return text;
}

QString phaseText(CsvExporter::Phase phase)
{
    // The empty return after the switch covers a value outside the listed phases.
    switch (phase) {
    case CsvExporter::Phase::Reading: return QStringLiteral("Reading the collection");
    case CsvExporter::Phase::Building: return QStringLiteral("Building the lines");
    case CsvExporter::Phase::Writing: return QStringLiteral("Writing the file");
    }
    return {};
}

} // namespace

CsvWizardActions::CsvWizardActions(CsvWizardContext context)
    : m_context(std::move(context)), m_import(std::make_unique<CsvImportSession>()),
      m_export(std::make_unique<CsvExportSession>())
{
}

CsvWizardActions::~CsvWizardActions() = default;

void CsvWizardActions::install(ExchangeWizard& wizard)
{
    wizard.setAction(ExchangeWizard::kCsvImport, [this] {
        *m_import = CsvImportSession{};
        // Without an ini path the import settings keep their defaults.
        if (!m_context.uiIniPath.isEmpty())
            m_import->settings = CsvImportSettings::read(IniFile::load(m_context.uiIniPath));
        // The done page is created before the work page because the work callback captures it to
        // report the outcome.
        auto* done = new ExchangeDonePage(m_context.ui, m_context.documentsFolder);
        auto* work = new ExchangeWorkPage(
            m_context.ui, QStringLiteral("Importing DVD information, this may take some time."),
            [this, done](ExchangeWorkPage& page) {
                // The clock starts when the work runs, so the estimate measures only the import
                // itself.
                QElapsedTimer clock;
                clock.start();
                try {
                    // Each progress call forwards the row count and the time estimate to the work
                    // page.
                    m_import->result = CsvImporter(m_context.data, m_context.ui)
                                           .run(m_import->table, m_import->options, [&](int i, int n) {
                                               page.step(i, n, rowStatus(i, n, clock));
                                           });
                    done->setOutcome(QStringLiteral("Done!"), m_import->result->summary(),
                                     m_import->result->warningLog());
                } catch (const std::exception& e) {
                    // The rows imported before the failure stay; the collection counts as changed.
                    m_import->result = CsvImportResult{};
                    // The exception text goes both to ui.message() as an error and onto the done
                    // page.
                    m_context.ui.message(MessageKind::Error, QString::fromUtf8(e.what()));
                    done->setOutcome(QStringLiteral("Stopped."), QString::fromUtf8(e.what()));
                }
            });
        // The wizard's page order is file, grid, options, work, done. The first three pages
        // receive the same session that the work callback reads.
        return std::vector<ExchangeWizardPage*>{new CsvImportFilePage(m_context, *m_import),
                                                new CsvImportGridPage(m_context, *m_import),
                                                new CsvImportOptionsPage(m_context, *m_import), work, done};
    });
    wizard.setAction(ExchangeWizard::kCsvExport, [this] {
        *m_export = CsvExportSession{};
        auto* done = new ExchangeDonePage(m_context.ui, m_context.documentsFolder);
        auto* work = new ExchangeWorkPage(
            m_context.ui, QStringLiteral("Exporting DVD information, this may take some time."),
            [this, done](ExchangeWorkPage& page) {
                QString error;
                try {
                    // Failure arrives either as a false return with `error` set or as an
                    // exception. After a throw, written keeps the false it got from the reset, so
                    // both cases end in the failed branch below.
                    m_export->written = CsvExporter(m_context.data).write(
                        m_export->file, m_export->options, error,
                        [&](CsvExporter::Phase phase, int i, int n) { page.step(i, n, phaseText(phase)); });
                } catch (const std::exception& e) {
                    error = QString::fromUtf8(e.what());
                }
                if (m_export->written) {
                    done->setOutcome(QStringLiteral("Done!"), QStringLiteral("Your collection was exported successfully."));
                } else {
                    // The user gets the exporter's cannot-create text for the file as a message,
                    // and the done page shows the specific error.
                    m_context.ui.message(MessageKind::Error, CsvExporter::cannotCreateText(m_export->file));
                    done->setOutcome(QStringLiteral("The file was not written."), error);
                }
            });
        return std::vector<ExchangeWizardPage*>{new CsvExportFieldsPage(m_context, *m_export),
                                                new CsvExportFilePage(m_context, *m_export), work, done};
    });
}

} // namespace shelfwise
