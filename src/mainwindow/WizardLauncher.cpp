/*
 * Loads the wizard module from the module folder, resolves its entry point, and calls it with the
 * key, the result file path and a 256-byte buffer, then unloads the module. The length the entry
 * returns decides the result text.
 */
#include "mainwindow/WizardLauncher.h"

#include "firstrun/FirstRunApi.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include <array>

namespace shelfwise {

WizardLauncher::Outcome WizardLauncher::launch(QWidget* parent, const QString& wizardKey, const QString& resultFile)
{
    QLibrary module(QDir(m_moduleDir).filePath(moduleFileName()));
    if (!module.load())
        return {Status::ModuleMissing, {}};
    auto entry = reinterpret_cast<LoadWizardFunction>(module.resolve(SHELFWISE_FIRSTRUN_ENTRY));
    if (!entry) {
        module.unload();
        return {Status::EntryMissing, {}};
    }
    std::array<char, 256> result{};
    const QByteArray key = wizardKey.toUtf8();
    // The key is passed as UTF-8 and the file path in the platform's file-name encoding.
    const QByteArray file = QFile::encodeName(resultFile);
    const int length = entry(parent, key.constData(), file.constData(), result.data(), int(result.size()));
    module.unload();
    // A length of zero or less gives an empty result, while the status still reads Ran.
    return {Status::Ran, length > 0 ? QString::fromUtf8(result.data(), length) : QString()};
}

} // namespace shelfwise
