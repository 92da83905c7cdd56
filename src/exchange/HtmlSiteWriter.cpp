#include "exchange/HtmlSiteWriter.h"

#include "exchange/HtmlRecords.h"
#include "exchange/HtmlTags.h"
#include "exchange/HtmlText.h"

#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "images/ImageDecoder.h"
#include "images/ImageStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace shelfwise {

using namespace HtmlTags;

struct HtmlSiteWriter::Templates {
    HtmlTemplate dvd, disc, box;
    HtmlTemplate nfMenu, nfIndex;
    HtmlTemplate fMenu, fFrameset, fHeader, fDataDefault;
    QByteArray mainCss, iefixCss;
};

// The thumbnails of one item page still being made: the item's own and, for a box set, those of
// the DVDs it holds.
struct HtmlSiteWriter::Pending {
    struct Job {
        int owner = 0; // 0: the item itself; k: the k-th DVD of a box set, from 1
        int slot = 0;
        QString fileName{};
        QFuture<QByteArray> jpeg{};
    };
    std::vector<Job> jobs{};

    void wait()
    {
        for (Job& job : jobs)
            job.jpeg.waitForFinished();
    }
};

namespace {

// Decodes a picture at thumbnail size and encodes it as JPEG; empty when it does not decode. Runs
// on a worker thread: it touches no cursor.
QByteArray thumbnail(const QByteArray& bytes, const QString& path)
{
    const ImageDecoder::Result decoded =
        bytes.isEmpty() ? ImageDecoder::decodeFileToHeight(path, HtmlSiteWriter::kThumbnailHeight)
                        : ImageDecoder::decodeToHeight(bytes, HtmlSiteWriter::kThumbnailHeight);
    if (!decoded.ok())
        return {};
    return ImageDecoder::encodeJpeg(decoded.image, HtmlSiteWriter::kThumbnailQuality);
}

QString pageName(const HtmlItem& item)
{
    return (item.box ? QStringLiteral("box_%1.html") : QStringLiteral("dvd_%1.html")).arg(item.id);
}

// The same as file name bytes.
QByteArray pageFileName(const HtmlItem& item)
{
    QByteArray name(item.box ? "box_" : "dvd_");
    name += QByteArray::number(item.id);
    name += ".html";
    return name;
}

QString itemText(const HtmlItem& item)
{
    return HtmlText::escape(item.name) + (item.box ? QStringLiteral(" [Box Set]") : QString());
}

} // namespace

HtmlSiteWriter::HtmlSiteWriter(CollectionData& data, HtmlExportOptions options)
    : m_data(data), m_options(std::move(options)), m_templates(std::make_unique<Templates>())
{
}

HtmlSiteWriter::~HtmlSiteWriter() = default;

QString HtmlSiteWriter::missingFileText(const QString& path)
{
    return QStringLiteral("The template file \"%1\" is missing, so nothing was exported.").arg(QDir::toNativeSeparators(path));
}

QString HtmlSiteWriter::unreadableFileText(const QString& path, const QString& reason)
{
    return QStringLiteral("The template file \"%1\" could not be read: %2").arg(QDir::toNativeSeparators(path), reason);
}

QString HtmlSiteWriter::writeErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Could not write \"%1\": %2\r\nThe export was stopped; the site in that folder is incomplete.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString HtmlSiteWriter::noFolderText(const QString& path)
{
    return QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(path));
}

QString HtmlSiteWriter::largeSiteQuestion(qint64 bytes)
{
    return QStringLiteral("Without frames every page carries the whole menu, so this site would take about %1 "
                          "on disk. With frames the menu is written once.\r\n\r\nUse frames for this export?")
        .arg(QLocale().formattedDataSize(bytes));
}

namespace {

QString errorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes all of `bytes` to `fd`; the errno of a failure, else 0.
int writeAll(int fd, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        left -= n;
    }
    return 0;
}

// A hidden temporary name beside the target, not used yet when it is made.
QByteArray temporaryName(const QByteArray& fileName)
{
    static std::atomic<unsigned> counter{0};
    return "." + fileName + '.' + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter.fetch_add(1)) +
           ".part";
}

