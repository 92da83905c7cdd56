/*
 * Builds a five-page QWizard whose input widgets are owned by the wizard and also kept as members,
 * so answers() can read every choice at any time while the wizard exists. Two page subclasses hold
 * pointers to some of those same widgets and veto Next through validatePage(). The Ready page
 * refreshes its summary() text each time it becomes current, and summary() is built from
 * answers(). writeResultFile() is static and needs only an answers value: it writes one FRUN
 * section of KEY=value lines and replaces the target file only when commit() succeeds.
 */
#include "FirstRunWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace shelfwise::firstrun {

namespace {

// Word wrap lets long texts break to the page width instead of widening the wizard.
QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The file page refuses to go on without a file name and adds the collection extension.
class FilePage : public QWizardPage {
public:
    // The page does not own the line edit: filePage() creates it with the wizard as parent and
    // places it in this page's layout.
    explicit FilePage(QLineEdit* fileName) : m_fileName(fileName) {}
    // Next stays disabled while the field is empty or holds only spaces; the textChanged to
    // completeChanged connection in filePage() makes QWizard ask again on every edit.
    bool isComplete() const override { return !m_fileName->text().trimmed().isEmpty(); }
    bool validatePage() override
    {
        QString path = m_fileName->text().trimmed();
        QFileInfo info(path);
        // The suffix test ignores case: "a/b.SWL" is kept, "a/b" becomes "a/b.swl", and "a/b.txt"
        // becomes "a/b.txt.swl".
        if (info.suffix().compare(QStringLiteral("swl"), Qt::CaseInsensitive) != 0)
            path += QStringLiteral(".swl");
        info.setFile(path);
        // A relative name is resolved against the process's current folder, so this checks the
        // folder the file would really go to.
        if (!info.absoluteDir().exists()) {
            QMessageBox::warning(this, tr("New collection"),
                                 tr("The folder %1 does not exist.").arg(info.absolutePath()));
            return false;
        }
        // Any answer but Yes, including closing the box, keeps the user on this page.
        if (info.exists() &&
            QMessageBox::question(this, tr("New collection"),
                                  tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName())) !=
                QMessageBox::Yes)
            return false;
        // The final absolute name, extension included, goes back into the field, so answers() and
        // the Ready page report what will be created.
        m_fileName->setText(info.absoluteFilePath());
        return true;
    }

private:
    QLineEdit* m_fileName;
};

// The password page checks that both entries agree when a password is asked for.
class SecurityPage : public QWizardPage {
public:
    SecurityPage(QCheckBox* security, QLineEdit* password, QLineEdit* confirm)
        : m_security(security), m_password(password), m_confirm(confirm)
    {
    }
    bool validatePage() override
    {
        // With no password asked for, nothing is checked, and answers() leaves the password fields
        // empty.
        if (!m_security->isChecked())
            return true;
        if (m_password->text().isEmpty()) {
            QMessageBox::warning(this, tr("Password"), tr("Please enter a password."));
            return false;
        }
        if (m_password->text() != m_confirm->text()) {
            QMessageBox::warning(this, tr("Password"), tr("The two passwords are not the same. Please try again."));
            // Only the confirmation is cleared, so the user retypes just that one.
            m_confirm->clear();
            m_confirm->setFocus();
            return false;
        }
        return true;
    }

private:
    QCheckBox* m_security;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
};

} // namespace

FirstRunWizard::FirstRunWizard(QWidget* parent, const QString& folder) : QWizard(parent)
{
    setWindowTitle(tr("Welcome to Shelfwise"));
    setWizardStyle(QWizard::ModernStyle);
    // The welcome page is the first page, so it shows no Back button.
    setOption(QWizard::NoBackButtonOnStartPage);
    addPage(welcomePage());
    addPage(filePage(folder));
    addPage(securityPage());
    addPage(optionsPage());
    addPage(finishPage());
    resize(560, 440);
}

QWizardPage* FirstRunWizard::welcomePage()
{
    auto* page = new QWizardPage(this);
    page->setTitle(tr("Welcome to Shelfwise"));
    page->setSubTitle(tr("This wizard sets up your first DVD collection."));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(
        tr("Shelfwise keeps your DVDs in a collection file. In a few steps you choose where the file goes, "
           "whether it is protected by a password, and how Shelfwise should behave when it starts.\n\n"
           "Click Next to begin, or Cancel to set things up yourself later from the Tools menu."),
        page));
    layout->addStretch();
    // The box's inverse becomes showAtStart, which LoadWizard reports whether the wizard was
    // finished or cancelled.
    m_dontShowAgain = new QCheckBox(tr("&Do not show this wizard when Shelfwise starts"), page);
    m_dontShowAgain->setChecked(false);
    layout->addWidget(m_dontShowAgain);
    return page;
}

