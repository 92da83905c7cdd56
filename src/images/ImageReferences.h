// Which image files each collection named at its last open or save, kept beside the files in
// Images/.references/ (one small list per collection file, first line its path).
//
// Images/ is shared by every collection of the user, and Save As makes two collection files that
// name the same image files. A file scheduled for removal by one of them is removed only when no
// other collection's list names it, so the collections never lose each other's pictures. A list
// whose collection no longer exists is kept: its file may only be out of reach for now (a removed
// drive), and keeping a picture too long is better than losing one.
#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace shelfwise {

class ImageReferences {
public:
    explicit ImageReferences(QString imagesDir) : m_imagesDir(std::move(imagesDir)) {}

    // Replaces the list of `collectionPath`. A collection that names no image and has no list gets
    // none (nothing is created in Images/). False when the list could not be written.
    bool record(const QString& collectionPath, const QSet<QString>& names) const;

    // The names on the lists of every collection but `collectionPath`; nothing when a list cannot
    // be read (it might name any file, so none may be removed).
    std::optional<QSet<QString>> heldByOthers(const QString& collectionPath) const;

    // The list of `collectionPath` as recorded (empty when there is none).
    QSet<QString> recorded(const QString& collectionPath) const;

    QString folder() const;

    // The path that identifies a collection file: its canonical path when it exists.
    static QString collectionKey(const QString& collectionPath);

private:
    QString listPath(const QString& collectionKeyPath) const;

    QString m_imagesDir;
};

} // namespace shelfwise