// Gives the unnamed file open as `fd` the name `name` in `folder`; linkat()'s result and errno. The
// file is named through its descriptor where the system lets this process do that, else through
// its /proc path (`self`).
int linkUnnamed(int fd, const char* self, int folder, const char* name)
{
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM && errno != EINVAL)
            return -1;
        byDescriptor.store(false, std::memory_order_relaxed);
    }
    return ::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW);
}

// saveFile() for `fileName` in the folder open as `folder`.
std::optional<QString> saveAt(int folder, const QByteArray& fileName, QByteArrayView bytes)
{
    // The page goes to a temporary file beside the target, which takes the target's name once all of
    // it is written and closed: the page is there whole or not at all. No fsync: a site is written
    // again in a moment, and syncing every page would cost a disk flush per page.
    const char* target = fileName.constData();

    // First an unnamed file, linked under the target's name when it is complete: one directory
    // entry made instead of a temporary one made and renamed. Where the file system has no
    // unnamed files the named temporary file below does the same.
    if (const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); fd >= 0) {
        if (const int error = writeAll(fd, bytes)) {
            ::close(fd);
            return errorText(error);
        }
        char self[32];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
        if (linkUnnamed(fd, self, folder, target) == 0) {
            if (::close(fd) != 0) {
                const int error = errno;
                ::unlinkat(folder, target, 0);
                return errorText(error);
            }
            return std::nullopt;
        }
        // The target exists (a page of an earlier export): linked under a temporary name and
        // renamed over it.
        if (errno == EEXIST) {
            QByteArray temporary;
            int linked = -1;
            for (int attempt = 0; linked != 0 && attempt <= 100; ++attempt) {
                temporary = temporaryName(fileName);
                linked = linkUnnamed(fd, self, folder, temporary.constData());
                if (linked != 0 && errno != EEXIST)
                    break;
            }
            const int linkError = errno;
            const int closed = ::close(fd);
            const int closeError = errno;
            if (linked != 0)
                return errorText(linkError);
            if (closed != 0 || ::renameat(folder, temporary.constData(), folder, target) != 0) {
                const int error = closed != 0 ? closeError : errno;
                ::unlinkat(folder, temporary.constData(), 0);
                return errorText(error);
            }
            return std::nullopt;
        }
        ::close(fd);
    }

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = temporaryName(fileName);
        fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            return errorText(errno);
    }
    auto failed = [folder, &temporary](int error) {
        ::unlinkat(folder, temporary.constData(), 0);
        return errorText(error);
    };
    if (const int error = writeAll(fd, bytes)) {
        ::close(fd);
        return failed(error);
    }
    if (::close(fd) != 0)
        return failed(errno);
    if (::renameat(folder, temporary.constData(), folder, target) != 0)
        return failed(errno);
    return std::nullopt;
}

// A folder open for the *at() calls; -1 when it could not be opened.
int openFolder(const QByteArray& path) { return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

} // namespace

std::optional<QString> HtmlSiteWriter::saveFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray targetName = QFile::encodeName(path);
    const qsizetype slash = targetName.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : targetName.left(slash);
    const int fd = openFolder(folder);
    if (fd < 0)
        return errorText(errno);
    std::optional<QString> error = saveAt(fd, targetName.mid(slash + 1), bytes);
    ::close(fd);
    return error;
}

