/*
 * Gathers the import's destination, what to do with a title the collection already holds, and the
 * remember flag. enter() restores the remember box from the session. next() turns the widgets and
 * the wizard context into the session's CsvImportOptions. finished() saves the session's labels
 * and delimiters to the ui ini file, and only when the session has a result and an ini path is
 * set.
 */
#include "exchange/CsvImportOptionsPage.h"

#include "exchange/CsvWizardContext.h"
#include "program/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shelfwise {

CsvImportOptionsPage::CsvImportOptionsPage(CsvWizardContext& context, CsvImportSession& session, QWidget* parent)
    : ExchangeWizardPage(QStringLiteral("Select import options."), parent), m_context(context), m_session(session)
{
    // Each widget gets the group box or the page as its Qt parent, so it is deleted with the page;
    // the member pointers do not own them.
    auto* box = new QGroupBox(tr("Import new entries into the..."), this);
    m_myCollection = new QRadioButton(tr("&My Collection folder"), box);
    m_selected = new QRadioButton(tr("&Currently selected folder"), box);
    m_newFolder = new QRadioButton(tr("&New folder called"), box);
    m_folderName = new QLineEdit(box);
    m_folderName->setObjectName(QStringLiteral("newFolderName"));
    m_folderName->setEnabled(false);
    m_myCollection->setChecked(true);
    // The name field follows the New folder button, so it can be edited only while that button is
    // checked; its disabled start matches the unchecked button.
    connect(m_newFolder, &QRadioButton::toggled, m_folderName, &QLineEdit::setEnabled);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_myCollection);
    boxLayout->addWidget(m_selected);
    boxLayout->addWidget(m_newFolder);
    boxLayout->addWidget(m_folderName);
    m_ifExists = new QComboBox(this);
    m_ifExists->setObjectName(QStringLiteral("ifExists"));
    // The item order must match kModes in next(): index 0 is Add, 1 is Skip and 2 is Ask.
    m_ifExists->addItems({tr("Import it as well"), tr("Skip it"), tr("Ask me each time")});
    m_remember = new QCheckBox(tr("&Remember my settings for next time"), this);
    m_remember->setObjectName(QStringLiteral("remember"));
    // The form layout is created without a parent; adding it to the page layout below gives it an
    // owner.
    auto* form = new QFormLayout;
    form->addRow(tr("When the collection already holds a title:"), m_ifExists);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(form);
    layout->addWidget(m_remember);
    layout->addWidget(new QLabel(tr("Click the Next button to begin the import"), this));
    layout->addStretch();
}

void CsvImportOptionsPage::enter()
{
    // The box is reset from the session on every entry, so going back and forth keeps whatever the
    // last next() stored.
    m_remember->setChecked(m_session.remember);
}

bool CsvImportOptionsPage::next()
{
    CsvImportOptions& o = m_session.options;
    if (m_newFolder->isChecked()) {
        o.destination = CsvImportOptions::Destination::NewFolder;
        o.newFolderName = m_folderName->text();
    } else if (m_selected->isChecked()) {
        // The selected folder maps by sign: negative means the wishlist, 0 means My Collection and
        // a positive id means that folder. For example, 12 gives Folder with folderId 12. folderId
        // is stored in every case.
        const int folder = m_context.selectedFolder;
        o.destination = folder < 0   ? CsvImportOptions::Destination::Wishlist
                        : folder == 0 ? CsvImportOptions::Destination::MyCollection
                                      : CsvImportOptions::Destination::Folder;
        o.folderId = folder;
    } else {
        o.destination = CsvImportOptions::Destination::MyCollection;
    }
    static const CsvImportOptions::IfExists kModes[] = {CsvImportOptions::IfExists::Add,
                                                        CsvImportOptions::IfExists::Skip,
                                                        CsvImportOptions::IfExists::Ask};
    // The clamp turns -1 (no current item) into Add and keeps kModes from being indexed out of
    // range.
    o.ifExists = kModes[std::clamp(m_ifExists->currentIndex(), 0, 2)];
    o.reorder = m_context.reorder;
    o.reorderAlways = m_context.reorderAlways;
    // The importer resolves relative image paths against the folder of the imported file.
    o.fileFolder = QFileInfo(m_session.file).absolutePath();
    o.imagesDir = m_context.imagesDir;
    o.regions = m_context.regions;
    o.locale = m_context.locale;
    m_session.remember = m_remember->isChecked();
    return true;
}

void CsvImportOptionsPage::finished()
{
    // Nothing is saved after a run with no result, or when no ui ini path is known.
    if (!m_session.result || m_context.uiIniPath.isEmpty())
        return;
    CsvImportSettings s;
    // Every key is written whether or not the box was checked; only RememberSettings records the
    // choice.
    s.remember = m_session.remember;
    s.columnLabels = m_session.labels;
    s.multiValueDelimiter = m_session.options.multiValueDelimiter;
    s.lineBreakDelimiter = m_session.options.lineBreakDelimiter;
    s.castCrewDelimiter = m_session.options.castCrewDelimiter;
    s.nameFirst = m_session.options.nameFirst;
    // The existing file is loaded first, so its other sections survive the save.
    IniFile ini = IniFile::load(m_context.uiIniPath);
    s.write(ini);
    ini.save(m_context.uiIniPath, true);
}

} // namespace shelfwise
