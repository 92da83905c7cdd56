/*
 * Builds the search dock from a mode link, a basic panel (text box and field list), an advanced
 * panel (a tree of sections with checkable entries and an Only/Including choice) and a button row
 * with progress, and drives each search from there. runSearch disables every widget registered in
 * m_controls, runs BasicSearch or AdvancedSearch with progress fed to the bar, switches ttDVD to
 * the result through SearchResultView and reports through signals; WalkScope brackets this with
 * walkStarted and walkFinished. The history is loaded at construction, offered in the box's list
 * and by inline completion, and saved after each basic search and on destruction.
 */
#include "search/SearchPanel.h"

#include "collection/CollectionData.h"
#include "collection/EngineErrorText.h"
#include "program/UiServices.h"
#include "search/AdvancedSearch.h"
#include "search/BasicSearch.h"
#include "search/SearchResultView.h"
#include "search/SearchSections.h"
#include "widgets/MarkupLabel.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace shelfwise {

namespace {

// Fixed height of the mode link row; kAdvancedHeight is the least height of the whole dock body in
// advanced mode.
constexpr int kModeLinkHeight = 28;
constexpr int kAdvancedHeight = 450;

// The link always offers the other mode; its href "mode" is the only one the constructor's handler
// acts on.
QString modeLinkText(SearchPanel::Mode mode)
{
    return QStringLiteral("<P align=\"right\"><A href=\"mode\">")
           + (mode == SearchPanel::Basic ? QStringLiteral("Switch to advanced mode")
                                         : QStringLiteral("Switch to basic mode"))
           + QStringLiteral("</A></P>");
}

// Emits walkFinished() however the walk ends.
class WalkScope {
public:
    // The finished callback runs from the destructor, so the controls come back and walkFinished
    // goes out even when a walk leaves by an exception runSearch does not catch.
    WalkScope(SearchPanel& panel, std::function<void()> finished) : m_finished(std::move(finished))
    {
        Q_EMIT panel.walkStarted();
    }
    ~WalkScope() { m_finished(); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    std::function<void()> m_finished;
};

} // namespace

SearchPanel::SearchPanel(CollectionData& collection, UiServices& ui, QString historyFile, QWidget* parent)
    : QDockWidget(QStringLiteral("Search"), parent), m_data(collection), m_ui(ui), m_historyFile(std::move(historyFile))
{
    setObjectName(QStringLiteral("tbFind"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 0, 4, 4);
    m_modeLink = new MarkupLabel(body);
    m_modeLink->setObjectName(QStringLiteral("lblSearchMode"));
    m_modeLink->setFixedHeight(kModeLinkHeight);
    connect(m_modeLink, &MarkupLabel::anchorClicked, this, [this](const QString& href) {
        if (href == QLatin1String("mode"))
            setMode(m_mode == Basic ? Advanced : Basic);
    });
    layout->addWidget(m_modeLink);
    m_basic = buildBasicPanel();
    m_advanced = buildAdvancedPanel();
    layout->addWidget(m_basic);
    layout->addWidget(m_advanced, 1);
    layout->addWidget(buildButtonPanel());
    setWidget(body);
    // Prepended after the panels appended their widgets, so the mode link comes first in
    // m_controls.
    m_controls.prepend(m_modeLink);

    m_history = SearchHistory::load(m_historyFile);
    refreshHistoryItems();
    m_text->setCurrentText(QString());
    // setMode needs the body set by setWidget, since it sizes widget().
    setMode(Basic);
    // No pick-list callback is set yet, so here only Format gets entries; the other sections fill
    // when fillSections runs again after setPickListTexts.
    fillSections();
}

// The history is written once more on destruction, also when no basic search ran.
SearchPanel::~SearchPanel() { m_history.save(m_historyFile); }

QWidget* SearchPanel::buildBasicPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlFindBasic"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* lookFor = new QLabel(QStringLiteral("Look for"), panel);
    m_text = new QComboBox(panel);
    m_text->setObjectName(QStringLiteral("cbSearchFor"));
    m_text->setEditable(true);
    m_text->setMaxVisibleItems(12);
    m_text->setInsertPolicy(QComboBox::NoInsert);
    m_text->setCompleter(nullptr);   // completion follows the history's own rule (completeTyped)
    lookFor->setBuddy(m_text);
    // textEdited fires only on user edits, not on the setText in completeTyped, so completing does
    // not trigger itself.
    connect(m_text->lineEdit(), &QLineEdit::textEdited, this, &SearchPanel::completeTyped);
    // The filter catches Enter to run the search and focus loss to remember the typed text.
    m_text->lineEdit()->installEventFilter(this);
    auto* searchIn = new QLabel(QStringLiteral("Search in"), panel);
    m_field = new QListWidget(panel);
    m_field->setObjectName(QStringLiteral("lbSearchType"));
    m_field->addItems({QStringLiteral("Title"), QStringLiteral("Description")});
    m_field->setCurrentRow(0);
    // Exactly two rows tall, one per field, plus the frame on both sides.
    m_field->setFixedHeight(m_field->sizeHintForRow(0) * 2 + 2 * m_field->frameWidth());
    for (QWidget* w : std::initializer_list<QWidget*>{lookFor, m_text, searchIn, m_field}) {
        layout->addWidget(w);
        m_controls << w;
    }
    return panel;
}

QWidget* SearchPanel::buildAdvancedPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlFindAdvanced"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* select = new QLabel(QStringLiteral("Select the field values to search for"), panel);
    m_reset = new QToolButton(panel);
    m_reset->setObjectName(QStringLiteral("btnReset"));
    m_reset->setToolTip(QStringLiteral("Reset the selection list"));
    m_reset->setText(QStringLiteral("x"));
    connect(m_reset, &QToolButton::clicked, this, &SearchPanel::resetTicks);
    top->addWidget(select, 1);
    top->addWidget(m_reset);
    layout->addLayout(top);
    m_sections = new QTreeWidget(panel);
    m_sections->setObjectName(QStringLiteral("slbSearchFor"));
    m_sections->setHeaderHidden(true);
    m_sections->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_sections, 1);
    auto* results = new QLabel(QStringLiteral("Results should be:"), panel);
    m_only = new QRadioButton(QStringLiteral("Only selected entries"), panel);
    m_only->setObjectName(QStringLiteral("rbAdvancedOnlySelected"));
    m_including = new QRadioButton(QStringLiteral("Including selected entries"), panel);
    m_including->setObjectName(QStringLiteral("rbAdvancedIncludingSelected"));
    // Including is the default rule; the two radio buttons share a parent and so exclude each
    // other.
    m_including->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{results, m_only, m_including})
        layout->addWidget(w);
    m_controls << select << m_reset << m_sections << results << m_only << m_including;
    return panel;
}

