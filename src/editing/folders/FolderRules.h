// FolderRules: the UI-free rules for folders and the items in them -- creating and editing a folder,
// finding what a folder holds, deleting a DVD, a box set or a folder with everything in it, and the
// two conversions into a box set (a folder in place, a DVD into a new box set row).
//
// What a folder holds is read from the tables, never from the tree: child folders and box sets are
// the TABLE_FOLDER rows whose PARENT_ID is the folder's FOLDER_ID, DVDs the TABLE_DVD rows whose
// FOLDER_ID is it. The tree leaves out hidden locked folders and, while a search result is shown,
// DVDs outside it; a delete that went by the tree would leave their rows behind.
//
// A delete is planned first and carried out after:
//   - plan: every row the item owns, read without moving the shared cursors: the folders and box
//     sets below (one walk over the folder rows; contents before their containers), then table by
//     table the rows whose owner is in the set found so far -- the DVDs in those folders, their
//     discs, the cast and crew and custom rows of those discs, the purchase, loan and custom rows
//     of every DVD, box set and folder -- found through the engine's equality hashes
//     (storage/OwnedRecords.h), and the image file names of every DVD and box set (in file mode,
//     the names whose file exists in Images/);
//   - carry out: one RowJournal on the shared cursors (their filters lifted for the while and put
//     back after) removes each table's rows by owner in one call, rows before the rows they refer
//     to, as one database batch written out at the end. When the engine raises an error part way
//     or at the write-out, the batch is dropped (or, on a file that cannot batch, every removed row
//     put back one by one), so the collection holds the item exactly as before, and the outcome
//     says so; the image names are queued only when the whole delete went through.
// Sound forms chosen here:
//   - Every purchase, loan and custom row of an item goes, not only the first one found.
//   - A folder row that names itself or an ancestor as its parent (a damaged file) is walked once.
//   - The roots (ids 0 and -1) are never deleted: they are no rows.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace tome {
class Table;
}

namespace shelfwise {

class CollectionData;
class FolderRow;
class ImageStore;
class RowJournal;

class FolderRules {
public:
    // The values the folder dialog edits.
    struct FolderValues {
        QString name{};
        bool locked = false;
        int glyph = 0;
    };

    // The item tables a delete touches.
    enum class Table { Folder, Dvd, Disc, CastCrew, Purchase, Loan, Custom };
    // The rows of one table whose integer `field` holds one of `values` (their owners' keys, or
    // their own), removed in one call that finds them through the engine's hash or primary index.
    struct Removal {
        Table table = Table::Folder;
        const char* field = nullptr;
        std::vector<int> values{};
    };

    // What one delete removes, by table and key.
    struct Plan {
        std::vector<Removal> removals{};   // in removal order: rows before the rows they refer to
        std::vector<int> folders{};     // FOLDER_IDs, contents before their containers
        std::vector<int> dvds{};        // DVD_IDs
        std::vector<int> discs{};       // DISC_IDs
        std::vector<int> castCrew{};    // CASTCREW_IDs
        std::vector<int> purchases{};   // PURCHASE_IDs
        std::vector<int> loans{};       // LOAN_IDs
        std::vector<int> customs{};     // CUSTOM_IDs
        QStringList imageFiles{};       // existing image files to remove at save (file mode)
        bool holdsLockedFolders = false; // a folder below (not the item itself) is LOCKED
        int rowCount() const;
    };

    // How a delete went.
    enum class Result { Deleted, NotFound, Failed, FailedPartly };
    struct Outcome {
        Result result = Result::NotFound;
        QString message{};         // the text to show for Failed and FailedPartly
        QStringList imageFiles{};  // to queue for removal at save (Deleted only)
        bool ok() const { return result == Result::Deleted; }
    };

    // `images` names Images/ for the image files of collections that keep them as files; without it
    // no file is queued.
    explicit FolderRules(CollectionData& data, const ImageStore* images = nullptr);

