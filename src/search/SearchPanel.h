// SearchPanel: the search window (object name "tbFind", caption "Search"), a dock at the left or
// right edge of the main window with a basic mode (a text in the title or description) and an
// advanced mode (ticked pick-list entries in sections, SearchSections).
//
// The panel runs the searches (BasicSearch, AdvancedSearch) and switches the result view on the
// DVD cursor (SearchResultView); it knows no tree. The shell listens:
//   - walkStarted() / walkFinished(): around every walk; the shell disables its actions meanwhile
//     (the walk keeps the window painting through UiServices::keepResponsive, which takes no
//     user input, so nothing can edit or delete rows under it);
//   - resultShown(): ttDVD now shows the result: reload the tree's DVD nodes and focus the first
//     DVD in tree order (My Collection's summary when there is none);
//   - resultCleared(): ttDVD shows every DVD again: reload and focus My Collection;
//   - statusTextChanged(text): the first status panel;
//   - closed(): the window's own close button closed it (after clearing a result).
// The search history lives in `find.hst` (SearchHistory), written after each basic search and when
// the panel is destroyed.
#pragma once

#include "search/SearchHistory.h"

#include <QDockWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;

namespace shelfwise {

class AdvancedSearch;
class CollectionData;
class MarkupLabel;
class UiServices;

class SearchPanel : public QDockWidget {
    Q_OBJECT

public:
    enum Mode { Basic = 0, Advanced = 1 };
    // The entries of a pick list by its name.
    using PickListTexts = std::function<QStringList(const QString& listName)>;

    SearchPanel(CollectionData& collection, UiServices& ui, QString historyFile, QWidget* parent = nullptr);
    ~SearchPanel() override;

    void setPickListTexts(PickListTexts texts) { m_pickLists = std::move(texts); }
    // Fills the advanced sections afresh (every tick is lost).
    void fillSections();
    // With no collection open every control is off.
    void setControlsEnabled(bool enabled);
    // New, Open and Close: the result view ends without touching a tree.
    void endResultView();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // The window is shown by the Find action: basic mode, focus in the text box.
    void showForFind();

    void runSearch();
    void clearResult();
    void resetTicks();

    const SearchHistory& history() const { return m_history; }
    // The advanced query the ticks make now.
    AdvancedSearch advancedQuery() const;

    static QString idleText() { return QStringLiteral("Click Search to begin..."); }
    static QString emptyTextMessage() { return QStringLiteral("You must type the text you are looking for."); }

signals:
    void walkStarted();
    void walkFinished();
    void resultShown();
    void resultCleared();
    void statusTextChanged(const QString& markup);
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBasicPanel();
    QWidget* buildAdvancedPanel();
    QWidget* buildButtonPanel();
    void basicSearch();
    void advancedSearch();
    void showResult();
    void finishSearch();
    void refreshHistoryItems();
    void completeTyped(const QString& typed);
    void progress(int position, int maximum);

    CollectionData& m_data;
    UiServices& m_ui;
    QString m_historyFile;
    SearchHistory m_history;
    PickListTexts m_pickLists;
    Mode m_mode = Basic;

    MarkupLabel* m_modeLink = nullptr;
    QWidget* m_basic = nullptr;
    QWidget* m_advanced = nullptr;
    QList<QWidget*> m_controls;
    QComboBox* m_text = nullptr;
    QListWidget* m_field = nullptr;
    QTreeWidget* m_sections = nullptr;
    QToolButton* m_reset = nullptr;
    QRadioButton* m_only = nullptr;
    QRadioButton* m_including = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace shelfwise