QWidget* SearchPanel::buildButtonPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlFindButtons"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* buttons = new QHBoxLayout;
    m_search = new QPushButton(QStringLiteral("&Search"), panel);
    m_search->setObjectName(QStringLiteral("sbFindNow"));
    // Not an auto-default button; Enter in the text box reaches runSearch through eventFilter
    // instead.
    m_search->setAutoDefault(false);
    m_clear = new QPushButton(QStringLiteral("Clear"), panel);
    m_clear->setObjectName(QStringLiteral("sbFindClear"));
    connect(m_search, &QPushButton::clicked, this, &SearchPanel::runSearch);
    connect(m_clear, &QPushButton::clicked, this, &SearchPanel::clearResult);
    buttons->addWidget(m_search);
    buttons->addWidget(m_clear);
    layout->addLayout(buttons);
    m_progressText = new QLabel(idleText(), panel);
    m_progressText->setObjectName(QStringLiteral("lblSearchProgress"));
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("pbSearch"));
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    layout->addWidget(m_progressText);
    layout->addWidget(m_progress);
    m_controls << m_search << m_clear << m_progressText << m_progress;
    return panel;
}

void SearchPanel::setMode(Mode mode)
{
    m_mode = mode;
    m_modeLink->setMarkup(modeLinkText(mode));
    m_basic->setVisible(mode == Basic);
    m_advanced->setVisible(mode == Advanced);
    // Basic mode is as high as its content; advanced mode stretches along the dock.
    if (mode == Basic) {
        // The minimum drops to zero before the maximum shrinks, and below the maximum is lifted
        // before the minimum rises, so the two limits never cross while switching.
        widget()->setMinimumHeight(0);
        widget()->setMaximumHeight(widget()->sizeHint().height());
    } else {
        widget()->setMaximumHeight(QWIDGETSIZE_MAX);
        widget()->setMinimumHeight(kAdvancedHeight);
    }
}

