// Where the program keeps the files it writes and finds the files it ships.
//
// Settings files (`options.ini`, `ui.ini`, `mru.ini`) live in the per-user configuration folder,
// everything else the program writes (`find.hst`, `loan.hst`, `wizard.run`, the working copy of a new
// collection, `Images/`, `Datalist/dataitem.lst`) in the per-user data folder. A profile folder given on
// the command line (`--profile DIR`) replaces both, so tests and portable installs write nowhere else.
// Read-only program files (HTML templates, help pages, the welcome-wizard module) are found relative to
// the executable, so a build tree runs as it is.
#pragma once

#include <QString>

namespace shelfwise {

class AppPaths {
public:
    // Standard per-user folders (XDG), or both under `profileDir` when it is not empty.
    explicit AppPaths(const QString& profileDir = {});

    // Paths built from explicit folders; used by tests and by the composition root.
    AppPaths(QString configDir, QString dataDir, QString shareDir, QString moduleDir);

    QString configDir() const { return m_configDir; }
    QString dataDir() const { return m_dataDir; }
    // Read-only program files: `<prefix>/share/shelfwise`.
    QString shareDir() const { return m_shareDir; }
    // Run-time loaded modules: `<prefix>/lib/shelfwise`.
    QString moduleDir() const { return m_moduleDir; }

    // With a profile folder, Qt's own per-user settings (the file dialogs' state, written to
    // QtProject.conf) go there too; without one they stay where Qt puts them.
    void redirectQtSettings() const;
    // Whether a profile folder replaces the per-user folders.
    bool hasProfile() const { return m_profile; }

    QString optionsIni() const;
    QString uiIni() const;
    QString mruIni() const;
    QString findHistory() const;
    QString loanHistory() const;
    QString wizardResult() const;
    QString imagesDir() const;
    QString datalistFile() const;
    QString templatesDir() const;
    QString helpDir() const;

    // Creates the writable folders (mode 0700) when they are missing. Returns false when one cannot be made.
    bool ensureWritableDirs() const;

private:
    QString m_configDir;
    QString m_dataDir;
    QString m_shareDir;
    QString m_moduleDir;
    bool m_profile = false;
};

} // namespace shelfwise
