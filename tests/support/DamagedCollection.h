// Damaged collection files for the tests and the fuzzer: a small collection written through the
// program's own save, and the blob header of one field of one record, found through the file's
// table header and record tab (docs/tomedb-format.md), so that a test breaks exactly that blob.
#pragma once

#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "storage/DBFileIO.h"
#include "storage/FileFormat.h"
#include "storage/TableHeader.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>

namespace shelfwise::test {

// Writes a new collection to `file` through a collection of its own (its working copy made in
// `scratchFolder`), with the rows `fill` adds; false when it could not be written.
inline bool writeCollection(UiServices& ui, const QString& scratchFolder, const QString& file,
                            const std::function<void(CollectionData&)>& fill)
{
    CollectionData maker(ui);
    if (!maker.createNewCollection(scratchFolder))
        return false;
    if (fill)
        fill(maker);
    const bool saved = maker.saveCollectionFile(file);
    maker.closeCollectionFile();
    return saved;
}

// The sample collection of `dvds` DVDs (folders, box sets, discs, cast, loans ...).
inline bool writeSampleCollection(UiServices& ui, const QString& scratchFolder, const QString& file, int dvds)
{
    return writeCollection(ui, scratchFolder, file,
                           [dvds](CollectionData& data) { CollectionSampleGenerator(dvds, 7).fill(data); });
}

// The file offset of the blob header of `field` in the `record`-th record (0-based, in the order the
// records were appended; a saved file holds them in key order) of `table`; -1 when there is none.
inline std::int64_t blobHeaderOffset(const QString& file, const char* table, int record, const char* field)
{
    auto io = tome::DBFileIO::open(QFile::encodeName(file).toStdString(), tome::MediumType::Disk, false);
    const int t = io->findTable(table);
    if (t < 0)
        return -1;
    const tome::TableHeader h = io->readTableHeader(t);
    const int f = h.findField(field);
    if (f < 0 || record < 0 || record >= h.recordTabCount)
        return -1;
    auto int32At = [&io](std::int64_t offset) {
        const tome::Bytes b = io->read(offset, 4);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8
                                         | static_cast<std::uint32_t>(b[2]) << 16
                                         | static_cast<std::uint32_t>(b[3]) << 24);
    };
    std::int64_t block = h.recordTabOffset;
    for (int n = record / tome::format::kItemsPerBlock; n > 0; --n)
        block = int32At(block);
    const std::int64_t item =
        block + 4 + static_cast<std::int64_t>(record % tome::format::kItemsPerBlock) * tome::format::kRecordTabItemSize;
    return int32At(item) + h.fieldOffset(f);
}

// Overwrites the stored size in the blob header at `headerOffset`.
inline bool setBlobStoredSize(const QString& file, std::int64_t headerOffset, std::int32_t size)
{
    QFile f(file);
    if (headerOffset < 0 || !f.open(QIODevice::ReadWrite) || !f.seek(headerOffset + 4))
        return false;
    const auto u = static_cast<std::uint32_t>(size);
    const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                           static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    return f.write(bytes, 4) == 4;
}

// Breaks the stored size of one blob field of one record: the two kinds of damage a reader meets.
inline constexpr std::int32_t kNegativeBlobSize = -5;
inline constexpr std::int32_t kHugeBlobSize = 0x7FFFFF00;

inline bool damageBlob(const QString& file, const char* table, int record, const char* field, std::int32_t size)
{
    return setBlobStoredSize(file, blobHeaderOffset(file, table, record, field), size);
}

} // namespace shelfwise::test
