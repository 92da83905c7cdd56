/*
 * Collects the import's source file and field delimiter and, on "Next >", parses that file into
 * the shared CsvImportSession. The path comes from the Browse dialog or from setFile(); both only
 * store it, and existence is checked later. next() checks the path, then the delimiter, then reads
 * the file with CsvReader, showing a message and staying on the page at the first failure. On
 * success it stores the delimiter and table and raises freshTable, which tells the grid page to
 * rebuild its model from this table.
 */
#include "exchange/CsvImportFilePage.h"

#include "exchange/CsvDelimiterBox.h"
#include "exchange/CsvWizardContext.h"
#include "program/UiServices.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

CsvImportFilePage::CsvImportFilePage(CsvWizardContext& context, CsvImportSession& session, QWidget* parent)
    : ExchangeWizardPage(QStringLiteral("Select a file to import your information from."), parent),
      m_context(context), m_session(session)
{
    // Plain text keeps the angle-bracketed placeholder, and any path containing markup characters,
    // from being read as HTML tags.
    m_path = new QLabel(placeholder(), this);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setObjectName(QStringLiteral("path"));
    m_browse = new QPushButton(tr("&Browse..."), this);
    connect(m_browse, &QPushButton::clicked, this, [this] {
        const std::optional<QString> path = m_context.ui.openFileName(
            tr("Select a file"), m_context.documentsFolder,
            QStringLiteral("Comma Seperated Value Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
        // A cancelled dialog yields no value, so the earlier selection stays.
        if (path)
            setFile(*path);
    });
    m_delimiter = new CsvDelimiterBox(tr("Field delimiter"), this);
    auto* note = new QLabel(this);
    note->setWordWrap(true);
    // Rich text is needed only for the bold and coloured parts of the note.
    note->setTextFormat(Qt::RichText);
    note->setText(QStringLiteral(
        "<B>Important</B>: <FONT color=\"#800000\">If you are importing images into your collection, it is "
        "recommended that you set the file to use external images. This will greatly speed up the import, and keep "
        "the file size down.<br><br>If you wish to import multiple currency information for your purchases, make "
        "sure you turn on the Multiple Currency option and set up the various currencies before doing the "
        "import.<br><br>To do this, exit this wizard and click the <B>My Collection</B> menu and select "
        "<B>Settings</B>."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_path);
    layout->addWidget(m_browse, 0, Qt::AlignLeft);
    layout->addWidget(m_delimiter);
    layout->addWidget(note);
    layout->addStretch();
}

void CsvImportFilePage::setFile(const QString& path)
{
    // No existence check here; next() rejects a missing path.
    m_session.file = path;
    m_path->setText(path);
}

bool CsvImportFilePage::next()
{
    // isFile() also rejects directories and paths that no longer exist.
    if (m_session.file.isEmpty() || !QFileInfo(m_session.file).isFile()) {
        m_context.ui.message(MessageKind::Information, noFileText());
        m_browse->setFocus();
        return false;
    }
    const std::optional<QChar> delimiter = m_delimiter->delimiter();
    // No character means the box could not give a delimiter, so focus goes to its "other" field.
    if (!delimiter) {
        m_context.ui.message(MessageKind::Information, CsvDelimiterBox::emptyOtherText());
        m_delimiter->otherBox()->setFocus();
        return false;
    }
    std::optional<CsvTable> table = CsvReader::readFile(m_session.file, *delimiter);
    if (!table) {
        // Clears any table from an earlier successful read, so a failed re-read leaves no stale
        // table in the session.
        m_session.table = {};
        m_context.ui.message(MessageKind::Warning, loadErrorText());
        return false;
    }
    m_session.delimiter = *delimiter;
    m_session.table = std::move(*table);
    // The grid page's enter() rebuilds its model only when this flag is set, so edits made there
    // to an older table are dropped.
    m_session.freshTable = true;
    return true;
}

} // namespace shelfwise
