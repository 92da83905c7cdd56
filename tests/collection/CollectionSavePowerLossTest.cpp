// A save cut off by a power loss at any point leaves the target as the file it was before the save
// or as the complete new one, never torn or empty; once the folder was synced after the rename, the
// new one. Every call of the save that puts bytes on the disk or changes a name is recorded
// (PowerLossJournal), and a power loss is tried after each of them, with each set of the folder's
// name changes that may have reached the disk by then. What may survive is opened as a collection.
#include "collection/CollectionData.h"
#include "support/PowerLossJournal.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shelfwise {
namespace {

using test::PowerLossJournal;
using test::ScriptedUi;
using Kind = PowerLossJournal::Operation::Kind;

std::string bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void addTitle(CollectionData& data, const char* title)
{
    data.ttDVD.append();
    data.ttDVD.fieldByName("TITLE").setString(title);
    data.ttDVD.fieldByName("FOLDER_ID").setInt(-1);
    data.ttDVD.post();
}

// The titles of the collection in `bytes`, opened as the program opens a file; nullopt when it is
// refused.
std::optional<int> titlesIn(const std::string& bytes, const QString& scratchFolder, int n)
{
    const QString path = QDir(scratchFolder).filePath(QStringLiteral("outcome-%1.swl").arg(n));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            return std::nullopt;
    }
    ScriptedUi ui;
    CollectionData data(ui);
    if (!data.openCollectionFile(path))
        return std::nullopt;
    const int titles = data.ttDVD.recordCount();
    data.closeCollectionFile();
    return titles;
}

TEST(CollectionSavePowerLossTest, ThePreviousFileOrTheCompleteNewOneSurvivesAPowerLossAtAnyPoint)
{
    struct Case {
        const char* what;
        bool replacing;   // a previous file is saved over
        bool plainCopy;   // the compaction's stream fails at once: the working copy is copied instead
        int creates;      // temporary files the save makes
    };
    const Case cases[] = {
        {"the compaction's stream replacing the previous file", true, false, 1},
        {"the plain copy replacing the previous file", true, true, 2},
        {"the compaction's stream to a new name", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")) && QDir(dir.path()).mkpath(QStringLiteral("saves"))
                    && QDir(dir.path()).mkpath(QStringLiteral("scratch")));
        const QString target = QDir(dir.path()).filePath(QStringLiteral("saves/target.swl"));
        const std::string targetName = QFile::encodeName(target).toStdString();

        ScriptedUi ui;
        CollectionData data(ui);
        ASSERT_TRUE(data.createCollectionDatabase(QDir(dir.path()).filePath(QStringLiteral("work/temp.$sw"))));
        addTitle(data, "First");
        std::optional<std::string> previous;
        if (c.replacing) {
            ASSERT_TRUE(data.saveCollectionFile(target));
            previous = bytesOf(target);
        }
        addTitle(data, "Second");

        PowerLossJournal journal;
        if (c.replacing)
            journal.existing(targetName);
        int writesAsked = 0;
        data.saveCopier().calls = &journal;
        if (c.plainCopy)
            data.saveCopier().failAt = [&writesAsked](CollectionFileCopy::Step step) {
                return step == CollectionFileCopy::Step::Write && writesAsked++ == 0;
            };
        ASSERT_TRUE(data.saveCollectionFile(target));
        data.saveCopier().calls = &FileCalls::system();
        data.saveCopier().failAt = nullptr;
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.texts().join('\n').toStdString();
        ASSERT_TRUE(data.closeCollectionFile());
        const std::string saved = bytesOf(target);

        EXPECT_EQ(journal.problems(), std::vector<std::string>{});
        const std::vector<PowerLossJournal::Operation> ops = journal.operations();
        ASSERT_EQ(std::count_if(ops.begin(), ops.end(), [](const auto& op) { return op.kind == Kind::Create; }),
                  c.creates);
        // From the folder's sync after the rename on, the new file is on the disk for certain.
        std::size_t durable = ops.size() + 1;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].kind == Kind::Rename && ops[i].to == targetName) {
                for (std::size_t j = i + 1; j < ops.size() && durable > ops.size(); ++j) {
                    if (ops[j].kind == Kind::SyncFolder)
                        durable = j + 1;
                }
            }
        }
        ASSERT_LE(durable, ops.size()) << "the save syncs its folder after the rename";

        // Each distinct content that may survive is opened once.
        std::map<std::string, std::optional<int>> titles;
        const QString scratch = QDir(dir.path()).filePath(QStringLiteral("scratch"));
        auto titlesOf = [&](const std::string& bytes) {
            if (const auto found = titles.find(bytes); found != titles.end())
                return found->second;
            return titles[bytes] = titlesIn(bytes, scratch, static_cast<int>(titles.size()));
        };
        EXPECT_EQ(titlesOf(saved), 2) << "the new file";
        if (previous) {
            EXPECT_EQ(titlesOf(*previous), 1) << "the previous file";
        }

        for (std::size_t cut = 0; cut <= ops.size(); ++cut) {
            SCOPED_TRACE("power lost after " + std::to_string(cut) + " of " + std::to_string(ops.size())
                         + " operations");
            const std::vector<std::optional<std::string>> outcomes = journal.survivors(targetName, cut);
            ASSERT_FALSE(outcomes.empty());
            for (const std::optional<std::string>& outcome : outcomes) {
                if (cut >= durable) {
                    EXPECT_TRUE(outcome == saved) << "the rename is on the disk: only the new file remains";
                } else if (!outcome) {
                    EXPECT_FALSE(previous) << "the target is never missing";
                } else {
                    EXPECT_TRUE(*outcome == saved || *outcome == previous)
                        << "a torn file of " << outcome->size() << " bytes (new " << saved.size() << ", previous "
                        << (previous ? previous->size() : 0) << "), opened with "
                        << titlesOf(*outcome).value_or(-1) << " titles";
                }
            }
        }
        // The cut points cross from the old state to the new one.
        EXPECT_TRUE(journal.survivors(targetName, 0) == std::vector<std::optional<std::string>>{previous});
        EXPECT_TRUE(journal.survivors(targetName, ops.size()) == std::vector<std::optional<std::string>>{saved});
    }
}

} // namespace
} // namespace shelfwise
