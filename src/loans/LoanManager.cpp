/*
 * Builds the Loan Manager dialog and drives it through LoanService: a tool bar, a sortable table
 * over LoanListModel held by ManagerTable, the selected loan's notes and a total. The setters for
 * the INI path, history file, locked flag and today belong before load(), which reads them to fill
 * the model; setUiIni restores the saved layout at once. Edit and check-in act on a copy of the
 * selected row and write through the service. They then patch the model in place and emit
 * loanChanged or loanReturned instead of reloading. done() stores the layout whichever way the
 * dialog closes.
 */
#include "loans/LoanManager.h"

#include "loans/LoanDialog.h"
#include "loans/LoanListModel.h"
#include "program/IniFile.h"
#include "program/UiServices.h"
#include "widgets/ManagerTable.h"
#include "widgets/MarkupLabel.h"
#include "widgets/WindowPlace.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

const QString kSection = QStringLiteral("LoanManager");
const QString kHelpTopic = QStringLiteral("Advanced_LoanMan_Overview");
// One default width per column, indexed by LoanListModel::Column; a column added to the enum
// without a value here gets width 0.
constexpr int kDefaultWidths[LoanListModel::ColumnCount] = {190, 90, 90, 110, 150};

} // namespace

QString LoanManager::totalMarkup(int count)
{
    // A bold count for a MarkupLabel: a count of 3 gives "Total items on loan : <B>3</B>".
    return QStringLiteral("Total items on loan : <B>") + QString::number(count) + QStringLiteral("</B>");
}

QString LoanManager::returnQuestion(LoanItem::Kind kind)
{
    return kind == LoanItem::Kind::Dvd ? QStringLiteral("Are you sure you want to return this DVD to your collection?")
                                       : QStringLiteral("Are you sure you want to return this box set to your collection?");
}

QString LoanManager::selectErrorText() { return QStringLiteral("An error has occurred. Please restart the program."); }

