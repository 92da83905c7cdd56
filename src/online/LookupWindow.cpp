/*
 * Runs the online lookup as a two-page dialog driven by m_state. The search page sends a title or
 * barcode search through the TitleClient and lists the results sorted by title. Next on a result
 * fetches that title, and a usable answer becomes a LookupReview shown as one LookupPanelView per
 * panel, where Finish accepts. Each reply arrives through the client's finished signal in
 * replied(), which routes it by state; failures return to the search page. Settings load from the
 * ui.ini path at construction and are saved in done().
 */
#include "LookupWindow.h"

#include "online/ReviewSite.h"

#include "program/IniFile.h"
#include "program/UiServices.h"
#include "widgets/HelpKey.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace shelfwise {

namespace {

// Column order of the result list; ColId is hidden and holds the title ID that Next needs.
enum Column { ColId = 0, ColTitle, ColDiscs, ColRegion, ColBarcode };

// The text is plain, so any markup characters in it are shown as written.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString resultsText(qsizetype count)
{
    // For example, "Results (3 matches found)".
    return QStringLiteral("Results (%1 matches found)").arg(count);
}

// The message of a failed request: the client's for network failures, and for an error page of the
// service the same as for an answer that cannot be read. A cancelled request or a connection the
// server closed shows none.
std::optional<QString> failureMessage(const TitleClient::Reply& reply)
{
    // An error page of the service is reported like an unreadable answer; any other failure takes
    // the client's text, which can be empty.
    if (reply.failure == TitleClient::Failure::Http)
        return LookupWindow::badAnswerText();
    return TitleClient::failureText(reply);
}

} // namespace

