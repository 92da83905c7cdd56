// HtmlSiteWriter: writes the static web site of the collection, the wish list or both into a
// folder -- an index page or a frame set, the menu, one page per DVD and per box set, thumbnails
// and the chosen style sheet -- from the template files of the HTemplate folder. No widget: the
// wizard pages and `shelfwise-cli export html` drive it and show what it says.
//
// A run has two steps. prepare() reads every template and style sheet the site needs and builds the
// item index; a missing or unreadable file stops it with a message naming the file, before
// anything is written. write() writes the pages:
//
//   - Each file goes to a hidden temporary file beside its target and is renamed over it, so a page
//     is never left half written (and not synced: the site is written again in a moment, and a
//     flush per page would make the export crawl). The first file that cannot be written stops the export
//     with a message naming it; the result is then Failed, never Done.
//   - The cancel check is asked before each item page; a cancel keeps the files already written.
//   - Without frames every page carries the whole menu, its own entry selected. The site grows
//     with the square of the collection, so estimatedBytes() tells the caller how large it will
//     be before anything is written, and suggestsFrames() whether to offer frames instead.
//   - Thumbnails: the pictures are read on this thread (the cursors' thread) and decoded at the
//     thumbnail's size and encoded as JPEG on worker threads (QtConcurrent), a batch of items
//     ahead of the pages being written.
//
// The collection is only read, through cursors of its own: the program's cursors keep their rows
// and filters.
#pragma once

#include "exchange/HtmlExportOptions.h"
#include "exchange/HtmlItemIndex.h"
#include "exchange/HtmlTemplate.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace shelfwise {

class CollectionData;

class HtmlSiteWriter {
public:
    // Called after each item page with the items done and the number of items.
    using Progress = std::function<void(int done, int total)>;
    // True when the user asked to stop; asked before each item page.
    using CancelCheck = std::function<bool()>;
    // Writes `bytes` to `path`; the reason when it could not.
    using FileWriter = std::function<std::optional<QString>(const QString& path, const QByteArray& bytes)>;

    enum class Outcome { Done, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::Done;
        QString message{}; // why it failed
        int itemsWritten = 0;
    };

    // Thumbnails are this many pixels high, saved as JPEG with this quality.
    static constexpr int kThumbnailHeight = 150;
    static constexpr int kThumbnailQuality = 100;

    HtmlSiteWriter(CollectionData& data, HtmlExportOptions options);
    ~HtmlSiteWriter();
    HtmlSiteWriter(const HtmlSiteWriter&) = delete;
    HtmlSiteWriter& operator=(const HtmlSiteWriter&) = delete;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setCancelCheck(CancelCheck cancel) { m_cancel = std::move(cancel); }
    void setFileWriter(FileWriter writer)
    {
        m_writeFile = std::move(writer);
        m_customWriter = true;
    }

    // Reads the templates and builds the index; the message when a file is missing or unreadable.
    std::optional<QString> prepare();
    const HtmlItemIndex& index() const { return m_index; }
    int itemCount() const { return int(m_index.items().size()); }
    // About how many bytes the pages will take (after prepare()).
    qint64 estimatedBytes() const;
    bool suggestsFrames() const { return !m_options.frames && estimatedBytes() > m_options.largeSiteBytes; }

    // Writes the site (after a successful prepare()).
    Result write();
    // prepare() and write().
    Result run();

    // The texts shown to the user.
    static QString missingFileText(const QString& path);
    static QString unreadableFileText(const QString& path, const QString& reason);
    static QString writeErrorText(const QString& path, const QString& reason);
    static QString noFolderText(const QString& path);
    static QString largeSiteQuestion(qint64 bytes);

    // The default file writer: a temporary file beside `path` (an unnamed one where the file system
    // has them) that takes the name `path` once it is complete; the system's reason when a step
    // fails (the temporary file then removed).
    static std::optional<QString> saveFile(const QString& path, const QByteArray& bytes);

private:
    struct Templates;
    struct Pending;

    QString outPath(const QString& name) const;
    bool writeOut(const QByteArray& name, const QByteArray& bytes, Result& result);
    bool writeFrameFiles(Result& result);
    // Appends the record of a page to its argument.
    using RecordWriter = std::function<void(QByteArray& out)>;
    void appendNoFramesPage(QByteArray& out, int selected, const RecordWriter& record) const;
    QByteArray framesMenu(bool wishlist) const;
    bool writeItems(Result& result);

    CollectionData& m_data;
    HtmlExportOptions m_options;
    Progress m_progress;
    CancelCheck m_cancel;
    FileWriter m_writeFile = &HtmlSiteWriter::saveFile;
    bool m_customWriter = false;
    int m_folder = -1; // the output folder while write() runs
    std::unique_ptr<Templates> m_templates;
    HtmlItemIndex m_index;
    // Without frames: the option lines of the menu, joined, and where each item's line starts.
    QByteArray m_menuLines;
    std::vector<qsizetype> m_lineStart;
    std::vector<qsizetype> m_valueEnd; // where the closing quote of each line's value ends
    QByteArray m_name;
    QByteArray m_date;
    bool m_prepared = false;
};

} // namespace shelfwise
