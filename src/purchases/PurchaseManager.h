// PurchaseManager: the modal window for what was paid -- the folder tree of My Collection beside
// the list of items with their purchases (sorted by a clicked column on raw values), the notes of
// the selected purchase, the summary of totals and the status line; commands to add, edit and
// delete a purchase and to print the list.
//
// Add is enabled for a selected row without a purchase (only in the view of every item), Edit and
// Delete for a row with one; a sort clears the selection and so disables all three. After every
// change the list is read again (keeping the selected item) and purchaseChanged is emitted, so the
// main window marks the collection modified. Window layout, views and the sort live in the section
// "PurchaseManager" of ui.ini.
#pragma once

#include "purchases/PurchaseDialog.h"
#include "purchases/PurchaseSummary.h"

#include <QDialog>

#include <functional>
#include <optional>

class QAction;
class QSortFilterProxyModel;
class QSplitter;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace shelfwise {

class CollectionData;
class ManagerTable;
class MarkupLabel;
class PurchaseListModel;
class UiServices;

class PurchaseManager : public QDialog {
    Q_OBJECT
public:
    using DialogRunner = std::function<bool(QDialog& dialog)>;

    PurchaseManager(CollectionData& collection, UiServices& ui, QWidget* parent = nullptr);
    ~PurchaseManager() override;

    void setUiIni(const QString& path);
    void setShowLocked(bool show) { m_showLocked = show; }
    void setPrintHandler(std::function<void()> print) { m_print = std::move(print); }
    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }
    // The global pick lists: the purchase dialog offers their "Store" and "Purchase Type" entries and,
    // after OK, appends the entries made in it for the global lists (none: the lists stay empty).
    void setPickLists(PickListStore* store) { m_pickLists = store; }

    // Reads the collection and fills the tree, the list and the summary ("All Purchases").
    void load();

    void addPurchase();
    void editPurchase();
    void deletePurchase();
    void sortByColumn(int column);
    void setViewAll(bool all);
    void setIncludeSubfolders(bool include);
    // Shows the rows of a tree node: null for "All Purchases".
    void showScope(const PurchaseQuery& query);

    static QString deleteQuestion();
    static QString statusMarkup(bool viewAll, int count);
    static QString noSummaryMarkup();

    // Parts, for tests.
    QTreeWidget* tree() const { return m_tree; }
    QTableView* view() const { return m_view; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }
    PurchaseListModel* model() const { return m_model; }
    QTableWidget* summary() const { return m_summary; }
    MarkupLabel* notes() const { return m_notes; }
    MarkupLabel* status() const { return m_status; }
    QAction* addAction() const { return m_add; }
    QAction* editAction() const { return m_edit; }
    QAction* deleteAction() const { return m_delete; }
    const PurchaseListRow* selectedRow() const;
    void selectRow(int proxyRow);

signals:
    void purchaseChanged();

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool readData();
    // Reads the DVDs without purchases when they are not read yet; on an engine error the message
    // shows and the list is left empty.
    bool readEveryItem();
    void fillTree();
    void refill(std::optional<std::pair<int, int>> keep = std::nullopt);
    void selectionChanged();
    void updateSummary();
    void applySort(int column, Qt::SortOrder order);
    PurchaseDialog::Choices choices() const;
    bool runPurchaseDialog(PurchaseDialog::Mode mode, const PurchaseListRow& row);
    int summaryMinimumHeight() const;
    void applyDefaultSplits();
    void restoreLayout();
    void storeLayout() const;

    CollectionData& m_data;
    UiServices& m_ui;
    QString m_uiIni;
    bool m_showLocked = false;
    std::function<void()> m_print;
    DialogRunner m_runner;
    PickListStore* m_pickLists = nullptr;
    std::optional<PurchaseSummary> m_summaryData;
    PurchaseQuery m_query;
    bool m_layoutRestored = false;
    bool m_autoWidths = true;

    QSplitter* m_split = nullptr;
    QSplitter* m_rightSplit = nullptr;
    QTreeWidget* m_tree = nullptr;
    PurchaseListModel* m_model = nullptr;
    ManagerTable* m_table = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QTableView* m_view = nullptr;
    MarkupLabel* m_notes = nullptr;
    QTableWidget* m_summary = nullptr;
    QWidget* m_summaryPanel = nullptr;
    MarkupLabel* m_status = nullptr;
    QAction* m_add = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_summaryVisible = nullptr;
    QAction* m_treeVisible = nullptr;
    QAction* m_includeSubfolders = nullptr;
    QAction* m_viewOnlyPurchases = nullptr;
    QAction* m_viewAll = nullptr;
};

} // namespace shelfwise
