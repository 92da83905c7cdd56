/*
 * Reads, stores and clears the pictures in an item row's image slots. A slot holds either a JPEG
 * blob inside the row (Inside) or the name of a file in Images/ (Files). Files are never removed
 * on the spot. store and clear append new names to pending.added and replaced names to
 * pending.toDelete; discardAdded deletes the added files. After a save, removeUnreferenced first
 * rewrites the saved collection's reference list. It then removes only candidates of program form
 * that neither this collection nor any other list names. referencedNames gathers the current names
 * from the DVD and folder tables.
 */
#include "images/ImageStore.h"

#include "collection/CollectionData.h"
#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "images/ImageFileBatch.h"
#include "images/ItemImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace shelfwise {

namespace {

// Attempts at a free name before giving up (each is a new random GUID).
constexpr int kNameAttempts = 100;

QByteArray toByteArray(const std::string& bytes)
{
    // The size is passed explicitly, so zero bytes inside a blob are kept.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The file names of the image slots of every row of one table, read by position through a cursor of
// its own (the shared cursor stays where it is).
template <class Row>
void collectNames(CollectionData& data, const tome::Table& shared, QSet<QString>& names)
{
    // A table that is not open contributes no names.
    if (!shared.isOpen())
        return;
    tome::Table cursor(&data);
    cursor.setDatabaseName(shared.databaseName());
    cursor.setTableName(shared.tableName());
    cursor.open();
    std::vector<int> fields;
    // Field indices are looked up once per table, not once per row.
    for (const char* field : Row::kImageData)
        fields.push_back(TableRow::fieldIndex(cursor, field));
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        for (const int field : fields) {
            const QString name = TextCodec::decode(cursor.field(field).bytes()).trimmed();
            // Only bare names count, so a value holding a path never enters the set.
            if (ImageStore::isBareName(name))
                names.insert(name);
        }
    }
}

} // namespace

ImageStore::ImageStore(QString imagesDir) : m_imagesDir(std::move(imagesDir)), m_references(m_imagesDir) {}

bool ImageStore::isBareName(const QString& name)
{
    // A bare name is a single path component. "a/b.jpg", " x.jpg", "C:x" and ".references" all
    // fail.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    // Names starting with a dot are hidden files, and Images/.references is the program's own.
    return !name.startsWith(QLatin1Char('.')) && name.trimmed() == name;
}

bool ImageStore::isProgramName(const QString& name)
{
    // Only upper-case hex matches, so a name with lower-case digits is not a program name.
    static const QRegularExpression pattern(QStringLiteral("^img_[0-9A-F]{32}\\.jpg$"));
    return pattern.match(name).hasMatch();
}

QString ImageStore::filePath(const QString& name) const
{
    // A non-empty result is always a direct child of m_imagesDir, because bare names contain no
    // separators and exclude "..".
    if (m_imagesDir.isEmpty() || !isBareName(name))
        return {};
    return QDir(m_imagesDir).filePath(name);
}

QString ImageStore::unusedName() const
{
    for (;;) {
        // Id128 gives 32 hex digits without braces or dashes. They are upper-cased to match
        // isProgramName.
        QString hex = QUuid::createUuid().toString(QUuid::Id128).toUpper();
        const QString name = QStringLiteral("img_") + hex + QStringLiteral(".jpg");
        // Between this check and creation another process can take the name, which writeNewFile
        // handles by opening exclusively.
        if (!QFileInfo::exists(QDir(m_imagesDir).filePath(name)))
            return name;
    }
}

