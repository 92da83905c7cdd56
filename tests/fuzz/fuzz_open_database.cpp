// Opens arbitrary bytes as a database on the memory medium and reads everything the file layer
// offers: front blocks, every table header, the processing pipeline over the data area. Any outcome
// but success or a tome::Error (a crash, a sanitizer report, another exception, a hang, a huge
// allocation) is a fault.
#include "storage/DBFileIO.h"
#include "storage/Error.h"
#include "storage/FileFormat.h"
#include "storage/MemoryStreams.h"

#include <cstddef>
#include <cstdint>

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
        (void)io->tableNames();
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
        (void)checksum;
    } catch (const tome::Error&) {
    }
    tome::MemoryStreams::remove(name);
    return 0;
}
