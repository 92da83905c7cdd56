/*
 * Works out the program's folders once, in the constructor. The config and data folders are either
 * one profile folder or the XDG per-user locations with a shelfwise subfolder, and the share and
 * module folders hang off the install prefix. Each file getter appends a fixed name to one of
 * these folders. The four-folder constructor leaves m_profile false, so redirectQtSettings does
 * nothing for it. ensureWritableDirs creates the writable folders that the getters point into.
 */
#include "program/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QFile>
#include <QStandardPaths>

namespace shelfwise {

namespace {

// `<prefix>` is the folder above the one holding the executable (bin/), both installed and in a build tree.
QString installPrefix()
{
    // Before a QCoreApplication exists there is no executable folder to ask for, so the current
    // directory is used. Example: /opt/sw/bin/shelfwise gives the prefix /opt/sw.
    const QString appDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // absolutePath also folds the "..", giving /opt/sw rather than /opt/sw/bin/..
    return QDir(appDir + QStringLiteral("/..")).absolutePath();
}

QString standardFolder(QStandardPaths::StandardLocation location)
{
    const QString base = QStandardPaths::writableLocation(location);
    // Example: a config location of ~/.config gives ~/.config/shelfwise.
    return QDir(base).filePath(QStringLiteral("shelfwise"));
}

} // namespace

AppPaths::AppPaths(const QString& profileDir)
{
    if (!profileDir.isEmpty()) {
        // A relative profile folder is fixed here against the current directory, so later changes
        // of the working directory do not move it.
        const QString dir = QDir(profileDir).absolutePath();
        m_configDir = dir;
        m_dataDir = dir;
        m_profile = true;
    } else {
        // GenericConfigLocation/GenericDataLocation are ~/.config and ~/.local/share.
        m_configDir = standardFolder(QStandardPaths::GenericConfigLocation);
        m_dataDir = standardFolder(QStandardPaths::GenericDataLocation);
    }
    const QString prefix = installPrefix();
    // Example: the prefix /opt/sw gives /opt/sw/share/shelfwise and /opt/sw/lib/shelfwise.
    m_shareDir = prefix + QStringLiteral("/share/shelfwise");
    m_moduleDir = prefix + QStringLiteral("/lib/shelfwise");
}

AppPaths::AppPaths(QString configDir, QString dataDir, QString shareDir, QString moduleDir)
    : m_configDir(std::move(configDir)),
      m_dataDir(std::move(dataDir)),
      m_shareDir(std::move(shareDir)),
      m_moduleDir(std::move(moduleDir))
{
}

QString AppPaths::optionsIni() const { return m_configDir + QStringLiteral("/options.ini"); }
QString AppPaths::uiIni() const { return m_configDir + QStringLiteral("/ui.ini"); }
QString AppPaths::mruIni() const { return m_configDir + QStringLiteral("/mru.ini"); }
QString AppPaths::findHistory() const { return m_dataDir + QStringLiteral("/find.hst"); }
QString AppPaths::loanHistory() const { return m_dataDir + QStringLiteral("/loan.hst"); }
QString AppPaths::wizardResult() const { return m_dataDir + QStringLiteral("/wizard.run"); }
QString AppPaths::imagesDir() const { return m_dataDir + QStringLiteral("/Images"); }
QString AppPaths::datalistFile() const { return m_dataDir + QStringLiteral("/Datalist/dataitem.lst"); }
QString AppPaths::templatesDir() const { return m_shareDir + QStringLiteral("/HTemplate"); }
QString AppPaths::helpDir() const { return m_shareDir + QStringLiteral("/help"); }

void AppPaths::redirectQtSettings() const
{
    if (!m_profile)
        return;
    // Both storage formats are pointed at the profile's config folder for user scope.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_configDir);
}

bool AppPaths::ensureWritableDirs() const
{
    const auto privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // The Datalist folder is listed because datalistFile lives in it and no getter returns the
    // folder itself.
    for (const QString& dir : {m_configDir, m_dataDir, imagesDir(), m_dataDir + QStringLiteral("/Datalist")}) {
        // An existing folder is left alone, keeping whatever permissions it already has.
        if (QDir(dir).exists())
            continue;
        // mkpath may create missing parents too, but only the listed folder gets the owner-only
        // mode. On a failure the method stops, and the folders already made stay.
        if (!QDir().mkpath(dir) || !QFile::setPermissions(dir, privateFolder))
            return false;
    }
    return true;
}

} // namespace shelfwise
