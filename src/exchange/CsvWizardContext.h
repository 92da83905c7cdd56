// CsvWizardContext: what the CSV pages of the Import and Export wizard need from the program, handed
// in by the main window; and the state the pages of one action share.
#pragma once

#include "exchange/CsvExporter.h"
#include "exchange/CsvImportSettings.h"
#include "exchange/CsvImporter.h"
#include "exchange/CsvReader.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace shelfwise {

class CollectionData;
class UiServices;

struct CsvWizardContext {
    CollectionData& data;
    UiServices& ui;
    QString uiIniPath{};
    QString documentsFolder{};
    QString imagesDir{};
    // "Currently selected folder": the focused node's folder (0 My Collection, -1 My Wishlist).
    int selectedFolder = 0;
    QStringList regions{};
    bool reorder = false;
    bool reorderAlways = true;
    bool showLockedFolders = false;
    QLocale locale = QLocale::system();
};

struct CsvImportSession {
    QString file{};
    QChar delimiter = u',';
    CsvTable table{};
    bool freshTable = false;        // read again: the grid starts over
    CsvImportSettings settings{};   // as read from ui.ini when the wizard opened
    CsvImportOptions options{};     // filled by the pages
    bool remember = false;
    QStringList labels{};           // the grid's row-2 labels, for ColumnHeaders
    std::optional<CsvImportResult> result{};
};

struct CsvExportSession {
    CsvExportOptions options{};
    QString file{};
    bool written = false;
};

} // namespace shelfwise
