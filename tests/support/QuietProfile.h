// A profile for a test that starts the main window: its writable folders made and the welcome wizard
// switched off, with any further options the test wants in options.ini.
#pragma once

#include "program/AppPaths.h"

#include <QByteArray>
#include <QFile>

namespace shelfwise::test {

inline bool prepareQuietProfile(const AppPaths& paths, const QByteArray& moreOptions = {})
{
    if (!paths.ensureWritableDirs())
        return false;
    QFile options(paths.optionsIni());
    return options.open(QIODevice::WriteOnly) && options.write("[Run]\nRunWizard=0\n" + moreOptions) >= 0;
}

} // namespace shelfwise::test
