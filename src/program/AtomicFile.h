// Writes a whole file so that readers see either the old or the new content: the bytes go to a temporary
// file in the same folder, which is then renamed over the target.
#pragma once

#include <QByteArray>
#include <QString>

namespace shelfwise {

// With `privateFile` the file gets mode 0600 before any byte is written. False when any step fails; the
// target is then left as it was.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, bool privateFile);

} // namespace shelfwise