void SearchPanel::showForFind()
{
    setMode(Basic);
    show();
    // With no collection open the box is disabled and gets no focus.
    if (m_text->isEnabled())
        m_text->setFocus();
}

void SearchPanel::setControlsEnabled(bool enabled)
{
    for (QWidget* w : m_controls)
        w->setEnabled(enabled);
}

void SearchPanel::fillSections()
{
    m_sections->clear();
    // Sections are top-level items that cannot be ticked; their entries are checkable children,
    // all unticked.
    for (const SearchSection& section : SearchSections::all()) {
        auto* item = new QTreeWidgetItem(m_sections, {section.caption});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Format takes its fixed entries; every other section asks the pick-list callback by
        // caption, and gets none while no callback is set.
        QStringList entries = section.fixedEntries ? SearchSections::formatEntries()
                              : m_pickLists                ? m_pickLists(section.caption)
                                                           : QStringList();
        // Sorted without regard to case, e.g. "action", "Comedy", "drama".
        std::sort(entries.begin(), entries.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString& entry : entries) {
            auto* child = new QTreeWidgetItem(item, {entry});
            child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
        }
        item->setExpanded(false);
    }
    if (m_sections->topLevelItemCount() > 0)
        m_sections->setCurrentItem(m_sections->topLevelItem(0));
}

void SearchPanel::resetTicks()
{
    for (int i = 0; i < m_sections->topLevelItemCount(); ++i) {
        QTreeWidgetItem* section = m_sections->topLevelItem(i);
        for (int j = 0; j < section->childCount(); ++j)
            section->child(j)->setCheckState(0, Qt::Unchecked);
    }
}

AdvancedSearch SearchPanel::advancedQuery() const
{
    AdvancedSearch query(m_only->isChecked() ? MatchRule::Only : MatchRule::Including);
    for (int i = 0; i < m_sections->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* section = m_sections->topLevelItem(i);
        QStringList ticked;
        for (int j = 0; j < section->childCount(); ++j)
            if (section->child(j)->checkState(0) == Qt::Checked)
                ticked << section->child(j)->text(0);
        // Every section is passed, also one with no ticks, keyed by its caption.
        query.setTicked(section->text(0), ticked);
    }
    return query;
}

void SearchPanel::progress(int position, int maximum)
{
    // The maximum is set on each call, since walks report rows while showResult reports percent
    // against 100.
    m_progress->setMaximum(maximum);
    m_progress->setValue(position);
    // Lets the window paint between rows so the bar moves.
    m_ui.keepResponsive();
}

void SearchPanel::runSearch()
{
    // Enter in the text box arrives here without the button, so a disabled button stops this path
    // too.
    if (!m_search->isEnabled())
        return;
    // Only basic mode needs text; an advanced search with nothing ticked still runs.
    if (m_mode == Basic && m_text->currentText().isEmpty()) {
        m_ui.message(MessageKind::Information, emptyTextMessage());
        m_text->setFocus();
        return;
    }
    // Declared before walk, so the walk's end (controls back, walkFinished) happens before
    // BusyGuard is released.
    BusyGuard busy(m_ui);
    const bool controlsOn = m_search->isEnabled();
    setControlsEnabled(false);
    WalkScope walk(*this, [this, controlsOn] {
        setControlsEnabled(controlsOn);
        Q_EMIT walkFinished();
    });
    try {
        m_progress->setValue(0);
        m_progressText->setText(QStringLiteral("Searching..."));
        if (m_mode == Basic)
            basicSearch();
        else
            advancedSearch();
    } catch (const std::exception& e) {
        // An engine error is shown, and the search still finishes below so the progress display
        // returns to idle.
        m_ui.message(MessageKind::Error, engineErrorText(e));
    }
    // Runs while the controls are still off; WalkScope restores them when the function returns.
    finishSearch();
}

