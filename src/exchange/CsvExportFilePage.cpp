/*
 * Lets the user pick the export file, its field delimiter and formula protection, and records
 * those choices in the shared CsvExportSession. The Create button's dialog result goes through
 * setFile, which stores the path in the session and shows it. next() checks that a file and a
 * delimiter are set. Only then does it copy the delimiter, the protection flag and the context's
 * locked-folder and locale settings into the session's options.
 */
#include "exchange/CsvExportFilePage.h"

#include "exchange/CsvDelimiterBox.h"
#include "exchange/CsvWizardContext.h"
#include "program/UiServices.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

CsvExportFilePage::CsvExportFilePage(CsvWizardContext& context, CsvExportSession& session, QWidget* parent)
    : ExchangeWizardPage(QStringLiteral("Create a file to save data to and set export options."), parent),
      m_context(context), m_session(session)
{
    m_path = new QLabel(placeholder(), this);
    // Plain text keeps a path with tag-like characters from being shown as rich text.
    m_path->setTextFormat(Qt::PlainText);
    m_path->setObjectName(QStringLiteral("path"));
    auto* create = new QPushButton(tr("&Create..."), this);
    connect(create, &QPushButton::clicked, this, [this] {
        // The file dialog asks before an existing file is replaced.
        const std::optional<QString> path =
            m_context.ui.saveFileName(tr("File to export data to"), m_context.documentsFolder, QStringLiteral("All files (*.*)|*.*"));
        // A cancelled dialog gives no value, which keeps the file chosen before.
        if (path)
            setFile(*path);
    });
    m_delimiter = new CsvDelimiterBox(tr("Seperate the fields fields in this file with"), this);
    m_protect = new QCheckBox(tr("Protect cells from spreadsheet formulas"), this);
    m_protect->setObjectName(QStringLiteral("protectFormulas"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("File to export data to"), this));
    layout->addWidget(m_path);
    layout->addWidget(create, 0, Qt::AlignLeft);
    layout->addWidget(m_delimiter);
    layout->addWidget(m_protect);
    layout->addWidget(new QLabel(tr("Click the Next button to begin the export"), this));
    layout->addStretch();
}

void CsvExportFilePage::setFile(const QString& path)
{
    m_session.file = path;
    m_path->setText(path);
}

bool CsvExportFilePage::next()
{
    if (m_session.file.isEmpty()) {
        m_context.ui.message(MessageKind::Information, noFileText());
        return false;
    }
    const std::optional<QChar> delimiter = m_delimiter->delimiter();
    // An unusable delimiter choice gives no value: the page stays put and focus goes to the box
    // for the other delimiter.
    if (!delimiter) {
        m_context.ui.message(MessageKind::Information, CsvDelimiterBox::emptyOtherText());
        m_delimiter->otherBox()->setFocus();
        return false;
    }
    m_session.options.delimiter = *delimiter;
    m_session.options.protectFormulas = m_protect->isChecked();
    // The context's settings are copied at each successful Next, so the options hold their values
    // at that moment.
    m_session.options.showLockedFolders = m_context.showLockedFolders;
    m_session.options.locale = m_context.locale;
    return true;
}

} // namespace shelfwise
