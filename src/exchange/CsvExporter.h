// CsvExporter: writes the DVDs of a collection to a delimited text file, one line per DVD, with a
// header line and a fixed column layout in which every disc has its own aligned block of columns.
//
// Rows: every DVD of My Collection and My Wishlist (or only one of them, `include`), except the DVDs
// below a locked folder while locked folders are hidden. Box sets are no rows; the DVDs in them are.
// Columns: the ticked fields in layout order; the disc fields repeat once per disc block, D blocks,
// D being the largest disc count of the exported DVDs. Data lines are sorted by their first cell
// (ignoring case, then by case, the first-read first among equals); the header stays first.
//
// Sound forms chosen here:
//   - A DVD's disc count is its DISC_NUMBER when that lies within 0..20 and the number of its disc
//     rows otherwise, so one damaged DISC_NUMBER (say 5000) cannot add thousands of empty columns to
//     every line. The "Number of Discs" column still shows the stored value.
//   - The whole file is built in memory and written through a save-to-temporary-then-rename file; a
//     failure leaves any older file at the target untouched.
//   - The collection's shared cursors are not moved: the walk opens cursors of its own.
#pragma once

#include "exchange/CsvExportFields.h"
#include "exchange/CsvWriter.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

namespace shelfwise {

class CollectionData;

struct CsvExportOptions {
    enum class Include { Collection, Wishlist, Both };

    CsvFieldSet fields{};
    QChar delimiter = u',';
    Include include = Include::Both;
    bool showLockedFolders = false;
    bool protectFormulas = false;
    QLocale locale = QLocale::system();
};

class CsvExporter {
public:
    enum class Phase { Reading, Building, Writing };
    // Called now and then: the phase, the items done and their total.
    using Progress = std::function<void(Phase, int done, int total)>;

    static constexpr int kMaxStoredDiscs = 20;

    explicit CsvExporter(CollectionData& data) : m_data(data) {}

    // The header record and the sorted data records.
    std::vector<CsvRecord> records(const CsvExportOptions& options, const Progress& progress = {});
    // Builds and writes the file; false with the system's reason in `error`.
    bool write(const QString& path, const CsvExportOptions& options, QString& error, const Progress& progress = {});

    // "Cannot Create file " followed by the path.
    static QString cannotCreateText(const QString& path);

private:
    CollectionData& m_data;
};

} // namespace shelfwise
