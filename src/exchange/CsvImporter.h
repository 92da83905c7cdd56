// CsvImporter: creates DVDs (one disc each) and box sets from the rows of a delimited text file whose
// columns are assigned to targets (CsvImportTargets), with their cast and crew, purchase, loan,
// custom values and images.
//
// One row makes one item: a box set when "Box Set?" is Y/YES, else a DVD; a row whose title is
// empty is skipped. Items go to the destination -- My Collection, a folder, a new folder made
// first, or My Wishlist -- unless "Wishlist?" (Y, YES, WISHLIST) sends them to My Wishlist.
//
// Sound forms chosen here:
//   - Whether an item is on the wish list follows from where it ends up: the wish-list root (and any
//     folder below it) stores -1 as its root and its items get no purchase and no loan row. A box
//     set placed in a root gets LEVEL 1.
//   - A value that does not convert (a price, a date, the review, a region, the layers, the format,
//     a loan, an image) is stored as the import's rules say (cleared, left out or skipped) and also
//     listed in the warning log with its row, column and raw text.
//   - Image paths are taken relative to the file's folder; only regular files that decode as
//     pictures within the decoder's limits are taken; anything else leaves the slot empty and is
//     logged.
//   - List items and the two parts of a cast or crew entry are trimmed, so "Action, Drama" with the
//     delimiter "," gives Action|Drama, and a file the export wrote imports back as it was.
//   - An item whose title the collection already holds (a DVD or box set, ignoring case) is added,
//     skipped, or asked about with Yes, Yes to All, No and No to All (IfExists).
//   - The shared cursors show their whole tables while the import writes (CursorScope).
//   - The import is all or nothing: one database batch written out at the end.
#pragma once

#include "exchange/CsvImportTargets.h"
#include "exchange/CsvReader.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace shelfwise {

class CollectionData;
class UiServices;

struct CsvImportOptions {
    enum class Destination { MyCollection, Folder, NewFolder, Wishlist };
    enum class IfExists { Add, Skip, Ask };

    std::vector<CsvTarget> targets{};   // per column; a column past the end is not imported
    std::vector<bool> included{};       // per column; a column past the end is not included
    QString multiValueDelimiter = QStringLiteral("%");
    QString lineBreakDelimiter = QStringLiteral("~");
    QString castCrewDelimiter = QStringLiteral("^");
    bool nameFirst = true;
    Destination destination = Destination::MyCollection;
    int folderId = 0;            // Destination::Folder
    QString newFolderName{};     // Destination::NewFolder
    IfExists ifExists = IfExists::Add;
    bool reorder = false;        // rewrite leading articles ("The X" -> "X, The")
    bool reorderAlways = true;   // false: ask first
    QString fileFolder{};        // image paths are relative to it
    QString imagesDir{};         // the Images folder (collections that keep images as files)
    QStringList regions{};       // the pick list "Region"
    QLocale locale = QLocale::system();
};

struct CsvImportWarning {
    int line = 0;      // the line of the file, from 1
    int column = 0;    // from 1
    QString target;    // its label
    QString raw;
    QString reason;

    QString text() const;
};

struct CsvImportedItem {
    bool boxSet = false;
    int id = 0;
    int container = 0;   // FOLDER_ID of a DVD, PARENT_ID of a box set
    QString title;
    QString sortName;
};

struct CsvImportResult {
    int dvds = 0;
    int boxSets = 0;
    int skippedExisting = 0;
    int newFolderId = 0;                    // the folder made for Destination::NewFolder, else 0
    std::vector<CsvImportedItem> items{};
    std::vector<CsvImportWarning> warnings{};
    QStringList addedImageFiles{};          // files written to Images/ (dropped when changes are discarded)

    // "The items were imported successfully." or "The items were imported with N warnings."
    QString summary() const;
    QString warningLog() const;
};

class CsvImporter {
public:
    // Called after each row: rows done and their total.
    using Progress = std::function<void(int done, int total)>;

    CsvImporter(CollectionData& data, UiServices& ui) : m_data(data), m_ui(ui) {}

    // Imports every row of `table`, all or nothing: the import is one database batch, and an engine
    // error (raised to the caller) drops it, so the collection holds none of the rows.
    CsvImportResult run(const CsvTable& table, const CsvImportOptions& options, const Progress& progress = {});

    // The title with a leading "A " or "The " moved to its end; the title itself when none.
    static QString reorderedTitle(const QString& title);
    static QString reorderQuestion(const QString& from, const QString& to);
    static QString existsQuestion(const QString& title);
    // The layers text of a cell, or nothing.
    static std::optional<QString> layersOf(const QString& cell);

private:
    CollectionData& m_data;
    UiServices& m_ui;
};

} // namespace shelfwise