void SearchPanel::basicSearch()
{
    const QString text = m_text->currentText();
    // Row 1 of the list is Description; any other row searches the title.
    const auto field = m_field->currentRow() == 1 ? BasicSearch::Field::Description : BasicSearch::Field::Title;
    BasicSearch(text, field).run(m_data, [this](int p, int m) { progress(p, m); });
    showResult();
    // The history only gains the text after the search and its result view succeeded.
    m_history.append(text);
    m_history.save(m_historyFile);
    refreshHistoryItems();
    // Puts the searched text back in the box after the item list was rebuilt.
    m_text->setCurrentText(text);
}

void SearchPanel::advancedSearch()
{
    advancedQuery().run(m_data, [this](int p, int m) { progress(p, m); });
    showResult();
}

void SearchPanel::showResult()
{
    m_progressText->setText(QStringLiteral("Refreshing..."));
    // The filter reports percent, so the bar is driven with a maximum of 100.
    SearchResultView::show(m_data, [this](int percent) { progress(percent, 100); });
    // Sent after ttDVD shows the result, so listeners reload from the filtered cursor.
    Q_EMIT resultShown();
}

void SearchPanel::finishSearch()
{
    // An empty status text clears the shell's status panel.
    Q_EMIT statusTextChanged(QString());
    m_progressText->setText(idleText());
    m_progress->setValue(0);
}

void SearchPanel::clearResult()
{
    BusyGuard busy(m_ui);
    SearchResultView::clear(m_data);
    // Sent after the filter is off, so listeners see every DVD again.
    Q_EMIT resultCleared();
    Q_EMIT statusTextChanged(QString());
}

// Clears the filter without resultCleared or a status text, so the shell reloads nothing.
void SearchPanel::endResultView() { SearchResultView::clear(m_data); }

void SearchPanel::refreshHistoryItems()
{
    const QString text = m_text->currentText();
    // Clearing an editable combo box also empties its edit text, hence the text is kept and put
    // back.
    m_text->clear();
    m_text->addItems(m_history.entries());
    m_text->setCurrentText(text);
}

void SearchPanel::completeTyped(const QString& typed)
{
    // Only a completion longer than the typed text is applied.
    const QString completion = m_history.completion(typed);
    if (completion.size() <= typed.size())
        return;
    QLineEdit* edit = m_text->lineEdit();
    // Keeps the user's own characters and appends the rest: typed "Dr" with completion "Drama"
    // gives "Drama" with "ama" selected (from 2, length 3), so further typing replaces the
    // suggestion.
    edit->setText(typed + completion.mid(typed.size()));
    edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(completion.size() - typed.size()));
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the text box runs the search (the box would otherwise pass the key on as well).
    if (watched == m_text->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runSearch();
            return true;
        }
    }
    // On focus loss the text is remembered; the item list is rebuilt only when remember reports a
    // change.
    if (watched == m_text->lineEdit() && event->type() == QEvent::FocusOut && m_history.remember(m_text->currentText()))
        refreshHistoryItems();
    return QDockWidget::eventFilter(watched, event);
}

void SearchPanel::closeEvent(QCloseEvent* event)
{
    // A shown result is cleared, with its signals, before the window closes; with the controls off
    // nothing is cleared.
    if (m_clear->isEnabled())
        clearResult();
    QDockWidget::closeEvent(event);
    Q_EMIT closed();
}

} // namespace shelfwise
