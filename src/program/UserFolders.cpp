#include "program/UserFolders.h"

#include <QStandardPaths>

namespace shelfwise {

UserFolders UserFolders::system()
{
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)};
}

} // namespace shelfwise
