// Runs the welcome-wizard module: loads libfirstrun.so from the module folder, finds its entry and
// calls it. Tests replace it with a double that returns a scripted result.
#pragma once

#include <QString>

class QWidget;

namespace shelfwise {

class WizardLauncher {
public:
    enum class Status { ModuleMissing, EntryMissing, Ran };
    struct Outcome {
        Status status = Status::ModuleMissing;
        QString result; // the module's result text when it ran
    };

    explicit WizardLauncher(QString moduleDir) : m_moduleDir(std::move(moduleDir)) {}
    virtual ~WizardLauncher() = default;

    virtual Outcome launch(QWidget* parent, const QString& wizardKey, const QString& resultFile);

    static QString moduleFileName() { return QStringLiteral("libfirstrun.so"); }

private:
    QString m_moduleDir;
};

} // namespace shelfwise
