// LookupWindow ("Shelfwise Online!"): the online title lookup of the DVD dialog. The user searches
// the title service by title or (partial) barcode, picks a result, the title is downloaded and the
// review page shows how its pick-list values fit the DVD dialog's lists; "&Finish" ends the window
// accepted, and the caller takes answer(), review() and discCount() into its dialog. Nothing else
// is changed by this window.
//
// States: Search -> Searching -> Search (results) -> Downloading -> Review -> Finished; a failed
// download returns to Search; a search answer with a status other than "1" shows the service's
// message and closes the window. Every request runs asynchronously on the window's own TitleClient
// (never a nested event loop); the search "Cancel" aborts it, and closing the window aborts it too.
// Failures are reported through UiServices: the client's texts for network failures, and
// badAnswerText() for an answer that cannot be read (the download then counts as failed).
//
// Downloaded texts are shown as plain text. The window keeps its layout and the review choices in
// the section `Online` of `ui.ini` (LookupSettings), written when it closes.
#pragma once

#include "online/LookupPanelView.h"
#include "online/LookupReview.h"
#include "online/LookupSettings.h"
#include "online/SearchAnswer.h"
#include "online/TitleAnswer.h"
#include "online/TitleClient.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;

namespace shelfwise {

class UiServices;

class LookupWindow : public QDialog {
    Q_OBJECT
public:
    enum class State { Search, Searching, Downloading, Review, Finished };
    static constexpr QSize kMinimumSize{620, 440};

    // What the window reads of the DVD dialog.
    struct Request {
        QString title;
        QString barcode;
        LookupReview::ListSource lists;
        LookupPanelView::QuickEntry quickEntry;
    };

    LookupWindow(Request request, ServiceOptions options, UiServices& ui, QString uiIni, QWidget* parent = nullptr);
    ~LookupWindow() override;

    State state() const { return m_state; }
    TitleClient& client() { return *m_client; }

    // After Finish: the downloaded title, the review's choices and the chosen result's disc count.
    const TitleAnswer& answer() const { return m_answer; }
    const LookupReview* review() const { return m_review.get(); }
    std::optional<int> discCount() const { return m_discs; }

    QComboBox* searchBy() const { return m_searchBy; }
    QLineEdit* searchText() const { return m_searchText; }
    QPushButton* goButton() const { return m_go; }
    QPushButton* searchCancelButton() const { return m_searchCancel; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* cancelButton() const { return m_cancel; }
    QTreeWidget* results() const { return m_results; }
    QLabel* progressLabel() const { return m_progress; }
    QCheckBox* rememberBox() const { return m_remember; }
    QLabel* reviewTitle() const { return m_reviewTitle; }
    const std::vector<LookupPanelView*>& panelViews() const { return m_panelViews; }

    static QString badAnswerText();
    static QString statusText(const QString& serverMessage);

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSearchPage();
    QWidget* buildReviewPage();
    void searchTypeChanged();
    void startSearch();
    void cancelRequest();
    void next();
    void startDownload();
    void replied(const TitleClient::Reply& reply);
    void searchReplied(const TitleClient::Reply& reply);
    void downloadReplied(const TitleClient::Reply& reply);
    void fillResults(QList<SearchResult> results);
    void showReview();
    void setBusy(bool busy);
    void updateNext();
    void keepSettings();

    Request m_request;
    UiServices& m_ui;
    QString m_uiIni;
    LookupSettings m_settings;
    std::unique_ptr<TitleClient> m_client;
    State m_state = State::Search;
    bool m_busy = false;
    QList<SearchResult> m_shown;   // in row order
    TitleAnswer m_answer;
    std::unique_ptr<LookupReview> m_review;
    std::optional<int> m_discs;

    QStackedWidget* m_pages = nullptr;
    QComboBox* m_searchBy = nullptr;
    QLineEdit* m_searchText = nullptr;
    QPushButton* m_go = nullptr;
    QPushButton* m_searchCancel = nullptr;
    QLabel* m_progress = nullptr;
    QTreeWidget* m_results = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_reviewTitle = nullptr;
    QVBoxLayout* m_panelsLayout = nullptr;
    QCheckBox* m_remember = nullptr;
    std::vector<LookupPanelView*> m_panelViews;
};

} // namespace shelfwise
