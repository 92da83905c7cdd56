/*
 * Second import page: shows CsvImportGridModel in a table view where the target row is edited with
 * a drop-down list, alongside one-character fields for the multi-value, line-break and cast/crew
 * delimiters and a cast/crew order choice. enter() reloads the model only after the file page has
 * set freshTable, seeding labels and options from remembered settings or from the defaults %, ~, ^
 * and Name - Role. next() requires an included Title column, then copies the assignments, options,
 * labels and the possibly edited table into the session. Row deletion, Reset and going back each
 * ask for confirmation first.
 */
#include "exchange/CsvImportGridPage.h"

#include "exchange/CsvWizardContext.h"
#include "program/UiServices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// Row 2 of the grid is edited with a drop-down list of the target labels.
class TargetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the target row gets the combo box; data cells keep the default text editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() != CsvImportGridModel::kTargetRow)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->addItems(CsvImportTargets::labels());
        box->setMaxVisibleItems(20);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast tells the combo box apart from the default editor created for data cells.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The chosen label goes through the model's setLabel normalisation.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// Max length 1 limits each delimiter field to one character, or none.
QLineEdit* oneCharacter(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(1);
    edit->setMaximumWidth(40);
    return edit;
}

} // namespace

CsvImportGridPage::CsvImportGridPage(CsvWizardContext& context, CsvImportSession& session, QWidget* parent)
    : ExchangeWizardPage(QStringLiteral("Assign the columns in your file to fields in the database."), parent),
      m_context(context), m_session(session)
{
    m_view = new QTableView(this);
    m_view->setModel(&m_model);
    m_view->setItemDelegate(new TargetDelegate(m_view));
    // With all triggers, a single click opens the target drop-down or a cell editor at once.
    m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_view->verticalHeader()->setVisible(false);
    // The minimum section size is lowered to the separator height; otherwise it would override the
    // 5-pixel row height set for the separator.
    m_view->verticalHeader()->setMinimumSectionSize(CsvImportGridModel::kSeparatorHeight);
    m_view->horizontalHeader()->setVisible(false);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateDeleteButton(); });
    // setTable resets the model, which can change the column count, so the separator span and
    // height are reapplied afterwards.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        layOutHeaderRows();
        updateDeleteButton();
    });

    m_multi = oneCharacter(this, QStringLiteral("multiValue"));
    m_newline = oneCharacter(this, QStringLiteral("lineBreak"));
    m_castCrew = oneCharacter(this, QStringLiteral("castCrew"));
    auto* delimiters = new QFormLayout;
    delimiters->addRow(tr("For cells with multiple values, the delimiter is"), m_multi);
    delimiters->addRow(tr("For multi-line cells, the new line delimiter is"), m_newline);
    auto* cast = new QGroupBox(tr("Cast && Crew Options").replace(QStringLiteral("&&"), QStringLiteral("&")), this);
    auto* castLayout = new QFormLayout(cast);
    castLayout->addRow(tr("Role/Name seperator"), m_castCrew);
    m_roleName = new QRadioButton(tr("Role - Name"), cast);
    m_nameRole = new QRadioButton(tr("Name - Role"), cast);
    castLayout->addRow(m_roleName);
    castLayout->addRow(m_nameRole);
    m_delete = new QPushButton(tr("&Delete Row"), this);
    auto* resetButton = new QPushButton(tr("Reset"), this);
    connect(m_delete, &QPushButton::clicked, this, &CsvImportGridPage::deleteCurrentRow);
    connect(resetButton, &QPushButton::clicked, this, [this] {
        // Reset runs only on Yes.
        if (m_context.ui.message(MessageKind::Confirmation, resetQuestion(), MessageButtons::YesNo) == MessageResult::Yes)
            reset();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(resetButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    auto* options = new QHBoxLayout;
    options->addLayout(delimiters);
    options->addWidget(cast);
    layout->addLayout(options);
}

void CsvImportGridPage::enter()
{
    // Without a fresh read, returning to this page keeps the current assignments, ticks and cell
    // edits.
    if (!m_session.freshTable)
        return;
    m_session.freshTable = false;
    const CsvImportSettings& s = m_session.settings;
    // The model gets its own copy of the table, so edits and deletions reach the session only
    // through next().
    m_model.setTable(m_session.table, s.remember ? s.labelsFor(m_session.table.columnCount) : QStringList());
    m_multi->setText(s.remember ? s.multiValueDelimiter : QStringLiteral("%"));
    m_newline->setText(s.remember ? s.lineBreakDelimiter : QStringLiteral("~"));
    m_castCrew->setText(s.remember ? s.castCrewDelimiter : QStringLiteral("^"));
    (s.remember && !s.nameFirst ? m_roleName : m_nameRole)->setChecked(true);
    m_session.remember = s.remember;
}

// The separator row is a thin bar across every column.
void CsvImportGridPage::layOutHeaderRows()
{
    m_view->clearSpans();
    // A span of a single cell is not accepted by QTableView, so one-column files skip the span.
    if (m_model.columnCount() > 1)
        m_view->setSpan(CsvImportGridModel::kSeparatorRow, 0, 1, m_model.columnCount());
    m_view->setRowHeight(CsvImportGridModel::kSeparatorRow, CsvImportGridModel::kSeparatorHeight);
}

void CsvImportGridPage::updateDeleteButton()
{
    // With no current index the row is -1, so the button is disabled, as it is for the header
    // rows.
    m_delete->setEnabled(m_view->currentIndex().row() >= CsvImportGridModel::kFirstDataRow);
}

void CsvImportGridPage::deleteCurrentRow()
{
    const int row = m_view->currentIndex().row();
    if (row < CsvImportGridModel::kFirstDataRow)
        return;
    if (m_context.ui.message(MessageKind::Confirmation, deleteRowQuestion(), MessageButtons::YesNo) == MessageResult::Yes)
        m_model.removeDataRow(row);
    // Refreshed whether or not the row was removed, since removal moves the current index.
    updateDeleteButton();
}

void CsvImportGridPage::reset()
{
    // Only the labels and delimiter options return to their defaults; the include ticks and any
    // cell edits or deleted rows stay.
    m_model.resetLabels();
    m_multi->setText(QStringLiteral("%"));
    m_newline->setText(QStringLiteral("~"));
    m_castCrew->setText(QStringLiteral("^"));
    m_nameRole->setChecked(true);
}

bool CsvImportGridPage::next()
{
    // Nothing is copied to the session until a Title column exists.
    if (!m_model.hasTitle()) {
        m_context.ui.message(MessageKind::Warning, noTitleText());
        return false;
    }
    CsvImportOptions& o = m_session.options;
    o.targets = m_model.targets();
    o.included = m_model.included();
    o.multiValueDelimiter = m_multi->text();
    o.lineBreakDelimiter = m_newline->text();
    o.castCrewDelimiter = m_castCrew->text();
    o.nameFirst = m_nameRole->isChecked();
    m_session.labels = m_model.labels();
    // Copies the edited table back, so later steps see cell changes and deleted rows.
    m_session.table = m_model.table();
    return true;
}

bool CsvImportGridPage::previous()
{
    // Going back is allowed only on Yes.
    return m_context.ui.message(MessageKind::Confirmation, backQuestion(), MessageButtons::YesNo) == MessageResult::Yes;
}

} // namespace shelfwise
