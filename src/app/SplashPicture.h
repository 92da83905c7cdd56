// The picture the splash window shows while the program starts: the logo, the name and the version.
#pragma once

#include <QPixmap>

namespace shelfwise {

QPixmap splashPicture(const QString& version);

} // namespace shelfwise
