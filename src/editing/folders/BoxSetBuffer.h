// BoxSetBuffer: everything the box set dialog shows and edits, loaded from and written to the
// collection tables, in the dialog's four uses: a new box set, editing one, turning a folder into
// one in place, and turning a DVD into a new one (the DVD is deleted with everything it owns).
//
// A box set shares the DVD dialog's values and rules for the fields it has (pick lists with their
// marks, web links, IMDB, prices with currencies and rates, the purchase record, custom data), so
// those live in a DvdBuffer that this buffer holds (values()); the DVD dialog's pages bind to it as
// they do for a DVD. What differs is here: the row is a TABLE_FOLDER row with BOX set, the purchase
// and custom rows hang on its FOLDER_ID (DVD_ID -1), there are two image slots, the title may be
// spaces, and there are no discs, genres, rating, studio, distributor, review, awards or easter eggs.
//
// Sound forms chosen here:
//   - Every write is one RowJournal (through FolderRules): a failure at any step puts every table
//     back as it was, says so, and keeps the dialog open. Converting a DVD creates the box set and
//     deletes the DVD in the same journal: both or neither.
//   - Converting a folder under My Wishlist writes no purchase row (the dialog hides the page's
//     purchase part); an existing one of the folder stays as it was.
//   - New global pick-list entries (Edition, Case, Country, Store, Purchase Type) reach the global
//     lists only once the write went through.
#pragma once

#include "collection/picklists/PickListPrompts.h"
#include "editing/dvd/DvdBuffer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace shelfwise {

class CollectionData;
class FolderRow;
class ImageStore;
class ItemImages;
class PickListStore;
class RowJournal;
class UiServices;

class BoxSetBuffer {
public:
    enum class Mode { New, Edit, ConvertFolder, ConvertDvd };
    // Asks a yes/no question (a converted value that is not in its pick list); true for yes.
    using Confirm = std::function<bool(const QString& question)>;

    // Writes the two image slots into the box set row while it is written, and hears whether the
    // whole write went through (the dialog's images page).
    class ImageWriter {
    public:
        virtual ~ImageWriter() = default;
        virtual void writeImages(FolderRow& row) = 0;
        virtual void finishImages(bool written) = 0;
    };

    BoxSetBuffer(CollectionData& data, UiServices& ui, PickListStore* store, QDate today = QDate::currentDate());

    void startNew();
    // Edit: the box set `folderId`; false when there is no such box set.
    bool loadBoxSet(int folderId, const MissingValuePrompt& prompt);
    // The folder `folderId` is to become a box set; false when there is no such folder.
    bool startFolderConversion(int folderId);
    // The DVD `dvdId` is to become a box set; values not in their lists are offered through `confirm`.
    bool loadDvd(int dvdId, const Confirm& confirm);

    Mode mode() const { return m_mode; }
    static QString caption(Mode mode);
    // The box set's FOLDER_ID (Edit, ConvertFolder, and after a write), else -1.
    int folderId() const { return m_folderId; }
    int sourceDvdId() const { return m_dvdId; }
    // The purchase part is not offered (a folder of My Wishlist being converted).
    bool purchaseHidden() const { return m_purchaseHidden; }

    DvdBuffer& values() { return m_values; }
    const DvdBuffer& values() const { return m_values; }

    // Calls `read` with the stored image slots the dialog starts from: the box set's (Edit) or the
    // DVD's (ConvertDvd); false otherwise.
    bool readImages(const std::function<void(const ItemImages&)>& read);
    void setImageWriter(ImageWriter* writer) { m_imageWriter = writer; }
    // Images/ of a collection that keeps its images as files: a converted DVD's files are queued
    // for removal from there (imageFilesToDelete()).
    void setImageStore(const ImageStore* store) { m_imageStore = store; }

    std::optional<DvdBuffer::Problem> validate();
    static QString emptyTitleText() { return QStringLiteral("You must enter the title of this boxset."); }
    // Writes the box set (see the modes); `parentId` is the container of a new box set. False after
    // the user was told why nothing was changed.
    bool write(int parentId);
    static QString writeFailedText(const QString& engineText);
    // After a DVD conversion: the DVD's image files to remove at the next save.
    const QStringList& imageFilesToDelete() const { return m_imageFiles; }

    static const QStringList& boxSetLists();   // Edition, Case, Country, Region, Store, Purchase Type

private:
    void fillRow(FolderRow& row);
    void writePurchase(RowJournal& journal, int folderId);
    void writeCustom(RowJournal& journal, int folderId);
    void loadDirect(const char* list, const QString& value, const Confirm& confirm);
    bool underWishlist(int folderId);
    void commitNewEntries();

    CollectionData& m_data;
    UiServices& m_ui;
    PickListStore* m_store;
    QDate m_today;
    DvdBuffer m_values;
    Mode m_mode = Mode::New;
    int m_folderId = -1;
    int m_dvdId = -1;
    bool m_purchaseHidden = false;
    QStringList m_imageFiles;
    ImageWriter* m_imageWriter = nullptr;
    const ImageStore* m_imageStore = nullptr;
};

} // namespace shelfwise
