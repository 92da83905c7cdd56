// ImageStorageConversion: moves every image of the open collection between the two storage modes
// -- from the blob fields into files under Images/, or from the files into the blob fields -- and
// writes the new mode, over TABLE_DVD (four slots) and TABLE_FOLDER (two slots, box sets and plain
// folders alike).
//
// It runs in two steps so that every image can be read at every moment, whatever stops it:
//   1. Copy: each image is copied to the other place and the row names both (to files: the bytes go
//      to a temporary file that then takes a new "img_" name, then the row gets it; into the
//      collection: the file's bytes go into the blob). The mode is unchanged, so every row still
//      reads its image from where it was. A failure or a cancel here undoes the copies made (the
//      names or blobs added are cleared, the files written are deleted) and leaves the old mode.
//   2. Switch: once every image was copied (and the new files are synced to disk), the new mode is
//      written, then the old copies are
//      cleared (the blobs, or the file names -- those files are scheduled for removal at the next
//      save). A failure here is reported but loses nothing: the new mode reads the new copies.
// Sound forms chosen here:
//   - Image bytes are moved as they are: no decoding and re-encoding, so no quality is lost and a
//     picture reads back exactly as before. A file too large to be a picture (ImageDecoder's limit)
//     is left where it is, like a missing one: its slot keeps its file name.
//   - Files written are listed as added (PendingImageFiles), so discarding the collection's changes
//     deletes them.
//   - The working copy is not compacted after the blobs are cleared: saving compacts the collection
//     into its file anyway, so the cleared bytes never reach a saved file, and the conversion does
//     not rewrite the whole working copy a second time.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QByteArray;

namespace tome {
class Table;
}

namespace shelfwise {

class CollectionData;
class ImageStore;
struct PendingImageFiles;

class ImageStorageConversion {
public:
    // Called after every row: the rows done and the rows in all; false cancels.
    using Progress = std::function<bool(int done, int total)>;
    // Writes bytes to a new file in Images/ and returns its name, as ImageStore::writeNewFileBytes
    // does; tests make it fail. Without one, the files are written through one ImageFileBatch.
    using FileWriter = std::function<std::optional<QString>(const QByteArray& bytes)>;

    ImageStorageConversion(CollectionData& data, const ImageStore& store, PendingImageFiles& pending);
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setFileWriter(FileWriter writer) { m_writer = std::move(writer); }

    enum class Result { Converted, Cancelled, Failed };
    struct Outcome {
        Result result = Result::Failed;
        int images = 0;     // images copied
        QString message;    // Failed: why; Converted: a problem after the switch, if any
    };
    // Converts to `mode` (ImageStore::Files or ImageStore::Inside). Never throws.
    Outcome convert(int mode);

    static QString failureText(const QString& reason);
    static QString cleanupText(const QString& reason);

    // The image fields of one table, by position in a cursor.
    struct SlotFields {
        int key = 0;
        std::vector<int> blobs;
        std::vector<int> names;
    };

private:
    // One image copied in the first step: the row (DVD or folder) by key, the slot, the file name.
    struct CopyRecord {
        bool dvd = true;
        int key = 0;
        int slot = 0;
        QString name;
    };
    // False when it stopped; outcome says why (Cancelled or Failed).
    bool copyAll(int mode, Outcome& outcome);
    // Clears what the first step added; false when that failed too.
    bool undoCopies(int mode);
    // Writes the mode and clears the old copies.
    void switchMode(int mode, Outcome& outcome);
    // Walks the rows of one table that have copies, editing each, with `clear` for each copy.
    using ClearCopy = std::function<void(tome::Table&, const SlotFields&, const CopyRecord&)>;
    void clearRows(bool dvd, const ClearCopy& clear);

    CollectionData& m_data;
    const ImageStore& m_store;
    PendingImageFiles& m_pending;
    Progress m_progress;
    FileWriter m_writer;
    std::vector<CopyRecord> m_copies;
};

} // namespace shelfwise
