#include "loans/LoanManager.h"

#include "loans/LoanDialog.h"
#include "loans/LoanListModel.h"
#include "program/IniFile.h"
#include "program/UiServices.h"
#include "widgets/HelpKey.h"
#include "widgets/MarkupLabel.h"
#include "widgets/MarkupParser.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

const QString kSection = QStringLiteral("LoanManager");
const QString kHelpTopic = QStringLiteral("Advanced_LoanMan_Overview");
constexpr int kDefaultWidths[LoanListModel::ColumnCount] = {190, 90, 90, 110, 150};

QString notesMarkup(const QString& notes)
{
    QString text = escapeMarkup(notes);
    text.replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    text.replace(QLatin1Char('\r'), QLatin1String("<BR>"));
    text.replace(QLatin1Char('\n'), QLatin1String("<BR>"));
    return text;
}

} // namespace

QString LoanManager::totalMarkup(int count)
{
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

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbLoanManager"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_edit = bar->addAction(tr("Edit Loan"), this, &LoanManager::editLoan);
    m_edit->setToolTip(tr("Edit loan information"));
    m_checkIn = bar->addAction(tr("Check In"), this, &LoanManager::checkIn);
    m_checkIn->setToolTip(tr("Return the movie"));
    m_printAction = bar->addAction(tr("Print"), this, [this] {
        if (m_print)
            m_print();
    });
    m_printAction->setToolTip(tr("Print the loan list"));
    bar->addSeparator();
    QAction* exit = bar->addAction(tr("Exit"), this, &QDialog::reject);
    exit->setToolTip(tr("Exit the Loan Manager"));
    QAction* help = bar->addAction(tr("Help"), this, [this] { m_ui.showHelp(kHelpTopic); });
    help->setToolTip(tr("Display the help file"));
    installHelpKey(this, m_ui, kHelpTopic);

    m_model = new LoanListModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(LoanListModel::kSortRole);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("asgLoanList"));
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &LoanManager::sortByColumn);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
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

    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(1024, 768);
    resize(qRound(screen.width() / 2.0), qRound(screen.height() / 2.0));
    for (int c = 0; c < LoanListModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, kDefaultWidths[c]);
    applySort(0, Qt::AscendingOrder);
    selectionChanged();
}

LoanManager::~LoanManager() = default;

void LoanManager::setUiIni(const QString& path)
{
    m_uiIni = path;
    restoreLayout();
}

void LoanManager::load()
{
    m_ui.beginBusy();
    try {
        m_model->setEntries(m_service.loans(m_showLocked, m_today));
    } catch (const std::exception&) {
        m_ui.endBusy();
        m_ui.message(MessageKind::Error, selectErrorText());
        return;
    }
    m_ui.endBusy();
    applySort(m_sortColumn, m_sortOrder);
    if (m_proxy->rowCount() > 0)
        m_view->selectRow(0);
    selectionChanged();
    updateTotal();
}

const LoanEntry* LoanManager::selectedEntry() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    return m_model->entry(m_proxy->mapToSource(rows.first()).row());
}

void LoanManager::selectionChanged()
{
    const LoanEntry* e = selectedEntry();
    m_edit->setEnabled(e != nullptr);
    m_checkIn->setEnabled(e != nullptr);
    m_notes->setMarkup(e ? notesMarkup(e->notes) : QString());
}

void LoanManager::sortByColumn(int column)
{
    // The first click sorts ascending, a second click on the same column reverses the order.
    const Qt::SortOrder order = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                              : Qt::AscendingOrder;
    applySort(column, order);
    // A sort moves the rows under the selection: the commands wait for a new click.
    m_view->clearSelection();
    m_view->setCurrentIndex({});
    selectionChanged();
}

void LoanManager::applySort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    m_view->horizontalHeader()->setSortIndicator(column, order);
    m_proxy->sort(column, order);
}

void LoanManager::updateTotal() { m_status->setMarkup(totalMarkup(m_model->rowCount())); }

void LoanManager::editLoan()
{
    const LoanEntry* e = selectedEntry();
    if (!e)
        return;
    const LoanEntry entry = *e;
    std::optional<LoanDetails> current;
    try {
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
    dialog.setWriter([this, &entry](const LoanDetails& d) {
        try {
            if (m_service.edit(entry.loanId, d) == LoanService::Result::Done)
                return true;
        } catch (const std::exception&) {
        }
        m_ui.message(MessageKind::Error, selectErrorText());
        return false;
    });
    const bool accepted = m_runner ? m_runner(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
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
    LoanService::Result result = LoanService::Result::NoSuchLoan;
    try {
        result = m_service.checkInLoan(entry.loanId);
    } catch (const std::exception&) {
        m_ui.message(MessageKind::Error, selectErrorText());
        return;
    }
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
    if (ini.hasKey(kSection, QStringLiteral("Width"))) {
        const int w = ini.readInt(kSection, QStringLiteral("Width"), width());
        const int h = ini.readInt(kSection, QStringLiteral("Height"), height());
        resize(std::max(w, 350), std::max(h, 350));
        move(ini.readInt(kSection, QStringLiteral("Left"), x()), ini.readInt(kSection, QStringLiteral("Top"), y()));
    }
    const int column = ini.readInt(kSection, QStringLiteral("SortCol"), 0);
    const bool ascending = ini.readBool(kSection, QStringLiteral("SortAsc"), true);
    applySort(column >= 0 && column < LoanListModel::ColumnCount ? column : 0,
              ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    for (int c = 0; c < LoanListModel::ColumnCount; ++c)
        m_view->setColumnWidth(c, std::max(0, ini.readInt(kSection, QStringLiteral("Col%1").arg(c), kDefaultWidths[c])));
}

void LoanManager::storeLayout() const
{
    if (m_uiIni.isEmpty())
        return;
    IniFile ini = IniFile::load(m_uiIni);
    ini.writeInt(kSection, QStringLiteral("Width"), width());
    ini.writeInt(kSection, QStringLiteral("Height"), height());
    ini.writeInt(kSection, QStringLiteral("Top"), y());
    ini.writeInt(kSection, QStringLiteral("Left"), x());
    ini.writeInt(kSection, QStringLiteral("SortCol"), m_sortColumn);
    ini.writeBool(kSection, QStringLiteral("SortAsc"), m_sortOrder == Qt::AscendingOrder);
    for (int c = 0; c < LoanListModel::ColumnCount; ++c)
        ini.writeInt(kSection, QStringLiteral("Col%1").arg(c), m_view->columnWidth(c));
    ini.save(m_uiIni, true);
}

void LoanManager::done(int result)
{
    storeLayout();
    QDialog::done(result);
}

} // namespace shelfwise
