/*
 * Builds the loan form and moves LoanDetails in and out of it. setDetails() fills the widgets and
 * details() reads them back, converting note line ends between CRLF and the editor's LF;
 * setHistoryFile() offers the remembered names. accept() checks the name and calls the writer set
 * by setWriter(); only when that succeeds does it record the name in the history file and close.
 */
#include "loans/LoanDialog.h"

#include "loans/LoanHistory.h"
#include "program/UiServices.h"
#include "widgets/HelpKey.h"
#include "widgets/MarkupLabel.h"
#include "widgets/MarkupParser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace shelfwise {

namespace {
const QString kHelpTopic = QStringLiteral("Advanced_LoanMan_Out");
}

QString LoanDialog::emptyNameText()
{
    return QStringLiteral("Please enter the name of person you are loaning this disc to.");
}

QString LoanDialog::headerMarkup(Mode mode, const QString& title)
{
    // Only the title passes through escapeMarkup; the fixed text and the bold tags are added
    // around it.
    const QString text = mode == Mode::CheckOut ? QStringLiteral("Loan ") + escapeMarkup(title) + QStringLiteral("...")
                                                : QStringLiteral("Edit ") + escapeMarkup(title) +
                                                      QStringLiteral(" loan information...");
    return QStringLiteral("<B>") + text + QStringLiteral("</B>");
}

LoanDialog::LoanDialog(Mode mode, const QString& title, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_ui(ui)
{
    setObjectName(QStringLiteral("frmLoanCheckInOut"));
    setWindowTitle(mode == Mode::CheckOut ? tr("Check Out...") : tr("Edit Loan..."));
    m_header = new MarkupLabel(headerMarkup(mode, title), this);
    m_header->setObjectName(QStringLiteral("lblHeader"));
    m_header->setWordWrap(true);

    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("dtpLoanDate"));
    m_date->setCalendarPopup(true);
    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("cbLoanName"));
    m_name->setEditable(true);
    // NoInsert keeps typed names out of the list; only the history file supplies entries.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_name->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_hasDue = new QCheckBox(tr("D&ue"), this);
    m_hasDue->setObjectName(QStringLiteral("cbDue"));
    // The due date defaults to fourteen days after today and stays disabled until Due is checked,
    // through the toggled connection.
    m_due = new QDateEdit(QDate::currentDate().addDays(14), this);
    m_due->setObjectName(QStringLiteral("dtpDueDate"));
    m_due->setCalendarPopup(true);
    m_due->setEnabled(false);
    connect(m_hasDue, &QCheckBox::toggled, m_due, &QWidget::setEnabled);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("memNotes"));
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notes->setTabChangesFocus(true);

    auto* form = new QFormLayout;
    form->addRow(tr("&Date"), m_date);
    form->addRow(tr("&Loan to"), m_name);
    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(m_due, 1);
    form->addRow(m_hasDue, dueRow);
    form->addRow(tr("&Notes"), m_notes);
    // QFormLayout creates the labels for the text rows; giving them buddies makes their &
    // shortcuts move focus to the field. The Due row's label is the checkbox itself.
    for (QWidget* w : {static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_notes)})
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(w)))
            label->setBuddy(w);

    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    connect(help, &QLabel::linkActivated, this, [this] { m_ui.showHelp(kHelpTopic); });
    installHelpKey(this, m_ui, kHelpTopic);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LoanDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addLayout(form);
    layout->addLayout(bottom);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    m_name->setFocus();
}

void LoanDialog::setHistoryFile(const QString& path)
{
    m_historyFile = path;
    // Clearing and refilling the items can replace the edit text, so the typed name is kept and
    // put back afterwards.
    const QString typed = m_name->currentText();
    m_name->clear();
    m_name->addItems(LoanHistory::load(path).names());
    m_name->setEditText(typed);
}

void LoanDialog::setDetails(const LoanDetails& details)
{
    // An invalid date keeps today's date; an invalid due date leaves Due unchecked and the due
    // edit at its default.
    if (details.date.isValid())
        m_date->setDate(details.date);
    m_name->setEditText(details.name);
    m_hasDue->setChecked(details.due.isValid());
    if (details.due.isValid())
        m_due->setDate(details.due);
    // CRLF becomes LF for the editor and details() turns it back, so notes "a\r\nb" show as two
    // lines and return as "a\r\nb".
    m_notes->setPlainText(QString(details.notes).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

LoanDetails LoanDialog::details() const
{
    LoanDetails d;
    d.date = m_date->date();
    d.name = m_name->currentText();
    // Notes keep the line ends of the collection's texts.
    d.notes = m_notes->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Without Due checked, due is left as LoanDetails initialises it.
    if (m_hasDue->isChecked())
        d.due = m_due->date();
    return d;
}

void LoanDialog::accept()
{
    const LoanDetails d = details();
    // An empty name brings a warning and returns focus to the name box without closing.
    if (d.name.isEmpty()) {
        m_ui.message(MessageKind::Warning, emptyNameText());
        m_name->setFocus();
        return;
    }
    // Without a writer nothing is written but the name is still remembered; a writer returning
    // false leaves the dialog open and the history untouched.
    if (m_writer && !m_writer(d))
        return;
    if (!m_historyFile.isEmpty()) {
        // The file is read again here, so names saved to it since setHistoryFile() are kept.
        LoanHistory history = LoanHistory::load(m_historyFile);
        history.remember(d.name);
        history.save(m_historyFile);
    }
    QDialog::accept();
}

} // namespace shelfwise