    // --- folders ---
    // The LEVEL of an item directly in container `parentId` (1 in a root).
    int levelIn(int parentId);
    // Inserts a folder in container `parentId`; its FOLDER_ID. Engine errors are raised.
    int createFolder(int parentId, const FolderValues& values);
    // Writes name, lock and colour of folder `folderId`; false when there is no such row.
    bool editFolder(int folderId, const FolderValues& values);
    // The values of folder `folderId`, nothing when there is no such row.
    std::optional<FolderValues> folderValues(int folderId);
    // Whether a TABLE_FOLDER row / TABLE_DVD row with that key exists.
    bool folderExists(int folderId);
    bool dvdExists(int dvdId);

    // --- what a folder holds ---
    // True when any folder or box set lies below `folderId` (such a folder cannot become a box set).
    bool holdsContainers(int folderId);

    // --- deleting ---
    Plan planDvd(int dvdId);
    Plan planFolder(int folderId);
    // Removes every row of `plan` through `journal` (the caller lifts the cursors' filters, see
    // Removal). Engine errors are raised, the journal holding what was done.
    void removeRows(RowJournal& journal, const Plan& plan);
    Outcome deleteDvd(int dvdId);
    // Carries out a plan made by planDvd() or planFolder() (NotFound for an empty plan).
    Outcome deletePlanned(const Plan& plan) { return carryOut(plan); }
    // A folder or a box set with everything in it.
    Outcome deleteFolder(int folderId);

    // --- conversions ---
    // Folder `folderId` becomes a box set in place (BOX true, LOCKED false; FOLDER_ID, PARENT_ID,
    // LEVEL and its DVDs kept); `fill` writes the box set's values into the row and may add rows
    // through the journal once the row is written. False with `error` set when nothing was changed.
    using FillRow = std::function<void(FolderRow& row)>;
    using AfterRow = std::function<void(RowJournal& journal, int folderId)>;
    bool convertFolder(int folderId, const FillRow& fill, const AfterRow& after, QString* error = nullptr);
    // A new box set in container `parentId`, all or nothing; its FOLDER_ID, nothing (with `error`).
    std::optional<int> createBoxSet(int parentId, const FillRow& fill, const AfterRow& after,
                                    QString* error = nullptr);
    // DVD `dvdId` becomes a new box set in the DVD's container, and the DVD is deleted with
    // everything it owns; all or nothing. The new FOLDER_ID, nothing (with `error`) on failure.
    // `imageFiles` receives the DVD's image files to queue.
    std::optional<int> convertDvd(int dvdId, const FillRow& fill, const AfterRow& after, QString* error = nullptr,
                                  QStringList* imageFiles = nullptr);

    // --- texts ---
    static QString deleteDvdQuestion();
    // kind "folder" or "box set".
    static QString deleteContainerQuestion(const QString& kind, const QString& caption);
    static QString emptyNameText();
    static QString holdsContainersText();
    static QString lockedContentsText();
    static QString deleteFailedText(const QString& engineText);
    static QString deletePartlyFailedText(const QString& engineText);

private:
    class Cursor;
    // Plans the rows of DVDs `dvdIds` (their discs with the discs' cast, crew and custom rows, and
    // their purchase, loan and custom rows) and the DVD rows themselves.
    void planDvdRows(const std::vector<int>& dvdIds, Plan& plan);
    // Plans the rows of `table` whose `ownerField` holds one of `owners`: their keys into the plan's
    // list of that table, one removal by owner.
    void planOwned(Table table, const char* ownerField, const std::vector<int>& owners, Plan& plan);
    // Queues the image files of the DVDs whose `field` holds one of `values` (file mode only).
    void planDvdImages(const char* field, const std::vector<int>& values, Plan& plan);
    bool queuesImages() const;
    tome::Table& shared(Table table);
    void showWholeTables();
    static const char* keyOf(Table table);
    static std::vector<int>& listOf(Plan& plan, Table table);
    void queueImage(const QString& name, Plan& plan) const;
    Outcome carryOut(const Plan& plan);

    CollectionData& m_data;
    const ImageStore* m_images;
};

} // namespace shelfwise