LookupWindow::LookupWindow(Request request, ServiceOptions options, UiServices& ui, QString uiIni, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)), m_ui(ui), m_uiIni(std::move(uiIni)),
      m_client(std::make_unique<TitleClient>(std::move(options)))
{
    setObjectName(QStringLiteral("frmOnlineDB"));
    setWindowTitle(QStringLiteral("Shelfwise Online!"));
    // No system menu: the window closes through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(kMinimumSize);

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setTextFormat(Qt::RichText);
    // The caption goes into rich text, so it is HTML-escaped after captionText. The href is not
    // read: any click on the link opens the review site.
    banner->setText(QStringLiteral("<table><tr><td><img src=\":/icons/search.svg\" width=\"32\" height=\"32\"></td>"
                                   "<td valign=\"middle\">&nbsp;<a href=\"review-site\"><b>%1</b></a></td></tr></table>")
                        .arg(captionText(QStringLiteral("Click here for the best R4 information && reviews")).toHtmlEscaped()));
    connect(banner, &QLabel::linkActivated, this, [this] { m_ui.openUrl(ReviewSite::home()); });
    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(QStringLiteral("General_DVD_Online")); });
    installHelpKey(this, m_ui, QStringLiteral("General_DVD_Online"));
    auto* top = new QHBoxLayout;
    top->addWidget(banner, 1);
    top->addWidget(help, 0, Qt::AlignTop);

    // Page 0 is the search page and page 1 is the review page; showReview switches to page 1.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildSearchPage());
    m_pages->addWidget(buildReviewPage());

    m_next = new QPushButton(QStringLiteral("&Next"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    // Next stays off until a result with an ID is current. Its auto-default is off so that Enter
    // reaches GO!, the search page's default button.
    m_next->setEnabled(false);
    m_next->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_next, &QPushButton::clicked, this, &LookupWindow::next);
    // Cancel rejects, and reject ends in the overridden done(), which stops a running request and
    // saves the settings.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* status = new QLabel(QStringLiteral("Please note, online search is limited to 30 results at a time."), this);
    status->setObjectName(QStringLiteral("lblStatus"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status, 1);
    bottom->addWidget(m_next);
    bottom->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addLayout(bottom);

    // The default size is replaced only when a ui.ini path was given and the stored values passed
    // the checks in load.
    resize(680, 520);
    if (!m_uiIni.isEmpty()) {
        m_settings = LookupSettings::load(IniFile::load(m_uiIni), kMinimumSize);
        if (m_settings.size)
            resize(*m_settings.size);
        if (m_settings.place)
            move(*m_settings.place);
    }
    // m_remember exists at this point because buildReviewPage ran above; without a ui.ini path the
    // box starts from the default settings, unticked.
    m_remember->setChecked(m_settings.remember);
    // Replies reach replied() only while this connection stands; done() cuts it.
    connect(m_client.get(), &TitleClient::finished, this, &LookupWindow::replied);
    // Fills the search box for the initial search type, Title.
    searchTypeChanged();
}

LookupWindow::~LookupWindow()
{
    // Ends a busy state that is still open when the window is destroyed without going through
    // done(); otherwise setBusy ignores the call.
    setBusy(false);
}

QWidget* LookupWindow::buildSearchPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSearch"));
    m_searchBy = new QComboBox(page);
    m_searchBy->setObjectName(QStringLiteral("cbSearchBy"));
    // Index 0 is Title and index 1 is Barcode; searchTypeChanged and startSearch both test for
    // index 1.
    m_searchBy->addItems({QStringLiteral("Title"), QStringLiteral("Barcode")});
    m_searchText = new QLineEdit(page);
    m_searchText->setObjectName(QStringLiteral("txtSearch"));
    m_go = new QPushButton(QStringLiteral("GO!"), page);
    m_go->setObjectName(QStringLiteral("btnGo"));
    m_go->setDefault(true);
    m_searchCancel = new QPushButton(QStringLiteral("Cancel"), page);
    m_searchCancel->setObjectName(QStringLiteral("btnSearchCancel"));
    m_searchCancel->setEnabled(false);
    m_searchCancel->setAutoDefault(false);
    m_progress = new QLabel(QStringLiteral("Results"), page);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    auto* warning = wrapped(QStringLiteral("If you download information, any data you have typed may be overwritten!"), page);
    warning->setObjectName(QStringLiteral("lblWarning"));
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    warning->setPalette(red);

    m_results = new QTreeWidget(page);
    m_results->setObjectName(QStringLiteral("lvResults"));
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Title"), QStringLiteral("Discs"),
                                QStringLiteral("Region"), QStringLiteral("Barcode")});
    // The hidden ID column is what updateNext and startDownload check.
    m_results->setColumnHidden(ColId, true);
    QHeaderView* header = m_results->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(ColTitle, QHeaderView::Stretch);
    m_results->setColumnWidth(ColDiscs, 45);
    m_results->setColumnWidth(ColRegion, 100);
    m_results->setColumnWidth(ColBarcode, 100);

    connect(m_searchBy, &QComboBox::currentIndexChanged, this, &LookupWindow::searchTypeChanged);
    connect(m_go, &QPushButton::clicked, this, &LookupWindow::startSearch);
    connect(m_searchCancel, &QPushButton::clicked, this, &LookupWindow::cancelRequest);
    connect(m_results, &QTreeWidget::currentItemChanged, this, &LookupWindow::updateNext);
    // A double-click acts like Next only while Next is enabled, so it does nothing during a
    // request or on a row without an ID.
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_next->isEnabled())
            next();
    });

    auto* search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("Search by"), page), 0, 0);
    search->addWidget(m_searchBy, 0, 1);
    search->addWidget(m_searchText, 0, 2);
    search->addWidget(m_go, 0, 3);
    search->addWidget(m_searchCancel, 0, 4);
    search->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrapped(QStringLiteral("You can perform an online search for the DVD information by either entering "
                                             "the title (or part of the title), or by entering the UPC product code."),
                              page));
    layout->addLayout(search);
    auto* labels = new QHBoxLayout;
    labels->addWidget(m_progress, 1);
    labels->addWidget(warning, 2);
    layout->addLayout(labels);
    layout->addWidget(m_results, 1);
    return page;
}

QWidget* LookupWindow::buildReviewPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsModify"));
    m_reviewTitle = new QLabel(page);
    m_reviewTitle->setObjectName(QStringLiteral("lblTitle"));
    m_reviewTitle->setTextFormat(Qt::PlainText);
    QFont big = m_reviewTitle->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.25);
    m_reviewTitle->setFont(big);
    // The panel container has no parent until setWidget hands it to the scroll area; the panel
    // views are added to its layout later, in showReview.
    auto* panels = new QWidget;
    m_panelsLayout = new QVBoxLayout(panels);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("sbPanels"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(panels);
    m_remember = new QCheckBox(QStringLiteral("&Remember my settings for next time"), page);
    m_remember->setObjectName(QStringLiteral("cbRemember"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrapped(QStringLiteral("Now that you have downloaded the DVD information, you can check it to make "
                                             "sure it matches your preferred settings."),
                              page));
    layout->addWidget(m_reviewTitle);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_remember);
    return page;
}

QString LookupWindow::badAnswerText()
{
    return QStringLiteral("The Shelfwise online service sent an answer that cannot be read.\r\n\r\nNothing was taken "
                          "from it. Try again later; if this error continues, the service's address in the program "
                          "options may be wrong.");
}

QString LookupWindow::statusText(const QString& serverMessage)
{
    return QStringLiteral("Shelfwise Online!\r\n\r\n") + serverMessage;
}

