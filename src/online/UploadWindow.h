// UploadWindow: "Upload DVD Data" -- a notice with the exact fields that will be sent, then the title
// post and the disc posts (UploadJob), then a page saying whether the service took them.
//
// Pages: welcome -> progress -> success | fail; no way back, no retry; after a closing page only
// "Exit" is left. While the posts run "Next" and "Exit" are disabled and closing the window is
// refused; the client's timeout bounds that time. The fail page says how many discs the service
// accepted before it refused. Nothing of the collection is changed. Every message goes through
// UiServices; downloaded or collection texts are escaped wherever they are shown as markup.
#pragma once

#include "online/TitleClient.h"
#include "online/UploadForm.h"
#include "online/UploadJob.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace shelfwise {

class UiServices;

class UploadWindow : public QDialog {
    Q_OBJECT
public:
    enum class Page { Welcome, Progress, Success, Fail };

    UploadWindow(UploadData upload, ServiceOptions options, UiServices& ui, QWidget* parent = nullptr);
    ~UploadWindow() override;

    Page page() const { return m_page; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* exitButton() const { return m_exit; }
    // The fields as shown on the welcome page.
    QString shownData() const;
    // The text of the page shown.
    QString pageText() const;
    TitleClient& client() { return *m_client; }

    // The fields as the welcome page lists them: NAME=VALUE lines, a blank line between posts.
    static QString dataText(const UploadData& upload);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void next();
    void finished(const UploadJob::Result& result);
    void showPage(Page page);

    UiServices& m_ui;
    UploadData m_upload;
    std::unique_ptr<TitleClient> m_client;
    std::unique_ptr<UploadJob> m_job;
    Page m_page = Page::Welcome;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_failText = nullptr;
    QLabel* m_progressText = nullptr;
    QPlainTextEdit* m_data = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_exit = nullptr;
    bool m_busy = false;
};

} // namespace shelfwise
