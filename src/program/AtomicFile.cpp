/*
 * Writes through QSaveFile, which replaces the target only when commit succeeds; a failed
 * permission change or a short write calls cancelWriting so the target stays as it was.
 */
#include "program/AtomicFile.h"

#include <QSaveFile>

namespace shelfwise {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, bool privateFile)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (privateFile && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace shelfwise