void LookupWindow::searchTypeChanged()
{
    // Switching the type replaces the typed text with the request's title or barcode, trimmed, so
    // whatever the user typed is lost.
    const bool barcode = m_searchBy->currentIndex() == 1;
    m_searchText->setText((barcode ? m_request.barcode : m_request.title).trimmed());
}

void LookupWindow::setBusy(bool busy)
{
    // Keeps beginBusy and endBusy paired: repeated calls with the same value do nothing.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_ui.beginBusy();
    else
        m_ui.endBusy();
}

void LookupWindow::updateNext()
{
    if (m_state != State::Search)
        return;
    const QTreeWidgetItem* item = m_results->currentItem();
    // Next needs a current row whose ID cell is not empty; outside the Search state the button is
    // left as the other methods set it.
    m_next->setEnabled(item && !item->text(ColId).isEmpty());
}

void LookupWindow::startSearch()
{
    if (m_state != State::Search)
        return;
    const TitleClient::SearchBy by = m_searchBy->currentIndex() == 1 ? TitleClient::SearchBy::Barcode
                                                                      : TitleClient::SearchBy::Title;
    // When the client does not start the request, the window stays in Search with nothing changed.
    if (!m_client->search(m_searchText->text(), by))
        return;
    m_state = State::Searching;
    setBusy(true);
    m_go->setEnabled(false);
    m_next->setEnabled(false);
    m_searchCancel->setEnabled(true);
    // Clearing both the tree and m_shown keeps tree rows and m_shown entries at the same indexes.
    m_results->clear();
    m_shown.clear();
    m_progress->setText(QStringLiteral("Searching online database..."));
}

void LookupWindow::cancelRequest()
{
    // Only a running request can be cancelled; its reply still comes back through finished as
    // Cancelled and is handled by searchReplied or downloadReplied.
    if (m_client->state() != TitleClient::State::Running)
        return;
    m_progress->setText(QStringLiteral("Cancelling..."));
    m_client->cancel();
}

void LookupWindow::next()
{
    // Next starts a download on the search page and finishes on the review page; in the waiting
    // states it does nothing.
    if (m_state == State::Search)
        startDownload();
    else if (m_state == State::Review)
        done(QDialog::Accepted);
}

void LookupWindow::startDownload()
{
    QTreeWidgetItem* item = m_results->currentItem();
    const int row = item ? m_results->indexOfTopLevelItem(item) : -1;
    // Using the row index into m_shown works because fillResults adds the tree items in m_shown
    // order.
    if (row < 0 || row >= m_shown.size() || m_shown.at(row).titleId.isEmpty())
        return;
    if (!m_client->fetchTitle(m_shown.at(row).titleId))
        return;
    // The chosen result's discCount() is kept in m_discs before the answer arrives.
    m_discs = m_shown.at(row).discCount();
    m_state = State::Downloading;
    setBusy(true);
    m_go->setEnabled(false);
    m_next->setEnabled(false);
    m_searchCancel->setEnabled(true);
    m_progress->setText(QStringLiteral("Downloading title information..."));
}

void LookupWindow::replied(const TitleClient::Reply& reply)
{
    // A reply in any other state, such as one arriving after done(), is dropped.
    if (m_state == State::Searching)
        searchReplied(reply);
    else if (m_state == State::Downloading)
        downloadReplied(reply);
}

void LookupWindow::searchReplied(const TitleClient::Reply& reply)
{
    // The search page becomes usable again whatever the reply was.
    setBusy(false);
    m_state = State::Search;
    m_go->setEnabled(true);
    m_searchCancel->setEnabled(false);
    if (!reply.ok()) {
        // A cancelled search says so; any other failure resets the label and shows the failure
        // text, if there is one.
        m_progress->setText(reply.failure == TitleClient::Failure::Cancelled ? QStringLiteral("Search cancelled...")
                                                                            : QStringLiteral("Results"));
        if (const std::optional<QString> text = failureMessage(reply))
            m_ui.message(MessageKind::Error, *text);
        return;
    }
    m_progress->setText(QStringLiteral("Processing results..."));
    const SearchAnswer answer = SearchAnswer::parse(reply.body);
    if (!answer.parsed) {
        m_progress->setText(QStringLiteral("Results"));
        m_ui.message(MessageKind::Error, badAnswerText());
        return;
    }
    // A readable answer that reports no success shows the service's message and closes the whole
    // window, not just the search.
    if (!answer.succeeded()) {
        m_ui.message(MessageKind::Information, statusText(answer.message));
        reject();
        return;
    }
    fillResults(answer.results);
}

