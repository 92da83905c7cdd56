/*
 * Runs the HTML export for the wizard. It prepares an HtmlSiteWriter, may rebuild it with frames
 * after asking about the estimated size, then writes while passing progress and a cancel check
 * through UiServices. requestCancel sets the flag that the cancel check returns, and ending turns
 * the writer's result into the last page's texts.
 */
#include "exchange/HtmlExportRun.h"

#include "program/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace shelfwise {

HtmlExportRun::Ending HtmlExportRun::ending(const HtmlSiteWriter::Result& result)
{
    switch (result.outcome) {
    case HtmlSiteWriter::Outcome::Done:
        return {QStringLiteral("Done!"), QStringLiteral("Your collection was exported successfully."), true};
    case HtmlSiteWriter::Outcome::Cancelled:
        return {QStringLiteral("Cancelled!"), QStringLiteral("The export process was cancelled."), false};
    case HtmlSiteWriter::Outcome::Failed:
        break;
    }
    // A failed run is headed Stopped! and shows the writer's own message; only Done is offered for
    // preview.
    return {QStringLiteral("Stopped!"), result.message, false};
}

bool HtmlExportRun::checkFolder(const QString& folder)
{
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    m_ui.message(MessageKind::Information, noFolderText(), MessageButtons::Ok);
    return false;
}

HtmlSiteWriter::Result HtmlExportRun::run(HtmlExportOptions& options, const Progress& progress)
{
    // Cleared at the start so a Yes given during an earlier run does not stop this one.
    m_cancel = false;
    auto failed = [this](const QString& message) {
        m_ui.message(MessageKind::Error, message, MessageButtons::Ok);
        HtmlSiteWriter::Result result;
        result.outcome = HtmlSiteWriter::Outcome::Failed;
        result.message = message;
        return result;
    };

    auto writer = std::make_unique<HtmlSiteWriter>(m_data, options);
    m_ui.beginBusy();
    std::optional<QString> problem = writer->prepare();
    m_ui.endBusy();
    if (problem)
        return failed(*problem);
    if (writer->suggestsFrames() &&
        m_ui.message(MessageKind::Confirmation, HtmlSiteWriter::largeSiteQuestion(writer->estimatedBytes()),
                     MessageButtons::YesNo) == MessageResult::Yes) {
        // The switch is written back into the caller's options, and a new writer is built and
        // prepared with them, since the first writer was made without frames.
        options.frames = true;
        writer = std::make_unique<HtmlSiteWriter>(m_data, options);
        if ((problem = writer->prepare()))
            return failed(*problem);
    }

    const int total = writer->itemCount();
    // Sets the bar's maximum before the first item is written.
    if (progress)
        progress(0, total);
    // keepResponsive runs before each check, so a Yes given to requestCancel in the meantime is
    // returned here before the next item.
    writer->setCancelCheck([this] {
        m_ui.keepResponsive();
        return m_cancel;
    });
    // Captures progress by reference, which holds because write runs to its end inside this call.
    writer->setProgress([&](int done, int all) {
        if (progress)
            progress(done, all);
        m_ui.keepResponsive();
    });
    const HtmlSiteWriter::Result result = writer->write();
    if (result.outcome == HtmlSiteWriter::Outcome::Failed)
        m_ui.message(MessageKind::Error, result.message, MessageButtons::Ok);
    return result;
}

void HtmlExportRun::requestCancel()
{
    if (m_ui.message(MessageKind::Confirmation, cancelQuestion(), MessageButtons::YesNo) == MessageResult::Yes)
        m_cancel = true;
}

void HtmlExportRun::preview(const QString& folder)
{
    m_ui.openUrl(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("index.html"))).toString());
}

} // namespace shelfwise
