// Where the picture of one image slot comes from: the bytes of the slot's blob field, or a file in
// the program's Images folder named by the slot's data field. A data field that is not a bare file
// name (a separator, ".", "..", an absolute path) or names no existing file counts as missing.
#pragma once

#include <QByteArray>
#include <QString>

namespace shelfwise {

struct ThumbnailSource {
    QByteArray bytes;   // the blob's content, when stored inside the collection
    QString filePath;   // else the image file, when it exists

    bool present() const { return !bytes.isEmpty() || !filePath.isEmpty(); }

    // The path of `name` inside `imagesDir` when `name` is a bare file name of an existing file,
    // else an empty text.
    static QString resolveFile(const QString& imagesDir, const QString& name);
};

} // namespace shelfwise
