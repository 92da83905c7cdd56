// F1 in a window opens that window's help page: one shortcut, living as long as the window.
#pragma once

#include <QString>

class QWidget;

namespace shelfwise {

class UiServices;

// Makes F1 (the desktop's help key) anywhere in `window` open the help page `topic`.
void installHelpKey(QWidget* window, UiServices& ui, const QString& topic);

} // namespace shelfwise