LoanManager::LoanManager(CollectionData& collection, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_data(collection), m_ui(ui), m_service(collection)
{
    setObjectName(QStringLiteral("frmLoanManager"));
    setWindowTitle(tr("Loan Manager"));
    setMinimumSize(350, 350);
    setSizeGripEnabled(true);

    QToolBar* bar = ManagerTable::newToolBar(this);
    bar->setObjectName(QStringLiteral("tbLoanManager"));
    m_edit = bar->addAction(tr("Edit Loan"), this, &LoanManager::editLoan);
    m_edit->setToolTip(tr("Edit loan information"));
    m_checkIn = bar->addAction(tr("Check In"), this, &LoanManager::checkIn);
    m_checkIn->setToolTip(tr("Return the movie"));
    // Print does nothing until setPrintHandler supplies a handler.
    m_printAction = bar->addAction(tr("Print"), this, [this] {
        if (m_print)
            m_print();
    });
    m_printAction->setToolTip(tr("Print the loan list"));
    bar->addSeparator();
    ManagerTable::addExitAndHelp(bar, this, m_ui, tr("Exit"), tr("Exit the Loan Manager"), kHelpTopic);

    m_model = new LoanListModel(this);
    m_table = new ManagerTable(m_model, LoanListModel::kSortRole, QStringLiteral("asgLoanList"), this);
    m_view = m_table->view();
    m_view->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &ManagerTable::selectionChanged, this, [this] { selectionChanged(); });
    // A double click edits only while Edit Loan is enabled, that is, only while a row is selected.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_edit->isEnabled())
            editLoan();
    });

    auto* notesCaption = new QLabel(tr(" Notes"), this);
    notesCaption->setObjectName(QStringLiteral("lblNotesCaption"));
    m_notes = new MarkupLabel(this);
    m_notes->setObjectName(QStringLiteral("lblNotes"));
    m_notes->setWordWrap(true);
    m_notes->setMinimumHeight(60);
    m_status = new MarkupLabel(this);
    m_status->setObjectName(QStringLiteral("sbLoanManager"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    layout->addWidget(notesCaption);
    layout->addWidget(m_notes);
    layout->addWidget(m_status);

    const QSize screen = ManagerTable::screenSize();
    // The window takes half the screen in each direction until restoreLayout replaces that with
    // the stored size.
    resize(qRound(screen.width() / 2.0), qRound(screen.height() / 2.0));
    for (int c = 0; c < LoanListModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, kDefaultWidths[c]);
    // The table starts sorted by title, ascending. The selectionChanged call that follows disables
    // Edit Loan and Check In, since nothing is selected yet.
    applySort(0, Qt::AscendingOrder);
    selectionChanged();
}

LoanManager::~LoanManager() = default;

QSortFilterProxyModel* LoanManager::proxy() const { return m_table->proxy(); }

void LoanManager::setUiIni(const QString& path)
{
    m_uiIni = path;
    restoreLayout();
}

void LoanManager::load()
{
    // endBusy runs on both paths, before the error message, so the busy state never outlasts a
    // failed read.
    m_ui.beginBusy();
    try {
        m_model->setEntries(m_service.loans(m_showLocked, m_today));
    } catch (const std::exception&) {
        m_ui.endBusy();
        m_ui.message(MessageKind::Error, selectErrorText());
        return;
    }
    m_ui.endBusy();
    // The model reset drops the old order, so the current sort column and order are applied again.
    // The row selected next is therefore the first in sorted order.
    applySort(m_table->sortColumn(), m_table->sortOrder());
    if (m_table->proxy()->rowCount() > 0)
        m_view->selectRow(0);
    selectionChanged();
    updateTotal();
}

const LoanEntry* LoanManager::selectedEntry() const
{
    // A negative row means no selection; otherwise the row is a source row and is read straight
    // from the model.
    const int row = m_table->selectedSourceRow();
    return row < 0 ? nullptr : m_model->entry(row);
}

void LoanManager::selectionChanged()
{
    const LoanEntry* e = selectedEntry();
    m_edit->setEnabled(e != nullptr);
    m_checkIn->setEnabled(e != nullptr);
    m_notes->setMarkup(e ? ManagerTable::notesMarkup(e->notes) : QString());
}

void LoanManager::sortByColumn(int column) { m_table->sortByColumn(column); }

void LoanManager::applySort(int column, Qt::SortOrder order) { m_table->applySort(column, order); }

void LoanManager::updateTotal() { m_status->setMarkup(totalMarkup(m_model->rowCount())); }

void LoanManager::editLoan()
{
    const LoanEntry* e = selectedEntry();
    if (!e)
        return;
    // A copy: the writer lambda and the later model update use it while the dialog runs,
    // independent of the model's vector.
    const LoanEntry entry = *e;
    std::optional<LoanDetails> current;
    try {
        // A read that throws counts like a missing loan: both end in the same error message.
        current = m_service.details(entry.loanId);
    } catch (const std::exception&) {
    }
    if (!current) {
        m_ui.message(MessageKind::Error, selectErrorText());
        return;
    }
    LoanDialog dialog(LoanDialog::Mode::Edit, entry.title, m_ui, this);
    dialog.setHistoryFile(m_historyFile);
    dialog.setDetails(*current);
    // The dialog hands its details to this writer. The writer reports success only when the
    // service answers Done; any other result or an exception shows the error and returns false.
    dialog.setWriter([this, &entry](const LoanDetails& d) {
        try {
            if (m_service.edit(entry.loanId, d) == LoanService::Result::Done)
                return true;
        } catch (const std::exception&) {
        }
        m_ui.message(MessageKind::Error, selectErrorText());
        return false;
    });
    // A runner set by setDialogRunner replaces the modal exec.
    const bool accepted = m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    // The row is patched from the dialog's details, not reread from the table.
    m_model->updateLoan(entry.loanId, dialog.details(), m_today);
    selectionChanged();
    emit loanChanged(entry.item);
}

void LoanManager::checkIn()
{
    const LoanEntry* e = selectedEntry();
    if (!e)
        return;
    const LoanEntry entry = *e;
    if (m_ui.message(MessageKind::Confirmation, returnQuestion(entry.item.kind), MessageButtons::YesNo) !=
        MessageResult::Yes)
        return;
    // The result starts as NoSuchLoan, so only a completed deletion counts as a return.
    LoanService::Result result = LoanService::Result::NoSuchLoan;
    try {
        result = m_service.checkInLoan(entry.loanId);
    } catch (const std::exception&) {
        m_ui.message(MessageKind::Error, selectErrorText());
        return;
    }
    // The row is removed even when the loan was already gone from the table, but only a Done
    // result emits loanReturned. If the service threw, the dialog has already returned above and
    // the row is kept.
    m_model->removeLoan(entry.loanId);
    m_view->clearSelection();
    selectionChanged();
    updateTotal();
    if (result == LoanService::Result::Done)
        emit loanReturned(entry.item);
}

void LoanManager::restoreLayout()
{
    if (m_uiIni.isEmpty())
        return;
    const IniFile ini = IniFile::load(m_uiIni);
    WindowPlace::restore(*this, ini, kSection);
    const int column = ini.readInt(kSection, QStringLiteral("SortCol"), 0);
    const bool ascending = ini.readBool(kSection, QStringLiteral("SortAsc"), true);
    // A stored column outside 0..ColumnCount-1 falls back to the title column; missing keys give
    // title, ascending.
    applySort(column >= 0 && column < LoanListModel::ColumnCount ? column : 0,
              ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Missing width keys take the defaults, and a negative stored width becomes 0.
    for (int c = 0; c < LoanListModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, std::max(0, ini.readInt(kSection, QStringLiteral("Col%1").arg(c), kDefaultWidths[c])));
}

void LoanManager::storeLayout() const
{
    if (m_uiIni.isEmpty())
        return;
    // The existing file is loaded and written back, so its other sections survive.
    IniFile ini = IniFile::load(m_uiIni);
    WindowPlace::write(*this, ini, kSection);
    ini.writeInt(kSection, QStringLiteral("SortCol"), m_table->sortColumn());
    ini.writeBool(kSection, QStringLiteral("SortAsc"), m_table->sortOrder() == Qt::AscendingOrder);
    for (int c = 0; c < LoanListModel::ColumnCount; ++c)
        ini.writeInt(kSection, QStringLiteral("Col%1").arg(c), m_view->columnWidth(c));
    ini.save(m_uiIni, true);
}

void LoanManager::done(int result)
{
    // Every close path (accept, reject, Escape) ends in done, so the layout is stored each time
    // the dialog closes.
    storeLayout();
    QDialog::done(result);
}

} // namespace shelfwise
