// Opens arbitrary bytes as a database on the memory medium and reads everything the file layer
// offers: front blocks, every table header, the processing pipeline over the data area, and then
// every table as TableStorage loads it: its record tab and index chains (open), every record in every
// order list (append order and each index's), every field of each with every blob and memo loaded,
// the record images, and a key search in each index for the key of each record it lists. Any outcome
// but success or a tome::Error (a crash, a sanitizer report, another exception, a hang, a huge
// allocation) is a fault. A table that raises is left and the next one read, so one damaged table
// does not hide the others.
#include "storage/DBFileIO.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryStreams.h"
#include "storage/TableStorage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Records read per order list: enough for every record a fuzzed file of a few kilobytes can hold,
// a bound on the time an input takes all the same.
constexpr int kMaxRecordsPerList = 2048;

std::size_t readTable(tome::DBFileIO& io, const std::string& name)
{
    std::size_t checksum = 0;
    tome::TableStorage table(io, name);
    table.open();
    const int fields = table.fieldCount();
    for (int list = 0; list < table.listCount(); ++list) {
        const int count = std::min(table.orderList(list).count(), kMaxRecordsPerList);
        for (int position = 0; position < count; ++position) {
            tome::FieldBuffers buffers;
            table.readRecord(buffers, list, position);
            for (const tome::FieldBuffer& b : buffers)
                checksum += b.value().bytes().size();   // loads each blob
            checksum += table.recordImage(list, position).size();
            if (list == 0) {
                const std::int32_t record = table.recordNumberAt(0, position);
                for (int field = 0; field < fields; ++field)
                    checksum += table.readField(record, field).bytes().size();
            } else {
                // The index list's own key, sought in it: every comparison the index makes.
                const int index = list - 1;
                const auto found = table.searchKey(buffers, list, index);
                checksum += static_cast<std::size_t>(found.position + found.result);
                const auto partial = table.searchKey(buffers, list, index, 1, true);
                checksum += static_cast<std::size_t>(partial.insertionPosition());
            }
        }
    }
    table.close();
    return checksum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string name = ":F0220";
    auto stream = tome::MemoryStreams::create(name);
    stream->bytes.assign(data, data + size);
    try {
        auto io = tome::DBFileIO::open(name, tome::MediumType::Memory, false, tome::LockSettings{1, 0});
        io->readUserData();
        (void)io->readComment("abc");
        std::size_t checksum = 0;
        for (int i = 0; i < io->directory().count(); ++i) {
            const tome::TableHeader h = io->readTableHeader(i);
            checksum += static_cast<std::size_t>(h.recordSize());
            for (const tome::IndexEntry& e : h.indexes) {
                for (int k : e.keyFields())
                    checksum += static_cast<std::size_t>(h.fields.at(static_cast<std::size_t>(k)).slotSize());
            }
            checksum += static_cast<std::size_t>(h.findField("ID") + h.autoIncField());
        }
        (void)io->findTable("T");

        // The data area through the pipeline: decrypt, then decompress, as a blob would be read.
        const std::int64_t length = io->fileLength();
        if (length > tome::format::kFrontSize) {
            tome::Bytes tail = io->read(tome::format::kFrontSize, static_cast<std::size_t>(length - tome::format::kFrontSize));
            if (io->options().encrypted && io->checkPassword("abc"))
                tail = io->encryptMgr().decode(tail);
            if (io->compressMgr().hasModule())
                checksum += io->compressMgr().decode(tail).size();
        }

        // Every table (with the password an encrypted file's seeds were made with, when it fits).
        for (const std::string& table : io->tableNames()) {
            try {
                checksum += readTable(*io, table);
            } catch (const tome::Error&) {
            }
        }
        (void)checksum;
    } catch (const tome::Error&) {
    }
    tome::MemoryStreams::remove(name);
    return 0;
}
