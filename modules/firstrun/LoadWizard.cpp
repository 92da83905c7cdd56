// The module's entry point.
#include "FirstRunApi.h"
#include "FirstRunWizard.h"

#include <QByteArray>
#include <QWidget>

#include <cstring>

namespace {

// Copies at most resultSize - 1 bytes and then a NUL, so "FINISH|NOSHOW" (13 bytes) with
// resultSize 8 gives "FINISH|" and returns 7; with no buffer it returns 0.
int returnText(const QByteArray& text, char* result, int resultSize)
{
    if (!result || resultSize <= 0)
        return 0;
    const int length = std::min<int>(static_cast<int>(text.size()), resultSize - 1);
    std::memcpy(result, text.constData(), static_cast<std::size_t>(length));
    result[length] = '\0';
    return length;
}

} // namespace

extern "C" Q_DECL_EXPORT int LoadWizard(void* parentWidget, const char* wizardKey, const char* resultFile,
                                        char* result, int resultSize)
{
    using shelfwise::firstrun::FirstRunWizard;
    // A missing key, a key that differs from the default in any byte, or a missing result path
    // returns -1 before any widget is made.
    if (!wizardKey || std::strcmp(wizardKey, SHELFWISE_FIRSTRUN_DEFAULT_KEY) != 0 || !resultFile)
        return -1;

    auto* parent = static_cast<QWidget*>(parentWidget);
    const QString folder = parent ? parent->property(SHELFWISE_FIRSTRUN_FOLDER_PROPERTY).toString() : QString();
    FirstRunWizard wizard(parent, folder);
    const bool finished = wizard.exec() == QDialog::Accepted;
    const auto answers = wizard.answers();
    QByteArray text = finished ? QByteArrayLiteral("FINISH") : QByteArrayLiteral("CANCEL");
    // If the answers cannot be written, the caller is told CANCEL, just as when the user cancels.
    if (finished && !FirstRunWizard::writeResultFile(QString::fromUtf8(resultFile), answers))
        text = QByteArrayLiteral("CANCEL");
    // The show part is appended whether the wizard was finished or cancelled.
    text += answers.showAtStart ? QByteArrayLiteral("|SHOW") : QByteArrayLiteral("|NOSHOW");
    return returnText(text, result, resultSize);
}