QWizardPage* FirstRunWizard::filePage(const QString& folder)
{
    // The field is parented to the wizard until the page's layout adopts it, which keeps it alive
    // for answers() after the pages are built.
    m_fileName = new QLineEdit(this);
    auto* page = new FilePage(m_fileName);
    page->setTitle(tr("Your collection file"));
    page->setSubTitle(tr("Where should Shelfwise keep your new collection?"));
    // An empty or missing folder falls back to the home folder, so a folder of "/nonexistent"
    // offers "<home>/My DVDs.swl".
    QString documents = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : folder;
    if (documents.isEmpty() || !QDir(documents).exists())
        documents = QDir::homePath();
    m_fileName->setText(QDir(documents).filePath(QStringLiteral("My DVDs.swl")));
    auto* browse = new QPushButton(tr("&Browse..."), page);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The dialog does not ask about replacing a file; validatePage() asks instead when Next is
        // pressed.
        const QString file = QFileDialog::getSaveFileName(this, tr("New collection"), m_fileName->text(),
                                                          tr("Shelfwise files (*.swl *.SWL)"), nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (!file.isEmpty())
            m_fileName->setText(file);
    });
    connect(m_fileName, &QLineEdit::textChanged, page, &QWizardPage::completeChanged);
    auto* row = new QHBoxLayout;
    row->addWidget(m_fileName, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(tr("&File name of the new collection:"), page);
    // The label's & shortcut moves focus to the field.
    label->setBuddy(m_fileName);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWizardPage* FirstRunWizard::securityPage()
{
    m_security = new QCheckBox(tr("&Protect this collection with a password"), this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = new QLineEdit(this);
    m_confirm->setEchoMode(QLineEdit::Password);
    m_hint = new QLineEdit(this);
    m_protectFolders = new QCheckBox(tr("Allow me to create password protected f&olders"), this);
    m_protectFile = new QCheckBox(tr("Ask for the password when the &file is opened"), this);

    // SecurityPage validates only the box and the two entries; the hint and the two protection
    // boxes are read by answers().
    auto* page = new SecurityPage(m_security, m_password, m_confirm);
    page->setTitle(tr("Password"));
    page->setSubTitle(tr("A password keeps locked folders, or the whole file, private."));
    auto* form = new QFormLayout;
    form->addRow(tr("Pass&word:"), m_password);
    form->addRow(tr("&Confirm:"), m_confirm);
    form->addRow(tr("&Hint:"), m_hint);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_security);
    layout->addLayout(form);
    layout->addWidget(m_protectFolders);
    layout->addWidget(m_protectFile);
    layout->addStretch();

    // The fields and their labels grey out together while no password is asked for.
    auto follow = [this, form](bool on) {
        // Each item is cast to QWidget* so the braced list forms one std::initializer_list type.
        for (QWidget* w : {static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_confirm),
                           static_cast<QWidget*>(m_hint), static_cast<QWidget*>(m_protectFolders),
                           static_cast<QWidget*>(m_protectFile)}) {
            w->setEnabled(on);
            // labelForField() returns null for the two check boxes, which are outside the form, so
            // only the three form rows have labels to toggle.
            if (QWidget* label = form->labelForField(w))
                label->setEnabled(on);
        }
    };
    connect(m_security, &QCheckBox::toggled, this, follow);
    // The initial call greys everything out, because toggled is not emitted for the box's starting
    // unchecked state.
    follow(false);
    return page;
}

QWizardPage* FirstRunWizard::optionsPage()
{
    auto* page = new QWizardPage(this);
    page->setTitle(tr("Start-up and titles"));
    page->setSubTitle(tr("How Shelfwise starts and how it files titles."));
    m_autoLoad = new QCheckBox(tr("&Load this collection automatically when Shelfwise starts"), page);
    m_autoLoad->setChecked(true);
    m_rename = new QComboBox(page);
    // Each item's data is the value stored in the result file; its visible text is translated and
    // used only by summary().
    m_rename->addItem(tr("Always"), QStringLiteral("YES"));
    m_rename->addItem(tr("Ask me each time"), QStringLiteral("ASK"));
    m_rename->addItem(tr("Never"), QStringLiteral("NO"));
    auto* form = new QFormLayout;
    form->addRow(tr("&Re-order titles starting with The and A:"), m_rename);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_autoLoad);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addWidget(wrappedLabel(tr("For example \"The Movie Title\" becomes \"Movie Title, The\"."), page));
    layout->addStretch();
    return page;
}

