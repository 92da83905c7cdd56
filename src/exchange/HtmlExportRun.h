// HtmlExportRun: what the wizard's HTML pages do, without their widgets -- the folder check before
// leaving the first page, the run with its progress and Cancel, and the texts of the last page.
//
//   - "Next >" on the first page needs an existing folder, else "Please select or create a folder
//     before continuing." (information).
//   - Before anything is written, a site without frames that would be large (every page carries
//     the whole menu) is reported with its estimated size, and the user may switch to frames.
//   - Cancel asks "Are you sure you want to cancel the export process?" (Yes/No); Yes stops the
//     export before the next item page. A run that failed shows its message and never says
//     "exported successfully".
//
// Every message goes through UiServices; the window is kept painting between item pages.
#pragma once

#include "exchange/HtmlExportOptions.h"
#include "exchange/HtmlSiteWriter.h"

#include <QString>

#include <functional>

namespace shelfwise {

class CollectionData;
class UiServices;

class HtmlExportRun {
public:
    HtmlExportRun(CollectionData& data, UiServices& ui) : m_data(data), m_ui(ui) {}

    static QString noFolderText() { return QStringLiteral("Please select or create a folder before continuing."); }
    static QString cancelQuestion() { return QStringLiteral("Are you sure you want to cancel the export process?"); }
    // The last page: its heading and its line.
    struct Ending {
        QString heading{};
        QString text{};
        bool previewable = false; // "Preview in default web browser" is offered
    };
    static Ending ending(const HtmlSiteWriter::Result& result);

    // Whether `folder` exists; says so when it does not.
    bool checkFolder(const QString& folder);

    // Called with the items done and the number of items (the progress bar's maximum).
    using Progress = std::function<void(int done, int total)>;
    // Writes the site of `options` (frames may be switched on by the user's answer to the size
    // question). A missing template or a write error is shown as an error message.
    HtmlSiteWriter::Result run(HtmlExportOptions& options, const Progress& progress = {});

    // Cancel pressed while running: asks, and on Yes stops the run before its next item page.
    void requestCancel();
    bool cancelRequested() const { return m_cancel; }

    // Opens the site's index.html with the desktop's default handler.
    void preview(const QString& folder);

private:
    CollectionData& m_data;
    UiServices& m_ui;
    bool m_cancel = false;
};

} // namespace shelfwise
