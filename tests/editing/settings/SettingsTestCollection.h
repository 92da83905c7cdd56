// A new collection for the settings tests, with a medium that fails chosen writes, an Images folder
// and helpers that seed and read item images.
#pragma once

#include "collection/CollectionData.h"
#include "collection/CollectionSettingsStore.h"
#include "collection/TextCodec.h"
#include "collection/rows/DvdRow.h"
#include "collection/rows/FolderRow.h"
#include "images/ImageStore.h"
#include "storage/Table.h"
#include "support/FaultInjectingMedium.h"
#include "support/ScriptedUi.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <stdexcept>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << '[' << texts.join("; ").toStdString() << ']'; }

namespace shelfwise::test {

// The failing medium of the working copy; a compaction replaces it, so it tells the collection when
// it goes and how many writes it saw.
class TrackedMedium : public tome::testing::FaultInjectingMedium {
public:
    TrackedMedium(std::unique_ptr<tome::Medium> inner, TrackedMedium*& owner, int& writesSeen)
        : FaultInjectingMedium(std::move(inner)), m_owner(owner), m_writesSeen(writesSeen)
    {
    }
    ~TrackedMedium() override
    {
        m_writesSeen = writes;
        if (m_owner == this)
            m_owner = nullptr;
    }
    TrackedMedium(const TrackedMedium&) = delete;
    TrackedMedium& operator=(const TrackedMedium&) = delete;

private:
    TrackedMedium*& m_owner;
    int& m_writesSeen;
};

class SettingsTestCollection {
public:
    SettingsTestCollection()
    {
        if (!dir.isValid() || !data->createNewCollection(dir.path()))
            throw std::runtime_error("cannot create the test collection");
    }

    // The working copy's failing medium (wrapped on first use).
    TrackedMedium& faults()
    {
        if (!medium) {
            data->database().wrapConnectedMedium([this](std::unique_ptr<tome::Medium> inner) {
                auto m = std::make_unique<TrackedMedium>(std::move(inner), medium, writesSeen);
                medium = m.get();
                return std::unique_ptr<tome::Medium>(std::move(m));
            });
        }
        return *medium;
    }

    int storedMode()
    {
        const auto stored = CollectionSettingsStore(*data).storedSettings();
        return stored ? stored->imageSaveMode : 1;
    }

    // The picture bytes of every slot, in row order ("" for an empty slot), read the way the stored
    // mode reads them: the blob inside the collection, the named file in Images/ otherwise
    // ("<missing>" when the file is not there).
    QStringList pictures()
    {
        const int mode = storedMode();
        QStringList out;
        for (const bool dvd : {true, false}) {
            tome::Table t(data.get());
            t.setDatabaseName((dvd ? data->ttDVD : data->ttFolder).databaseName());
            t.setTableName(dvd ? DvdRow::kTable : FolderRow::kTable);
            t.open();
            const std::size_t slotCount = dvd ? DvdRow::kImages.size() : FolderRow::kImages.size();
            for (t.first(); !t.eof(); t.next()) {
                for (std::size_t s = 0; s < slotCount; ++s) {
                    const char* blob = dvd ? DvdRow::kImages.at(s) : FolderRow::kImages.at(s);
                    const char* name = dvd ? DvdRow::kImageData.at(s) : FolderRow::kImageData.at(s);
                    if (mode == ImageStore::Inside) {
                        out << QString::fromStdString(t.fieldByName(blob).bytes());
                        continue;
                    }
                    const QString file = TextCodec::decode(t.fieldByName(name).bytes());
                    if (file.isEmpty()) {
                        out << QString();
                        continue;
                    }
                    QFile f(images.filePath(file));
                    out << (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>"));
                }
            }
        }
        return out;
    }

    QStringList imageFiles() const
    {
        return QDir(imagesDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QString imagesDir() const { return dir.filePath(QStringLiteral("Images")); }

    QTemporaryDir dir;
    ScriptedUi ui;
    std::unique_ptr<CollectionData> data = std::make_unique<CollectionData>(ui);
    ImageStore images{dir.filePath(QStringLiteral("Images"))};
    TrackedMedium* medium = nullptr;   // null again once a compaction replaced it
    int writesSeen = 0;                // the writes a replaced medium saw
};

} // namespace shelfwise::test