QWizardPage* FirstRunWizard::finishPage()
{
    auto* page = new QWizardPage(this);
    page->setTitle(tr("Ready"));
    page->setSubTitle(tr("Click Finish to create your collection."));
    auto* layout = new QVBoxLayout(page);
    m_summary = wrappedLabel(QString(), page);
    // Plain text stops a file name containing markup from being rendered as rich text.
    m_summary->setTextFormat(Qt::PlainText);
    layout->addWidget(m_summary);
    layout->addSpacing(12);
    // The summary is rebuilt each time the Ready page becomes current, so going Back and changing
    // a choice updates it.
    connect(this, &QWizard::currentIdChanged, this, [this, page](int id) {
        if (QWizard::page(id) == page)
            m_summary->setText(summary());
    });
    layout->addWidget(wrappedLabel(tr("You can run this wizard again at any time from Tools > Startup Wizard."),
                                   page));
    layout->addStretch();
    return page;
}

QString FirstRunWizard::summary() const
{
    const WizardAnswers a = answers();
    QStringList lines;
    lines << tr("New collection: %1").arg(QDir::toNativeSeparators(a.fileName));
    if (!a.security) {
        lines << tr("No password.");
    } else {
        QStringList guards;
        if (a.protectFolders)
            guards << tr("locked folders");
        if (a.protectFile)
            guards << tr("opening the file");
        // With both boxes checked this reads "A password, asked for: locked folders and opening
        // the file."
        lines << (guards.isEmpty() ? tr("A password, not yet asked for anywhere.")
                                   : tr("A password, asked for: %1.").arg(guards.join(tr(" and "))));
    }
    lines << (a.autoLoad ? tr("Loaded automatically when Shelfwise starts.")
                         : tr("Not loaded automatically when Shelfwise starts."));
    // The visible combo text is lowercased, so "Ask me each time" gives "ask me each time".
    lines << tr("Titles starting with The and A re-ordered: %1.").arg(m_rename->currentText().toLower());
    return lines.join(QLatin1Char('\n'));
}

WizardAnswers FirstRunWizard::answers() const
{
    WizardAnswers a;
    // When no password is asked for, the password, hint and both protection flags keep their
    // WizardAnswers defaults.
    a.fileName = m_fileName->text().trimmed();
    a.security = m_security->isChecked();
    if (a.security) {
        a.password = m_password->text();
        a.hint = m_hint->text();
        a.protectFolders = m_protectFolders->isChecked();
        a.protectFile = m_protectFile->isChecked();
    }
    a.autoLoad = m_autoLoad->isChecked();
    a.rename = m_rename->currentData().toString();
    a.showAtStart = !m_dontShowAgain->isChecked();
    return a;
}

bool FirstRunWizard::writeResultFile(const QString& path, const WizardAnswers& a)
{
    // Values are single lines; a line break typed into a field would start a new key.
    auto line = [](const QString& key, QString value) {
        // Carriage returns and line feeds each become one space, so "a\r\nb" is written as "a  b".
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return key + QLatin1Char('=') + value + QLatin1Char('\n');
    };
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    QString text = QStringLiteral("[FRUN]\n");
    text += line(QStringLiteral("FILENAME"), a.fileName);
    text += line(QStringLiteral("SECURITY"), flag(a.security));
    // PASSWORD and HINT are written even without a password, as empty values.
    text += line(QStringLiteral("PASSWORD"), a.password);
    text += line(QStringLiteral("HINT"), a.hint);
    text += line(QStringLiteral("PASS_FOLDERS"), flag(a.protectFolders));
    text += line(QStringLiteral("PASS_FILE"), flag(a.protectFile));
    text += line(QStringLiteral("AUTOLOAD"), flag(a.autoLoad));
    text += line(QStringLiteral("RENAME"), a.rename);

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any earlier result file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The file holds a password in clear: only its owner may read it, from the first byte on.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text.toUtf8());
    // commit() returns false if the open, the write or the final rename failed.
    return file.commit();
}

} // namespace shelfwise::firstrun
