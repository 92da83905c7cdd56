// ImageStore: the pictures of the items' image slots under the collection's two storage modes, and
// the image files of Images/ through the save cycle.
//
//   - Inside the collection (mode 1): the slot's blob field holds JPEG bytes (quality 90), its
//     file-name field is empty.
//   - As files (mode 0): the file-name field holds the bare name of a JPEG file in Images/, made as
//     "img_" + 32 upper-case hexadecimal digits of a new GUID + ".jpg"; the blob field is not read.
//
// Sound forms chosen here:
//   - A name read from a collection counts only as a bare file name inside Images/: an empty name,
//     ".", "..", a separator, a drive or an absolute path, a control character is a missing image.
//   - Bytes and files are decoded with limits (ImageDecoder); a picture that does not decode or is
//     too large is a missing image with a message, never a crash.
//   - A new picture is always written to a new file, created exclusively, so no existing file is
//     ever overwritten. A replaced or cleared picture's old name is only scheduled for removal;
//     discarding the changes leaves the saved collection's files exactly as they were.
//   - At a successful save, a scheduled name is removed only when it is a name this program makes,
//     the saved collection no longer names it and no other collection's reference list
//     (ImageReferences) names it -- collections sharing Images/ after Save As keep their pictures.
//     Removed files go to the desktop trash where there is one.
//   - Files written since the last save are deleted outright when the changes are discarded: no
//     saved collection ever named them.
//
// Slots count from 0 ("Front"). Messages are returned as texts; the caller shows them.
#pragma once

#include "images/ImageDecoder.h"
#include "images/ImageReferences.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shelfwise {

class CollectionData;
class ItemImages;

// The main window's two lists of image file names: files written since the last save, and files to
// remove at the next successful save.
struct PendingImageFiles {
    QStringList& added;
    QStringList& toDelete;
};

class ImageStore {
public:
    enum Mode { Files = 0, Inside = 1 };

    explicit ImageStore(QString imagesDir);

    const QString& imagesDir() const { return m_imagesDir; }

    // --- names ---
    // A bare file name that may be looked up inside Images/.
    static bool isBareName(const QString& name);
    // A name of the form this program gives its files ("img_" + 32 upper-case hex digits + ".jpg").
    static bool isProgramName(const QString& name);
    // The path of `name` inside Images/, or empty when it is not a bare name.
    QString filePath(const QString& name) const;
    // A program name that no file in Images/ has yet.
    QString unusedName() const;

    // --- files ---
    // Writes `image` as JPEG quality 90 to a new file in Images/ (made when missing); its name, or
    // nothing when it could not be written.
    std::optional<QString> writeNewFile(const QImage& image) const;
    // Writes picture bytes as they are to a new file in Images/: first under a hidden temporary
    // name, then renamed to a new program name, so a file of that name is always whole. Its name,
    // or nothing when it could not be written (nothing is left behind). Many files are made durable
    // at once afterwards with syncImages(); many written in a row go faster through one
    // ImageFileBatch, which writes each the same way.
    std::optional<QString> writeNewFileBytes(const QByteArray& bytes) const;
    // Puts everything written in Images/ on disk; false when that failed.
    bool syncImages() const;

    // --- slots ---
    struct SlotImage {
        enum class Status { Empty, Loaded, Missing, Unreadable };
        Status status = Status::Empty;
        QImage image;
        QString message; // the text to show for Missing and Unreadable
        bool loaded() const { return status == Status::Loaded; }
    };
    // The picture of `slot` of the current row under `mode`.
    SlotImage read(const ItemImages& row, int slot, int mode) const;

    // Writes `image` into `slot` of the row being edited or inserted. In file mode the picture goes
    // to a new file (listed as added) and the name it replaces is scheduled for removal; the blob
    // field is emptied, so the details display shows the new picture. False when the file could not
    // be written (the row unchanged).
    bool store(ItemImages& row, int slot, const QImage& image, int mode, PendingImageFiles& pending) const;
    // Empties both fields of `slot`; a file name it held is scheduled for removal.
    void clear(ItemImages& row, int slot, PendingImageFiles& pending) const;

    // --- the save cycle ---
    // Every file name the collection's DVDs and box sets name (bare names only).
    static QSet<QString> referencedNames(CollectionData& data);
    // Adds the names `collectionPath` holds to its reference list (after opening it; a recovered
    // working copy may name files the file itself does not, and the other way round).
    bool recordOpened(const QString& collectionPath, const QSet<QString>& names) const;
    // After `savedPath` was saved holding `referenced`: records them, removes the scheduled names
    // that no collection names any more and empties `scheduled`. Returns the names removed.
    QStringList removeUnreferenced(const QString& savedPath, const QSet<QString>& referenced,
                                   QStringList& scheduled) const;
    // Changes were discarded: deletes the files written since the last save and empties `added`.
    void discardAdded(QStringList& added) const;

    // How a file scheduled for removal goes away; by default to the desktop trash, else deleted.
    using Remover = std::function<bool(const QString& path)>;
    void setRemover(Remover remover) { m_remover = std::move(remover); }
    static bool moveToTrashOrRemove(const QString& path);

    // Texts shown for a slot's picture that cannot be shown.
    static QString missingFileText(int slot);
    static QString unreadableText(int slot);

private:
    QString m_imagesDir;
    ImageReferences m_references;
    Remover m_remover = &ImageStore::moveToTrashOrRemove;
};

} // namespace shelfwise
