/*
 * Shows the wizard's closing page: a title, an outcome line and an optional read-only log, with a
 * button that writes the log to a file the user picks. setOutcome fills all three and hides the
 * log and its button when the log is empty; outcomeText and logText read the shown values back.
 */
#include "exchange/ExchangeDonePage.h"

#include "program/UiServices.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace shelfwise {

ExchangeDonePage::ExchangeDonePage(UiServices& ui, QString startFolder, QWidget* parent)
    : ExchangeWizardPage(QStringLiteral("Click Finish to close this wizard."), parent), m_ui(ui),
      m_startFolder(std::move(startFolder))
{
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("outcome"));
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("log"));
    m_log->setReadOnly(true);
    m_save = new QPushButton(tr("&Save log..."), this);
    connect(m_save, &QPushButton::clicked, this, &ExchangeDonePage::saveLog);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addWidget(m_log, 1);
    layout->addWidget(m_save, 0, Qt::AlignLeft);
    // Starts with empty texts and no log, so the log box and the Save button stay hidden until
    // setOutcome passes a log.
    setOutcome(QString(), QString());
}

void ExchangeDonePage::setOutcome(const QString& title, const QString& text, const QString& log)
{
    m_title->setText(title);
    m_text->setText(text);
    m_log->setPlainText(log);
    m_log->setVisible(!log.isEmpty());
    m_save->setVisible(!log.isEmpty());
}

QString ExchangeDonePage::outcomeText() const { return m_text->text(); }
QString ExchangeDonePage::logText() const { return m_log->toPlainText(); }

void ExchangeDonePage::saveLog()
{
    const std::optional<QString> path =
        m_ui.saveFileName(tr("Save log"), m_startFolder, QStringLiteral("Text Files (*.txt)|*.txt|All files (*.*)|*.*"));
    if (!path)
        return;
    QSaveFile file(*path);
    const QByteArray bytes = logText().toUtf8();
    // QSaveFile replaces the target only on commit, so a failed open, short write or failed commit
    // leaves an existing file as it was and is reported as an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        m_ui.message(MessageKind::Error, QStringLiteral("Cannot Create file ") + *path);
}

} // namespace shelfwise
