// DvdBuffer: everything the DVD dialog shows and edits -- the DVD row's values, the pick-list
// controls' models, the web links, review, prices, purchase and custom texts, and the discs -- and
// the loading from and writing to the collection tables. The dialog only binds widgets to it.
//
// Modes: New (an empty DVD under a container), Edit (the DVD with `dvdId`), Copy (loaded like Edit,
// written as a new DVD beside the source; the source is never changed).
//
// Sound forms chosen here:
//   - Discs are loaded sorted by (DISC_NUMBER, table order) into consecutive slots, so gaps and
//     duplicate numbers never hide a disc. A DVD with more than 20 disc rows opens read-only with
//     readOnlyReason(), instead of dropping the discs past the 20th when it is written.
//   - write() inserts the new rows first and deletes the replaced ones after, every step recorded
//     in a RowJournal. When the engine raises an error anywhere in between, every step is undone,
//     the error is shown, and the collection holds the DVD exactly as before (false is returned,
//     so the dialog stays open).
//   - A kept disc's custom-data row moves with the disc to its new DISC_ID; the custom rows of
//     removed discs, their cast and crew and the disc rows themselves are deleted. A copy never
//     moves or deletes a row of its source.
//   - Text limits count encoded bytes (TextCodec); limitOf() gives each limited field's size.
//   - The image slots are written by an ImageWriter (the dialog's images page) as part of the DVD
//     row's own write, so they share its undo: when any later step fails, the row goes back and
//     the writer is told (finish(false)) to drop the files it wrote. A copy takes the source's
//     embedded image data along; image files are the writer's (a copy gets files of its own).
#pragma once

#include "collection/CollectionSettings.h"
#include "collection/Money.h"
#include "collection/picklists/PickListModel.h"
#include "editing/dvd/DiscBuffer.h"
#include "editing/dvd/WebLinkList.h"
#include "program/UiServices.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelfwise {

class CollectionData;
class DvdRow;
class PickListStore;
class RowJournal;
}

namespace tome {
class Table;
}

namespace shelfwise {

enum class DvdEditMode { New, Edit, Copy };

// The program options the dialog follows.
struct DvdEditOptions {
    bool reorder = false;
    bool reorderAlways = true;   // false: ask before changing the title
    QString defaultFormat = QStringLiteral("PAL");
    QDate today = QDate::currentDate();
};

class DvdBuffer {
public:
    static constexpr int kMaxDiscs = 20;

    enum class Page { General, Discs, Images, Additional, Purchase, Custom };
    // A field whose text is limited, and the limits in encoded bytes.
    enum class Limited { Title, Barcode, ReleaseDate, Imdb, DiscName, DiscYear, DiscRuntime };
    static int limitOf(Limited field);
    static bool fits(Limited field, const QString& text);

    // Why OK cannot go on: the message, its kind, and the page and field to show.
    struct Problem {
        Page page;
        QString field;   // "title", "rrpRate", "purchaseRate", "imdb"
        MessageKind kind;
        QString text;
    };

    struct PriceField {
        double amount = 0.0;
        int currency = -1;
        double rate = 1.0;
    };
    struct Purchase {
        bool save = false;
        PriceField price;
        std::array<bool, 3> dateSet{};           // ordered, shipped, received
        std::array<std::int32_t, 3> dates{};     // engine day numbers
        bool outOfPrint = false;
        QString notes;
    };

    DvdBuffer(CollectionData& data, UiServices& ui, PickListStore* store, DvdEditOptions options = {});
    ~DvdBuffer();
    DvdBuffer(const DvdBuffer&) = delete;
    DvdBuffer& operator=(const DvdBuffer&) = delete;

    // Fills the buffer for a new DVD.
    void startNew();
    // Loads the DVD `dvdId` for Edit or Copy; false when there is no such DVD. Values not in their
    // pick lists are asked about through `prompt`.
    bool load(int dvdId, DvdEditMode mode, const MissingValuePrompt& prompt);

    DvdEditMode mode() const { return m_mode; }
    int dvdId() const { return m_dvdId; }
    bool readOnly() const { return m_readOnlyReason.has_value(); }
    const std::optional<QString>& readOnlyReason() const { return m_readOnlyReason; }
    const CollectionSettings& settings() const { return m_settings; }

    // --- Pick lists: the models the combos and check-lists show, by list name ---
    PickListModel& list(const QString& listName);
    static const QStringList& comboLists();      // Edition, Rating, Case, Country, Distributor, Store, Purchase Type, Layers
    static const QStringList& checkLists();      // Genre, Studio, Region, Audio, Subtitles, Aspect Ratio, Standard Features
    static const QStringList& discFormats();     // PAL, NTSC, CD Audio, DVD Audio