std::optional<QString> ImageStore::writeNewFile(const QImage& image) const
{
    const QByteArray bytes = ImageDecoder::encodeJpeg(image);
    // Encoding comes first, so a null image leaves no folder and no file behind.
    if (bytes.isEmpty() || !QDir().mkpath(m_imagesDir))
        return std::nullopt;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString name = unusedName();
        QFile file(QDir(m_imagesDir).filePath(name));
        // Created exclusively: a file another instance made in between is never overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means the name was taken meanwhile, so a fresh name is tried. Any
            // other open failure gives up.
            if (file.exists())
                continue;
            return std::nullopt;
        }
        // Both the full write and the flush must succeed. The error state is checked again after
        // close.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (written && file.error() == QFileDevice::NoError)
            return name;
        // The partial file is removed, so no name is left holding incomplete bytes.
        file.remove();
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> ImageStore::writeNewFileBytes(const QByteArray& bytes) const
{
    // Each call uses a fresh batch, so the folder is opened for this single write.
    return ImageFileBatch(m_imagesDir).write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool ImageStore::syncImages() const
{
    const int fd = ::open(QFile::encodeName(m_imagesDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // syncfs flushes the whole file system that holds Images/, not only this folder.
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    return synced;
}

QString ImageStore::missingFileText(int slot)
{
    return QStringLiteral("The image file specified for the '") + ItemImages::slotName(slot)
           + QStringLiteral("' image cannot be found, it \r\nmay have been moved or deleted.");
}

QString ImageStore::unreadableText(int slot)
{
    return QStringLiteral("The '") + ItemImages::slotName(slot)
           + QStringLiteral("' image cannot be shown, it is not a picture the program can read \r\nor it is too large.");
}

ImageStore::SlotImage ImageStore::read(const ItemImages& row, int slot, int mode) const
{
    SlotImage out;
    // An out-of-range slot returns the default SlotImage.
    if (slot < 0 || slot >= row.slotCount())
        return out;
    ImageDecoder::Result decoded;
    if (mode == Files) {
        const QString name = row.fileName(slot).trimmed();
        // An empty name means the slot has no picture, which is not reported as missing.
        if (name.isEmpty())
            return out;
        const QString path = filePath(name);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            out.status = SlotImage::Status::Missing;
            out.message = missingFileText(slot);
            return out;
        }
        decoded = ImageDecoder::decodeFile(path);
    } else {
        const std::string bytes = row.blob(slot);
        if (bytes.empty())
            return out;
        decoded = ImageDecoder::decode(toByteArray(bytes));
    }
    // Every non-Decoded outcome is shown as Unreadable with the same text.
    if (!decoded.ok()) {
        out.status = SlotImage::Status::Unreadable;
        out.message = unreadableText(slot);
        return out;
    }
    out.status = SlotImage::Status::Loaded;
    out.image = decoded.image;
    return out;
}

bool ImageStore::store(ItemImages& row, int slot, const QImage& image, int mode, PendingImageFiles& pending) const
{
    if (slot < 0 || slot >= row.slotCount() || image.isNull())
        return false;
    // The old name is read before the slot changes, so its file can be scheduled for deletion.
    const QString previous = row.fileName(slot).trimmed();
    if (mode == Inside) {
        const QByteArray bytes = ImageDecoder::encodeJpeg(image);
        if (bytes.isEmpty())
            return false;
        row.setBlob(slot, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        row.setFileName(slot, QString());
    } else {
        // The file is written before the row changes, so a failed write leaves the slot as it was.
        const std::optional<QString> name = writeNewFile(image);
        if (!name)
            return false;
        // Recording the new name lets discardAdded delete the file if the change is dropped.
        pending.added << *name;
        row.setFileName(slot, *name);
        row.setBlob(slot, {});
    }
    // The replaced file is only scheduled. Deleting it is left to removeUnreferenced.
    if (isBareName(previous))
        pending.toDelete << previous;
    return true;
}

void ImageStore::clear(ItemImages& row, int slot, PendingImageFiles& pending) const
{
    if (slot < 0 || slot >= row.slotCount())
        return;
    const QString previous = row.fileName(slot).trimmed();
    if (isBareName(previous))
        pending.toDelete << previous;
    row.setBlob(slot, {});
    row.setFileName(slot, QString());
}

QSet<QString> ImageStore::referencedNames(CollectionData& data)
{
    QSet<QString> names;
    collectNames<DvdRow>(data, data.ttDVD, names);
    collectNames<FolderRow>(data, data.ttFolder, names);
    return names;
}

bool ImageStore::recordOpened(const QString& collectionPath, const QSet<QString>& names) const
{
    // New names are united with the old list, so opening never drops a name recorded earlier.
    return m_references.record(collectionPath, m_references.recorded(collectionPath) | names);
}

QStringList ImageStore::removeUnreferenced(const QString& savedPath, const QSet<QString>& referenced,
                                           QStringList& scheduled) const
{
    QStringList removed;
    // The schedule is emptied whatever happens, so candidates that are kept are not retried later.
    const QStringList candidates = scheduled;
    scheduled.clear();
    // Without an up-to-date list of our own, another collection could not tell which files this one
    // still needs after a later Save As; keep everything rather than guess.
    if (!m_references.record(savedPath, referenced))
        return removed;
    const std::optional<QSet<QString>> others = m_references.heldByOthers(savedPath);
    // An unreadable list elsewhere keeps every candidate.
    if (!others)
        return removed;
    for (const QString& name : candidates) {
        // A user-named file such as "cover.jpg" is skipped, and so is a name already removed.
        if (!isProgramName(name) || referenced.contains(name) || others->contains(name) || removed.contains(name))
            continue;
        const QString path = filePath(name);
        // A name is reported as removed only when m_remover returns true.
        if (QFileInfo(path).isFile() && m_remover(path))
            removed << name;
    }
    return removed;
}

void ImageStore::discardAdded(QStringList& added) const
{
    for (const QString& name : std::as_const(added)) {
        const QString path = filePath(name);
        if (!path.isEmpty())
            QFile::remove(path);
    }
    added.clear();
}

bool ImageStore::moveToTrashOrRemove(const QString& path)
{
    // When moving to the trash fails, the file is deleted outright.
    return QFile::moveToTrash(path) || QFile::remove(path);
}

} // namespace shelfwise
