// WindowPlace: a dialog's size and place kept in its own section of ui.ini, under the keys Width,
// Height, Top and Left -- the form the program's dialogs share.
//
// restore() applies them when the section holds a Width (never below the window's minimum size);
// without one the window keeps the size and place it was built with. save() writes all four, the
// file kept private to its user. An empty path keeps nothing. A window that keeps more of its layout
// in the same section reads and writes the four through the IniFile it already holds.
#pragma once

#include <QString>

class QWidget;

namespace shelfwise {

class IniFile;

class WindowPlace {
public:
    static void restore(QWidget& window, const QString& iniPath, const QString& section);
    static void save(const QWidget& window, const QString& iniPath, const QString& section);
    static void restore(QWidget& window, const IniFile& ini, const QString& section);
    static void write(const QWidget& window, IniFile& ini, const QString& section);
};

} // namespace shelfwise