std::optional<QString> HtmlSiteWriter::prepare()
{
    m_prepared = false;
    if (!QFileInfo(m_options.outputDir).isDir())
        return noFolderText(m_options.outputDir);

    const QString style = HtmlExportOptions::styleCode(m_options.style);
    QStringList names = {QStringLiteral("dvd.htp"), QStringLiteral("disc.htp"), QStringLiteral("boxset.htp"),
                         QStringLiteral("style_%1_main.css").arg(style), QStringLiteral("style_%1_iefix.css").arg(style)};
    if (m_options.frames)
        names << QStringLiteral("f_menu.htp") << QStringLiteral("f_frameset.htp") << QStringLiteral("f_header.htp")
              << QStringLiteral("f_data_default.htp");
    else
        names << QStringLiteral("nf_menu.htp") << QStringLiteral("nf_index.htp");

    // Every file is looked for before any is read, so the message names the first one missing.
    const QDir dir(m_options.templatesDir);
    for (const QString& name : names)
        if (!QFileInfo(dir.filePath(name)).isFile())
            return missingFileText(dir.filePath(name));
    QHash<QString, QByteArray> bytes;
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return unreadableFileText(file.fileName(), file.errorString());
        bytes.insert(name, file.readAll());
    }

    Templates& t = *m_templates;
    auto make = [&bytes](const char* name, const QStringList& tags) {
        return HtmlTemplate(QString::fromUtf8(bytes.value(QLatin1String(name))), tags);
    };
    t.dvd = make("dvd.htp", dvdTags());
    t.disc = make("disc.htp", discTags());
    t.box = make("boxset.htp", boxTags());
    t.mainCss = bytes.value(names.at(3));
    t.iefixCss = bytes.value(names.at(4));
    if (m_options.frames) {
        t.fMenu = make("f_menu.htp", siteTags());
        t.fFrameset = make("f_frameset.htp", siteTags());
        t.fHeader = make("f_header.htp", siteTags());
        t.fDataDefault = make("f_data_default.htp", siteTags());
    } else {
        t.nfMenu = make("nf_menu.htp", siteTags());
        t.nfIndex = make("nf_index.htp", siteTags());
    }

    try {
        m_index = HtmlItemIndex::read(m_data, m_options.include, m_options.showLockedFolders);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    m_name = HtmlText::escape(m_options.title).toUtf8();
    m_date = HtmlText::escape(m_options.date).toUtf8();

    // The menu's option lines, once; each page selects its own line as it is written.
    m_menuLines.clear();
    m_lineStart.clear();
    m_valueEnd.clear();
    if (!m_options.frames) {
        for (const HtmlItem& item : m_index.items()) {
            if (!m_lineStart.empty())
                m_menuLines += "\n";
            m_lineStart.push_back(m_menuLines.size());
            m_menuLines += QStringLiteral("<option value=\"%1\"").arg(pageName(item)).toUtf8();
            m_valueEnd.push_back(m_menuLines.size());
            m_menuLines += (QLatin1Char('>') + itemText(item) + QLatin1String("</option>")).toUtf8();
        }
    }
    m_prepared = true;
    return std::nullopt;
}

qint64 HtmlSiteWriter::estimatedBytes() const
{
    const Templates& t = *m_templates;
    const qint64 items = itemCount();
    // A record: its templates and a few hundred bytes of values.
    const qint64 record = t.dvd.literalSize() + t.disc.literalSize() + 600;
    if (m_options.frames)
        return items * (t.fDataDefault.literalSize() + record + 60) + 2 * items * 90;
    const qint64 page = t.nfIndex.literalSize() + t.nfMenu.literalSize() + m_menuLines.size() + m_name.size();
    return (items + 1) * page + items * record;
}

QString HtmlSiteWriter::outPath(const QString& name) const { return QDir(m_options.outputDir).filePath(name); }

bool HtmlSiteWriter::writeOut(const QByteArray& name, const QByteArray& bytes, Result& result)
{
    // The default writer works in the output folder opened once; a writer set by the caller gets paths.
    const std::optional<QString> error = !m_customWriter && m_folder >= 0
                                             ? saveAt(m_folder, name, bytes)
                                             : m_writeFile(outPath(QString::fromUtf8(name)), bytes);
    if (error) {
        result.outcome = Outcome::Failed;
        result.message = writeErrorText(outPath(QString::fromUtf8(name)), *error);
        return false;
    }
    return true;
}

void HtmlSiteWriter::appendNoFramesPage(QByteArray& out, int selected, const RecordWriter& record) const
{
    const Templates& t = *m_templates;
    out.reserve(out.size() + t.nfIndex.literalSize() + t.nfMenu.literalSize() + m_menuLines.size() + 4096);
    t.nfIndex.appendFilledWith(out, [&](QByteArray& o, int tag) {
        switch (tag) {
        case CollectionName: o += m_name; break;
        case CollectionDate: o += m_date; break;
        case Record:
            if (record)
                record(o);
            break;
        case NoFrameMenu:
            t.nfMenu.appendFilledWith(o, [&](QByteArray& m, int menuTag) {
                if (menuTag != ListItems)
                    return;
                if (selected < 0) {
                    m += m_menuLines;
                    return;
                }
                const qsizetype at = m_valueEnd[std::size_t(selected)];
                m += QByteArrayView(m_menuLines).first(at);
                m += " selected=\"selected\"";
                m += QByteArrayView(m_menuLines).sliced(at);
            });
            break;
        default: break;
        }
    });
}

