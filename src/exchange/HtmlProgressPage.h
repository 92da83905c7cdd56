// HtmlProgressPage: the HTML pages of the wizard while and after the site is written -- "Please
// wait..." with a progress bar over the items, then "Done!" with the preview button, "Cancelled!",
// or the message that stopped the export. The wizard's Cancel button calls cancel() while it runs.
#pragma once

#include <functional>

#include "exchange/HtmlExportOptions.h"
#include "exchange/HtmlSiteWriter.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace shelfwise {

class HtmlExportRun;

class HtmlProgressPage : public QWidget {
    Q_OBJECT

public:
    explicit HtmlProgressPage(HtmlExportRun& run, QWidget* parent = nullptr);

    // Writes the site and then shows how it ended.
    HtmlSiteWriter::Result start(HtmlExportOptions& options);
    // Called after each item page, while the site is written (the wizard looks at its Cancel button).
    void setBetweenItems(std::function<void()> call) { m_betweenItems = std::move(call); }
    void cancel();
    bool running() const { return m_running; }

    QString heading() const;
    QString text() const;
    bool previewOffered() const;

private:
    void showEnding(const HtmlSiteWriter::Result& result);

    HtmlExportRun& m_run;
    std::function<void()> m_betweenItems;
    QString m_folder;
    bool m_running = false;
    QLabel* m_heading = nullptr;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_preview = nullptr;
};

} // namespace shelfwise