    // --- Discs ---
    int discCount() const { return static_cast<int>(m_discs.size()); }
    int currentDisc() const { return m_current; }
    DiscBuffer& disc(int position) { return m_discs.at(static_cast<std::size_t>(position)); }
    const DiscBuffer& disc(int position) const { return m_discs.at(static_cast<std::size_t>(position)); }
    bool canAddDisc() const { return !readOnly() && discCount() < kMaxDiscs; }
    bool canCopyDisc() const { return canAddDisc(); }
    bool canDeleteDisc() const { return !readOnly() && discCount() > 1; }
    void switchDisc(int position);
    // Adds a disc with the defaults of its position; the current disc stays.
    bool addDisc();
    // Adds a copy of the current disc (same name, ticks, cast and crew) and makes it current.
    bool copyDisc();
    // Removes the current disc; the next one (or the previous, for the last) becomes current.
    bool deleteCurrentDisc();
    // Makes the DVD hold `count` discs (1 to kMaxDiscs): discs with the defaults of their position
    // are added, or the discs past `count` are dropped (the current disc moves back to the last one
    // left when it was among them). False, with nothing changed, for a count outside that range or a
    // read-only DVD.
    bool setDiscCount(int count);
    static QString deleteDiscQuestion(int position);

    // --- Prices ---
    const std::vector<Currency>& currencies() const { return m_currencies; }
    // The current rate of a currency (1 when the rate cannot be read); nothing when the currency is
    // not in the collection (missingCurrencyText()).
    std::optional<double> currentRate(int currencyId) const;
    static QString missingCurrencyText();
    // A stored price as the dialog shows it: the stored currency when it still exists, else the
    // local one; the stored rate unless it is 0 or the local currency's, else the current rate.
    PriceField priceFrom(bool nullCurrency, int currency, double rate, double amount) const;

    // Engine day numbers (0001-01-01 is day 1) and dates.
    static std::int32_t dayOf(const QDate& date);
    static QDate dateOf(std::int32_t day);

    // --- Review: the slider runs 0..20 in half points ---
    static QString reviewLabel(int slider);

    // --- Images ---
    // Writes the image slots into the DVD row while write() sets its values (new, edited or copy),
    // and hears whether the whole write went through.
    class ImageWriter {
    public:
        virtual ~ImageWriter() = default;
        // Sets the slots in `row`; throws (with the text to show) when a picture cannot be written.
        virtual void writeImages(DvdRow& row) = 0;
        // After write(): true when everything was written, false when it was undone.
        virtual void finishImages(bool written) = 0;
    };
    void setImageWriter(ImageWriter* writer) { m_imageWriter = writer; }
    // Calls `read` with the stored row of the loaded DVD (Edit and Copy; false for a new DVD or a
    // DVD no longer there). The DVD table's filter and current row stay as they were.
    bool readStoredRow(const std::function<void(const DvdRow&)>& read);

    // --- OK ---
    std::optional<Problem> validate() const;
    // The title with a leading article moved to the end ("The Matrix" -> "Matrix, The").
    static QString articleMoved(const QString& title);
    // The title to store under the options (asks when the options say so).
    QString titleToStore();
    // Writes the DVD with its discs, purchase and custom rows (see above); `parentId` is the
    // container of a new DVD or copy. False (after telling the user) when nothing was changed.
    bool write(int parentId);
    static QString writeFailedText(const QString& engineText);
    static QString readOnlyText(int discRows);

    // --- The values ---
    QString title;
    int glyph = 0;
    QString sortName;
    QString generalNotes;
    QString barcode;
    QString releaseDate;
    WebLinkList links;
    QString imdb = QStringLiteral("0");
    QString additionalNotes;
    QString easterEggs;
    QString awards;
    bool reviewed = false;
    int reviewSlider = 0;
    PriceField rrp;
    Purchase purchase;
    std::array<QString, 5> custom;

private:
    void fillLists();
    void loadDvdRow(const DvdRow& row, const MissingValuePrompt& prompt);
    void loadPrices(tome::Table& dvd);
    void loadDiscs(const MissingValuePrompt& prompt);
    void loadDiscPeople(DiscBuffer& disc);
    void loadPurchase(const MissingValuePrompt& prompt);
    void loadCustom();
    std::int32_t today() const;

    void writeDvdRow(DvdRow& row, const QString& storedTitle, int discs, std::optional<int> folder);
    void writeDiscs(RowJournal& journal, int dvdId, const std::vector<int>& oldDiscs);
    void writePurchase(RowJournal& journal, int dvdId);
    void writeCustom(RowJournal& journal, int dvdId);
    void deleteOldDiscs(RowJournal& journal, const std::vector<int>& oldDiscs, const std::vector<int>& movedCustom);
    std::array<DiscBuffer::Stored, DiscBuffer::kLists> storedLists(const DiscBuffer& disc);
    void commitNewEntries();

    CollectionData& m_data;
    UiServices& m_ui;
    PickListStore* m_store;
    DvdEditOptions m_options;
    CollectionSettings m_settings;
    std::vector<Currency> m_currencies;
    std::map<QString, std::unique_ptr<PickListModel>> m_lists;
    std::vector<DiscBuffer> m_discs;
    int m_current = 0;
    DvdEditMode m_mode = DvdEditMode::New;
    int m_dvdId = -1;
    std::optional<QString> m_readOnlyReason;
    std::vector<int> m_movedCustom;
    // A copy's embedded images (IMAGE_1..4 data), written to the new row.
    std::array<std::string, 4> m_copiedImages;
    ImageWriter* m_imageWriter = nullptr;
};

} // namespace shelfwise