QByteArray HtmlSiteWriter::framesMenu(bool wishlist) const
{
    QByteArray rows;
    const std::vector<HtmlItem>& items = m_index.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const HtmlItem& item = items[i];
        if (item.wishlist != wishlist)
            continue;
        // Rows alternate by their place in the whole index.
        rows += "<tr><td class=\"";
        rows += i % 2 == 1 ? "lite" : "dark";
        rows += "\"><a href=\"";
        rows += pageFileName(item);
        rows += "\" target=\"data\">";
        HtmlText::appendEscaped(rows, item.name.toUtf8());
        if (item.box)
            rows += " [Box Set]";
        rows += "</a></td></tr>\n";
    }
    QByteArray links;
    if (m_options.include == HtmlExportOptions::Include::Both)
        links = "[ <a href=\"menu.html\">Collection</a> ] [ <a href=\"wishlistmenu.html\">Wishlist</a> ]";
    std::vector<QByteArray> values(SiteTagCount);
    values[ListItems] = rows;
    values[MenuLinks] = links;
    values[CollectionName] = m_name;
    values[CollectionDate] = m_date;
    return m_templates->fMenu.fill(values);
}

bool HtmlSiteWriter::writeFrameFiles(Result& result)
{
    using Include = HtmlExportOptions::Include;
    const Templates& t = *m_templates;
    if (m_options.include != Include::Wishlist && !writeOut("menu.html", framesMenu(false), result))
        return false;
    if (m_options.include != Include::Collection &&
        !writeOut(m_options.include == Include::Both ? "wishlistmenu.html" : "menu.html",
                  framesMenu(true), result))
        return false;
    std::vector<QByteArray> values(SiteTagCount);
    values[CollectionName] = m_name;
    values[CollectionDate] = m_date;
    values[DvdCount] = QByteArray::number(m_index.dvdCount());
    values[BoxCount] = QByteArray::number(m_index.boxCount());
    return writeOut("index.html", t.fFrameset.fill(values), result) &&
           writeOut("header.html", t.fHeader.fill(values), result) &&
           writeOut("data_default.html", t.fDataDefault.fill(values), result);
}

HtmlSiteWriter::Result HtmlSiteWriter::run()
{
    if (const std::optional<QString> error = prepare()) {
        Result result;
        result.outcome = Outcome::Failed;
        result.message = *error;
        return result;
    }
    return write();
}

