/*
 * Carries out each UiServices request with Qt widgets: message boxes, file and folder dialogs, a
 * password prompt, the unlock dialog, a wait cursor, and opening help pages or addresses. Every
 * dialog is parented to m_parent, a QPointer that is null until setParentWindow is called and
 * becomes null again if that window is destroyed. File dialogs get their start path from
 * dialogPath and a filter string rebuilt by qtFilter. beginBusy and endBusy share a depth counter,
 * and keepResponsive reads the timer that the outermost beginBusy starts. Help pages and addresses
 * go through open(), and each failure is shown as a warning message.
 */
#include "platform/WidgetUiServices.h"

#include "platform/PasswordDialog.h"
#include "program/UserFolders.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace shelfwise {

namespace {

// The path a file dialog is given: an existing folder, ending in a separator so that no part of it is
// taken for a file name, or an existing file to suggest.
QString dialogPath(const QString& startDir)
{
    const FileDialogStart start = FileDialogStart::from(startDir);
    // An empty or relative folder is resolved against the current working directory.
    const QString folder = QDir(start.folder).absolutePath();
    // Example: the folder /home/u/Books with no file name becomes /home/u/Books/, so the dialog
    // opens inside it and does not offer Books as a name in /home/u.
    if (start.fileName.isEmpty())
        return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return QDir(folder).filePath(start.fileName);
}

// Maps the program's button sets onto Qt flags. The final Ok covers any value outside the listed
// enumerators.
QMessageBox::StandardButtons standardButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::YesNoAll:
        return QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll;
    }
    return QMessageBox::Ok;
}

// Confirmation uses the question icon. Any unlisted kind gets no icon and, in title(), an empty
// caption.
QMessageBox::Icon icon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString title(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QStringLiteral("Warning");
    case MessageKind::Error: return QStringLiteral("Error");
    case MessageKind::Information: return QStringLiteral("Information");
    case MessageKind::Confirmation: return QStringLiteral("Confirm");
    }
    return {};
}

} // namespace

WidgetUiServices::WidgetUiServices(QString helpDir) : m_helpDir(std::move(helpDir)) {}

MessageResult WidgetUiServices::message(MessageKind kind, const QString& text, MessageButtons buttons)
{
    // Runs modally, so the call blocks until the user picks a button.
    QMessageBox box(icon(kind), title(kind), displayText(text), standardButtons(buttons), m_parent);
    switch (box.exec()) {
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::YesToAll: return MessageResult::YesToAll;
    case QMessageBox::NoToAll: return MessageResult::NoToAll;
    // Every other result, such as Ok, maps to No for the two Yes/No sets, which have no Ok button,
    // and to Ok for the rest.
    default:
        return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoAll ? MessageResult::No
                                                                                     : MessageResult::Ok;
    }
}

// Reads the text as description|patterns pairs and drops a trailing unpaired part. Example:
// "Images|*.jpg;*.png|All|*" gives parts [Images, *.jpg;*.png, All, *]. That becomes "Images
// (*.jpg *.JPG *.png *.PNG);;All (*)", with ";;" separating the entries as Qt's dialogs expect.
QString WidgetUiServices::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString pattern = parts[i + 1];
        QStringList patterns;
        for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << p.toLower();
            // A pattern without letters, such as "*", has equal lower and upper case and is added
            // only once.
            if (p.toLower() != p.toUpper())
                patterns << p.toUpper();
        }
        // Input that already lists both cases, such as "*.swl;*.SWL", would otherwise give each
        // pattern twice.
        patterns.removeDuplicates();
        // A parenthesised list in the description is cut off, so the patterns are not shown twice.
        const qsizetype open = description.indexOf(QLatin1Char('('));
        if (open >= 0)
            description = description.left(open).trimmed();
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<QString> WidgetUiServices::openFileName(const QString& caption, const QString& startDir,
                                                      const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(m_parent, caption, dialogPath(startDir), qtFilter(filter));
    // An empty result is what the dialog returns when the user cancels.
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> WidgetUiServices::saveFileName(const QString& caption, const QString& startDir,
                                                      const QString& filter)
{
    const QString file = QFileDialog::getSaveFileName(m_parent, caption, dialogPath(startDir), qtFilter(filter));
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

std::optional<QString> WidgetUiServices::chooseFolder(const QString& caption, const QString& startDir)
{
    // The folder dialog takes its start through UserFolders::existingFolder, not dialogPath, since
    // it suggests no file name.
    const QString folder = QFileDialog::getExistingDirectory(m_parent, caption, UserFolders::existingFolder(startDir));
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> WidgetUiServices::password(const QString& caption, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption, prompt, QLineEdit::Password, QString(), &ok);
    // Only cancelling gives nullopt. An accepted empty entry comes back as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

bool WidgetUiServices::unlock(const PasswordRequest& request)
{
    PasswordDialog dialog(request, *this, m_parent);
    // PasswordDialog::accept closes the dialog only on an exact match, so Accepted means the
    // expected password was typed.
    return dialog.exec() == QDialog::Accepted;
}

void WidgetUiServices::beginBusy()
{
    // Only the outermost call sets the cursor and starts the timer. For begin, begin, end, end,
    // the cursor is set once and restored at the second end.
    if (m_busyDepth++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_sinceEvents.start();
    }
}

void WidgetUiServices::endBusy()
{
    // An endBusy without a matching beginBusy is ignored, so the override cursor is never restored
    // more often than it was set.
    if (m_busyDepth > 0 && --m_busyDepth == 0)
        QApplication::restoreOverrideCursor();
}

void WidgetUiServices::keepResponsive()
{
    // Repainting costs time; a long loop calls this often, so only every 30 ms do we let events through.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < 30)
        return;
    // Repaints and timers run while clicks and key presses stay queued, so the user cannot start
    // another action during the loop. If no beginBusy has started the timer, the first call always
    // gets here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarting the timer makes the next 30 ms count from this pass.
    m_sinceEvents.start();
}

void WidgetUiServices::showHelp(const QString& topic)
{
    // Example: topic "search" looks for <helpDir>/search.html.
    const QString page = QDir(m_helpDir).filePath(topic + QStringLiteral(".html"));
    // A missing page and a page that will not open give different messages, and both show the path
    // with the platform's separators.
    if (!QFileInfo(page).isFile())
        message(MessageKind::Warning, helpMissingText(QDir::toNativeSeparators(page)), MessageButtons::Ok);
    else if (!open(QUrl::fromLocalFile(page)))
        message(MessageKind::Warning, helpFailedText(QDir::toNativeSeparators(page)), MessageButtons::Ok);
}

void WidgetUiServices::openUrl(const QString& url)
{
    if (!open(QUrl(url)))
        message(MessageKind::Warning, urlFailedText(url), MessageButtons::Ok);
}

bool WidgetUiServices::open(const QUrl& url) const
{
    // An opener set through setUrlOpener takes the place of the desktop's handler.
    return m_opener ? m_opener(url) : QDesktopServices::openUrl(url);
}

} // namespace shelfwise
