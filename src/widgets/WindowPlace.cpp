/*
 * Reads and writes a window's Width, Height, Top and Left in one section of an ini file. It works
 * either through a path that is loaded and saved on each call or through an IniFile the caller
 * already holds.
 */
#include "widgets/WindowPlace.h"

#include "program/IniFile.h"

#include <QSize>
#include <QWidget>

#include <algorithm>

namespace shelfwise {

void WindowPlace::restore(QWidget& window, const QString& iniPath, const QString& section)
{
    if (!iniPath.isEmpty())
        restore(window, IniFile::load(iniPath), section);
}

void WindowPlace::restore(QWidget& window, const IniFile& ini, const QString& section)
{
    // Without Width nothing is read, even when Height, Top or Left are present.
    if (!ini.hasKey(section, QStringLiteral("Width")))
        return;
    const int w = ini.readInt(section, QStringLiteral("Width"), window.width());
    const int h = ini.readInt(section, QStringLiteral("Height"), window.height());
    // Never smaller than the window's layout allows (before it is shown, the minimum size is only
    // the layout's hint).
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    // For example, a stored 300 x 200 against a minimum of 400 x 250 gives 400 x 250.
    window.resize(std::max(w, least.width()), std::max(h, least.height()));
    window.move(ini.readInt(section, QStringLiteral("Left"), window.x()),
                ini.readInt(section, QStringLiteral("Top"), window.y()));
}

void WindowPlace::save(const QWidget& window, const QString& iniPath, const QString& section)
{
    if (iniPath.isEmpty())
        return;
    // The file is loaded first so that the section's other keys and the other sections survive the
    // save.
    IniFile ini = IniFile::load(iniPath);
    write(window, ini, section);
    ini.save(iniPath, true);
}

void WindowPlace::write(const QWidget& window, IniFile& ini, const QString& section)
{
    ini.writeInt(section, QStringLiteral("Width"), window.width());
    ini.writeInt(section, QStringLiteral("Height"), window.height());
    ini.writeInt(section, QStringLiteral("Top"), window.y());
    ini.writeInt(section, QStringLiteral("Left"), window.x());
}

} // namespace shelfwise