HtmlSiteWriter::Result HtmlSiteWriter::write()
{
    Result result;
    if (!m_prepared) {
        result.outcome = Outcome::Failed;
        result.message = QStringLiteral("The export was not prepared.");
        return result;
    }
    const Templates& t = *m_templates;
    // The output folder, open for the rest of the run: each page is made relative to it.
    struct Folder {
        int& fd;
        explicit Folder(int& f, const QString& path) : fd(f) { fd = openFolder(QFile::encodeName(path)); }
        ~Folder()
        {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
        Folder(const Folder&) = delete;
        Folder& operator=(const Folder&) = delete;
    } folder(m_folder, m_options.outputDir);
    if (!writeOut("shelfwise.css", t.mainCss, result) ||
        !writeOut("iewintextsizefix.css", t.iefixCss, result))
        return result;
    if (m_options.frames) {
        if (!writeFrameFiles(result))
            return result;
    } else {
        QByteArray index;
        appendNoFramesPage(index, -1, nullptr);
        if (!writeOut("index.html", index, result))
            return result;
    }
    try {
        writeItems(result);
    } catch (const std::exception& e) {
        result.outcome = Outcome::Failed;
        result.message = QString::fromUtf8(e.what());
    }
    return result;
}

bool HtmlSiteWriter::writeItems(Result& result)
{
    const Templates& t = *m_templates;
    HtmlRecords records(m_data, t.dvd, t.disc, t.box);
    const ImageStore store(m_options.imagesDir);
    const std::vector<HtmlItem>& items = m_index.items();
    const int total = int(items.size());

    // Reads the pictures of a DVD or box set (the current row of its cursor) and starts their
    // thumbnails on the worker threads.
    auto start = [&](Pending& pending, int owner, const QString& prefix, int id, auto row, int slotCount) {
        for (int slot = 0; slot < slotCount; ++slot) {
            const std::string blob = row.image(std::size_t(slot));
            QByteArray bytes(blob.data(), qsizetype(blob.size()));
            QString path;
            if (bytes.isEmpty()) {
                path = store.filePath(row.imageData(std::size_t(slot)));
                if (path.isEmpty() || !QFileInfo(path).isFile())
                    continue;
            }
            Pending::Job job;
            job.owner = owner;
            job.slot = slot;
            job.fileName = QStringLiteral("%1_img%2_%3.jpeg").arg(prefix).arg(slot + 1).arg(id);
            job.jpeg = QtConcurrent::run(&thumbnail, std::move(bytes), path);
            pending.jobs.push_back(std::move(job));
        }
    };
    auto startItem = [&](const HtmlItem& item) {
        Pending pending;
        if (item.box) {
            if (records.locateBox(item.id))
                start(pending, 0, QStringLiteral("box"), item.id, FolderRow(records.folders()), 2);
            const std::vector<int> contents = m_index.boxContents(item.id);
            for (std::size_t k = 0; k < contents.size(); ++k)
                if (records.locateDvd(contents[k]))
                    start(pending, int(k) + 1, QStringLiteral("dvd"), contents[k], DvdRow(records.dvds()), 4);
        } else if (records.locateDvd(item.id)) {
            start(pending, 0, QStringLiteral("dvd"), item.id, DvdRow(records.dvds()), 4);
        }
        return pending;
    };

    std::deque<Pending> ahead;
    auto waitAll = [&ahead] {
        for (Pending& p : ahead)
            p.wait();
    };
    constexpr std::size_t kAhead = 24;
    std::size_t next = 0;
    QByteArray page, contains; // reused from page to page
    // The collection's file stays locked for reading over a run of pages (each record would take
    // and drop the lock otherwise), and is let go between runs so other connections get to write.
    constexpr std::size_t kPagesPerHold = 64;
    std::optional<tome::Table::ReadHold> hold;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i % kPagesPerHold == 0) {
            hold.reset();
            hold.emplace(records.dvds());
        }
        if (m_cancel && m_cancel()) {
            waitAll();
            result.outcome = Outcome::Cancelled;
            return false;
        }
        const HtmlItem& item = items[i];
        Pending pending;
        if (m_options.images) {
            for (; next < items.size() && next <= i + kAhead; ++next)
                ahead.push_back(startItem(items[next]));
            pending = std::move(ahead.front());
            ahead.pop_front();
        }

        // The thumbnails of this page, written in the order they were started.
        std::vector<std::array<bool, 4>> written(item.box ? m_index.boxContents(item.id).size() + 1 : 1);
        for (Pending::Job& job : pending.jobs) {
            const QByteArray jpeg = job.jpeg.result();
            if (jpeg.isEmpty())
                continue;
            if (!writeOut(job.fileName.toUtf8(), jpeg, result)) {
                pending.wait();
                waitAll();
                return false;
            }
            written[std::size_t(job.owner)][std::size_t(job.slot)] = true;
        }

        // The record is written straight into the page where its tag stands.
        auto appendRecord = [&](QByteArray& o) {
            if (item.box) {
                contains.resize(0);
                const std::vector<int> contents = m_index.boxContents(item.id);
                for (std::size_t k = 0; k < contents.size(); ++k) {
                    contains += "\n\n";
                    records.appendDvdRecord(contains, contents[k], written[k + 1]);
                }
                records.appendBoxRecord(o, item.id, {written[0][0], written[0][1]}, contains);
            } else {
                records.appendDvdRecord(o, item.id, written[0]);
            }
        };
        page.resize(0);
        if (m_options.frames)
            t.fDataDefault.appendFilledWith(page, [&appendRecord](QByteArray& o, int tag) {
                if (tag == Record)
                    appendRecord(o);
            });
        else
            appendNoFramesPage(page, int(i), appendRecord);
        if (!writeOut(pageFileName(item), page, result)) {
            waitAll();
            return false;
        }
        ++result.itemsWritten;
        if (m_progress)
            m_progress(int(i) + 1, total);
    }
    return true;
}

} // namespace shelfwise
