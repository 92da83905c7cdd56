// The colour that makes something the user should act on stand out -- an overdue loan in the Loan
// Manager's list and in the details header -- as the markup writes it and as a QColor.
#pragma once

#include <QColor>
#include <QString>

namespace shelfwise {

inline QString warningColourText() { return QStringLiteral("#C00000"); }
inline QColor warningColour() { return QColor(warningColourText()); }

} // namespace shelfwise
