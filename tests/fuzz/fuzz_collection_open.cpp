// Opens a damaged collection the way the program does and reads everything the window would show:
// CollectionData opens it (a scripted UI answers every question), TreeBuilder builds the tree and
// reloads its DVDs, and for every node TreeSelection locates its rows and DetailsBuilder builds its
// page and images. Engine errors (any std::exception) are expected where the program catches them:
// around the tree build, the reload and each page. Anything else -- a crash, a sanitizer report, an
// exception escaping elsewhere, a hang, memory past the limit, a reload that fails half-way -- is a
// fault.
//
// The input damages a small sample collection, generated once:
//   first byte even: the rest is (uint32 offset, byte) pairs, each byte written at offset modulo the
//                    file length;
//   first byte odd:  the rest is (uint16 header, uint8 word, int32 value) groups, each setting word 0
//                    (area offset), 1 (stored size) or 2 (area size) of one of the file's blob headers;
//                    header 0 is the TITLE of the first DVD, then the other DVD titles, then the rest.
#include "collection/CollectionData.h"
#include "collection/rows/DvdRow.h"
#include "collection/CollectionSchema.h"
#include "details/DetailsBuilder.h"
#include "storage/DBFileIO.h"
#include "storage/FieldType.h"
#include "support/DamagedCollection.h"
#include "support/ScriptedUi.h"
#include "tree/TreeBuilder.h"
#include "tree/TreeNode.h"
#include "tree/TreeSelection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace shelfwise;

namespace {

struct Sample {
    QTemporaryDir dir;
    QByteArray bytes;
    std::vector<std::int64_t> blobHeaders;
    QString file() const { return dir.filePath(QStringLiteral("fuzz.swl")); }
};

// Every blob header of the first records of every table, the DVD titles first.
std::vector<std::int64_t> blobHeaders(const QString& file)
{
    std::vector<std::int64_t> titles;
    std::vector<std::int64_t> others;
    auto io = tome::DBFileIO::open(QFile::encodeName(file).toStdString(), tome::MediumType::Disk, false);
    std::vector<tome::TableHeader> headers;
    for (int t = 0; t < io->directory().count(); ++t)
        headers.push_back(io->readTableHeader(t));
    io.reset();
    for (const tome::TableHeader& h : headers) {
        for (int r = 0; r < std::min(h.recordTabCount, 16); ++r) {
            for (const tome::FieldEntry& f : h.fields) {
                if (!tome::isBlobType(f.type))
                    continue;
                const std::int64_t at = test::blobHeaderOffset(file, h.name.c_str(), r, f.name.c_str());
                (h.name == DvdRow::kTable && f.name == "TITLE" ? titles : others).push_back(at);
            }
        }
    }
    titles.insert(titles.end(), others.begin(), others.end());
    return titles;
}

Sample& sample()
{
    static Sample* s = [] {
        auto* made = new Sample;
        test::ScriptedUi ui;
        const QString path = made->dir.filePath(QStringLiteral("sample.swl"));
        if (!made->dir.isValid() || !test::writeSampleCollection(ui, made->dir.path(), path, 3))
            std::abort();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        made->bytes = f.readAll();
        made->blobHeaders = blobHeaders(path);
        if (made->blobHeaders.empty())
            std::abort();
        return made;
    }();
    return *s;
}

std::uint32_t littleEndian(const std::uint8_t* p, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

QByteArray damaged(const std::uint8_t* data, std::size_t size)
{
    const Sample& s = sample();
    QByteArray bytes = s.bytes;
    if (size == 0)
        return bytes;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if ((data[0] & 1) == 0) {
        for (std::size_t at = 1; at + 5 <= size; at += 5)
            bytes[static_cast<qsizetype>(littleEndian(data + at, 4) % length)] = static_cast<char>(data[at + 4]);
        return bytes;
    }
    for (std::size_t at = 1; at + 7 <= size; at += 7) {
        const std::int64_t header = s.blobHeaders[littleEndian(data + at, 2) % s.blobHeaders.size()];
        const std::int64_t word = header + 4 * (data[at + 2] % 3);
        if (header < 0 || word + 4 > bytes.size())
            continue;
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<qsizetype>(word + i)] = static_cast<char>(data[at + 3 + i]);
    }
    return bytes;
}

int countNodes(const TreeNode& top)
{
    int n = 0;
    top.walk([&n](const TreeNode&) {
        ++n;
        return true;
    });
    return n;
}

// What selecting each node shows; engine errors are caught where DetailsView catches them.
void showEveryNode(CollectionData& data, test::ScriptedUi& ui, const TreeNode& top)
{
    DetailsBuilder details(data);
    top.walk([&](const TreeNode& node) {
        if (!node.parent())
            return true;
        if (!TreeSelection::locateRows(data, ui, &node.data))
            return true;
        try {
            if (auto page = details.page(node.data.kindText(), node.data.itemId))
                (void)details.images(page->kind);
        } catch (const std::exception&) {
        }
        return true;
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    sample();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Sample& s = sample();
    {
        QFile f(s.file());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(damaged(data, size));
    }
    test::ScriptedUi ui;
    CollectionData collection(ui);
    collection.setUpgradeHandlers([] { return true; });
    if (collection.openCollectionFile(s.file())) {
        std::unique_ptr<TreeNode> top;
        try {
            top = TreeBuilder(collection).build();
        } catch (const std::exception&) {
            // The program refuses the file here.
        }
        if (top) {
            const int nodes = countNodes(*top);
            try {
                TreeBuilder(collection).reloadDvdNodes(*top);
            } catch (const std::exception&) {
                if (countNodes(*top) != nodes)
                    std::abort(); // a failed reload must leave the tree as it was
            }
            showEveryNode(collection, ui, *top);
        }
        collection.closeCollectionFile();
    }
    QFile::remove(s.file());
    QFile::remove(CollectionData::workingCopyPath(s.file()));
    return 0;
}