void LookupWindow::fillResults(QList<SearchResult> results)
{
    // The sort is stable and ignores case, so titles that are equal apart from case keep the
    // service's order.
    std::stable_sort(results.begin(), results.end(), [](const SearchResult& a, const SearchResult& b) {
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    m_shown = results;
    for (const SearchResult& r : results) {
        auto* item = new QTreeWidgetItem(m_results);
        item->setText(ColId, r.titleId);
        item->setText(ColTitle, r.title);
        item->setText(ColDiscs, r.discs);
        item->setText(ColRegion, r.regionText());
        item->setText(ColBarcode, r.barcode);
    }
    m_progress->setText(resultsText(results.size()));
    // Selecting the first row fires currentItemChanged and so updateNext; the explicit call also
    // covers an empty result list, where Next is turned off.
    if (m_results->topLevelItemCount() > 0)
        m_results->setCurrentItem(m_results->topLevelItem(0));
    updateNext();
}

void LookupWindow::downloadReplied(const TitleClient::Reply& reply)
{
    setBusy(false);
    // Returns to the search page with the previous results still listed, so another result can be
    // picked.
    const auto backToSearch = [this] {
        m_state = State::Search;
        m_go->setEnabled(true);
        m_searchCancel->setEnabled(false);
        m_progress->setText(resultsText(m_shown.size()));
        updateNext();
    };
    if (!reply.ok()) {
        backToSearch();
        if (const std::optional<QString> text = failureMessage(reply))
            m_ui.message(MessageKind::Error, *text);
        return;
    }
    TitleAnswer answer = TitleAnswer::parse(reply.body);
    if (!answer.usable()) {
        backToSearch();
        m_ui.message(MessageKind::Error, badAnswerText());
        return;
    }
    // The answer is kept in the window; the review is built from it, and its title is shown on the
    // review page.
    m_answer = std::move(answer);
    // m_request.lists serves as the ListSource, giving each panel a copy of the dialog's list of
    // that name.
    m_review = std::make_unique<LookupReview>(m_answer, m_request.lists);
    showReview();
}

void LookupWindow::showReview()
{
    for (LookupReview::Panel& panel : m_review->panels()) {
        // Remembered choices are written into the panel before its view is built, because the view
        // reads selectOwn and localOnly in its constructor.
        if (m_settings.remember) {
            const LookupSettings::PanelChoice choice = m_settings.choice(panel.def.rememberName);
            panel.selectOwn = choice.select;
            panel.localOnly = choice.local;
        }
        // No parent is given here; adding the view to the layout places it in the scroll area's
        // container.
        auto* view = new LookupPanelView(panel, m_request.quickEntry);
        m_panelsLayout->addWidget(view);
        m_panelViews.push_back(view);
    }
    // The stretch after the last panel keeps the panels packed at the top.
    m_panelsLayout->addStretch();
    m_reviewTitle->setText(m_answer.value(QStringLiteral("title")));
    m_state = State::Review;
    m_go->setEnabled(false);
    m_searchCancel->setEnabled(false);
    m_next->setText(QStringLiteral("&Finish"));
    QFont bold = m_next->font();
    bold.setBold(true);
    m_next->setFont(bold);
    m_next->setEnabled(true);
    // On the review page Next reads Finish and becomes the default button, so Enter finishes.
    m_next->setDefault(true);
    m_pages->setCurrentIndex(1);
}

void LookupWindow::keepSettings()
{
    m_settings.size = size();
    m_settings.place = pos();
    m_settings.remember = m_remember->isChecked();
    // Without a review, the panel choices keep the values loaded at construction.
    if (m_review) {
        for (const LookupReview::Panel& panel : m_review->panels())
            m_settings.panels[panel.def.rememberName] = {panel.selectOwn, panel.localOnly};
    }
    // Without a ui.ini path the settings are kept only in memory.
    if (m_uiIni.isEmpty())
        return;
    // The file is loaded, the Online section is written into it, and the whole file is saved.
    IniFile ini = IniFile::load(m_uiIni);
    m_settings.save(ini);
    ini.save(m_uiIni, true);
}

void LookupWindow::done(int result)
{
    // A request still running ends here; its answer is no longer wanted.
    disconnect(m_client.get(), nullptr, this, nullptr);
    // cancel() is called whatever the client's state.
    m_client->cancel();
    setBusy(false);
    // Only an accepted window reaches Finished; a rejected one keeps its last state.
    if (result == QDialog::Accepted)
        m_state = State::Finished;
    // Settings are written for accept and reject alike.
    keepSettings();
    QDialog::done(result);
}

void LookupWindow::closeEvent(QCloseEvent* event)
{
    // The system close is turned into reject(), so it takes the same path as Cancel: the request
    // is stopped and the settings are saved.
    event->ignore();
    reject();
}

} // namespace shelfwise
