// Converting every image between the blob fields and files under Images/, both ways: the result,
// a missing file, and a failed database write, a failed file write or a cancel at every step --
// after each, every picture still reads back under the stored mode and no stray file is left.
#include "editing/settings/ImageStorageConversion.h"

#include "SettingsTestCollection.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::SettingsTestCollection;

class ImageStorageConversionTest : public ::testing::Test {
protected:
    // Two DVDs with pictures in some slots, one without any, and a box set with a back picture.
    void seedInside(SettingsTestCollection& c)
    {
        // Three DVD rows with four image slots each; an empty string leaves a slot without a
        // picture. The second row has none at all.
        for (const QStringList& seeded : {QStringList{"front-1", "", "other-1", ""}, QStringList{"", "", "", ""},
                                         QStringList{"front-3", "back-3", "", "other2-3"}}) {
            c.data->ttDVD.append();
            DvdRow row(c.data->ttDVD);
            // QStringList indexes by int, hence the cast from the slot counter.
            for (std::size_t s = 0; s < 4; ++s)
                row.setImage(s, seeded[static_cast<int>(s)].toStdString());
            c.data->ttDVD.post();
        }
        c.data->ttFolder.append();
        FolderRow box(c.data->ttFolder);
        // setBox marks this folder row as a box set, and only its slot 1 gets a picture.
        box.setBox(true);
        box.setImage(1, "box-back");
        c.data->ttFolder.post();
    }

    // The list has 14 entries: four slots for each of the three DVDs, then two for the box set.
    // Six of them are non-empty, which matches the six images the conversion to files reports.
    static QStringList expected()
    {
        return {"front-1", "", "other-1", "", "", "", "", "", "front-3", "back-3", "", "other2-3", "", "box-back"};
    }

    // Each call builds a new conversion. An empty progress or writer leaves the conversion's own
    // default in place.
    ImageStorageConversion::Outcome convert(SettingsTestCollection& c, int mode, PendingImageFiles& lists,
                                            ImageStorageConversion::Progress progress = {},
                                            ImageStorageConversion::FileWriter writer = {})
    {
        ImageStorageConversion conversion(*c.data, c.images, lists);
        if (progress)
            conversion.setProgress(std::move(progress));
        if (writer)
            conversion.setFileWriter(std::move(writer));
        return conversion.convert(mode);
    }

    // added and toDelete are the lists that pending refers to. After the conversions they show
    // which files were created and which are queued for removal.
    QStringList added;
    QStringList toDelete;
    PendingImageFiles pending{added, toDelete};
};

TEST_F(ImageStorageConversionTest, ToFilesAndBackKeepsEveryPictureByteForByte)
{
    SettingsTestCollection c;
    seedInside(c);
    ASSERT_EQ(c.pictures(), expected());

    const auto out = convert(c, ImageStore::Files, pending);
    ASSERT_EQ(out.result, ImageStorageConversion::Result::Converted) << out.message.toStdString();
    EXPECT_EQ(out.images, 6);
    EXPECT_EQ(c.storedMode(), ImageStore::Files);
    EXPECT_EQ(c.data->settings().imageSaveMode, ImageStore::Files);
    EXPECT_EQ(c.pictures(), expected());
    const QStringList files = c.imageFiles();
    ASSERT_EQ(files.size(), 6);
    for (const QString& f : files)
        EXPECT_TRUE(ImageStore::isProgramName(f)) << f.toStdString();
    EXPECT_EQ(QStringList(added).size(), 6);
    // The blobs are emptied.
    c.data->ttDVD.first();
    EXPECT_TRUE(DvdRow(c.data->ttDVD).image(0).empty());
    EXPECT_FALSE(DvdRow(c.data->ttDVD).imageData(0).isEmpty());

    const auto back = convert(c, ImageStore::Inside, pending);
    ASSERT_EQ(back.result, ImageStorageConversion::Result::Converted) << back.message.toStdString();
    EXPECT_EQ(c.storedMode(), ImageStore::Inside);
    EXPECT_EQ(c.pictures(), expected());
    c.data->ttDVD.first();
    EXPECT_TRUE(DvdRow(c.data->ttDVD).imageData(0).isEmpty());
    // Converting back deletes no file at once; each one is only queued in toDelete. Sorting makes
    // the comparison with the file list independent of order.
    toDelete.sort();
    EXPECT_EQ(toDelete, files);   // removed at the next save
}

TEST_F(ImageStorageConversionTest, AMissingFileKeepsItsNameWhenConvertingIntoTheCollection)
{
    SettingsTestCollection c;
    seedInside(c);
    ASSERT_EQ(convert(c, ImageStore::Files, pending).result, ImageStorageConversion::Result::Converted);
    c.data->ttDVD.first();
    // lost is the file name of the first DVD's front picture. Removing that file before converting
    // back checks that the conversion still succeeds and the slot keeps the name with an empty
    // blob.
    const QString lost = DvdRow(c.data->ttDVD).imageData(0);
    ASSERT_TRUE(QFile::remove(c.images.filePath(lost)));

    ASSERT_EQ(convert(c, ImageStore::Inside, pending).result, ImageStorageConversion::Result::Converted);
    c.data->ttDVD.first();
    EXPECT_EQ(DvdRow(c.data->ttDVD).imageData(0), lost);
    EXPECT_TRUE(DvdRow(c.data->ttDVD).image(0).empty());
    QStringList pictures = c.pictures();
    // Only that first picture now reads as empty; the other 13 entries are unchanged.
    EXPECT_EQ(pictures.takeFirst(), "");
    EXPECT_EQ(pictures, expected().mid(1));
}

// --- stopped part-way --------------------------------------------------------------------------------------------

enum class Stop { DatabaseWrite, FileWrite, Cancel };

struct StopCase {
    const char* name;
    Stop stop;
    // ImageStore::Files or ImageStore::Inside.
    int towards;   // the mode converted to
};

class ImageConversionStopTest : public ImageStorageConversionTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ImageConversionStopTest, EveryPictureStaysReadableAndNoStrayFileIsLeft)
{
    const StopCase& p = GetParam();
    bool gotThrough = false;
    int stopped = 0;
    // k is the step at which the run is stopped. It grows from 1 until a run finishes without ever
    // reaching step k, giving up after 80.
    for (int k = 1; k <= 80 && !gotThrough; ++k) {
        SCOPED_TRACE("stop at step " + std::to_string(k));
        SettingsTestCollection c;
        seedInside(c);
        // Fresh lists for each run keep one run's pending files out of the next.
        QStringList a, d;
        PendingImageFiles files{a, d};
        // Converting into the collection needs files to exist first, so a plain conversion to
        // files runs beforehand with no stop.
        if (p.towards == ImageStore::Inside)
            ASSERT_EQ(convert(c, ImageStore::Files, files).result, ImageStorageConversion::Result::Converted);
        // Snapshots taken before the stopped conversion, so a run that stops early can be checked
        // to leave the mode and the files as they were.
        const QStringList filesBefore = c.imageFiles();
        const int modeBefore = c.storedMode();

        int step = 0;
        ImageStorageConversion::Progress progress;
        ImageStorageConversion::FileWriter writer;
        if (p.stop == Stop::Cancel)
            progress = [&](int, int) { return ++step < k; };
        if (p.stop == Stop::FileWrite)
            writer = [&](const QByteArray& bytes) -> std::optional<QString> {
                return ++step == k ? std::nullopt : c.images.writeNewFileBytes(bytes);
            };
        if (p.stop == Stop::DatabaseWrite)
            c.faults().failWriteFromNow(k);
        const auto out = convert(c, p.towards, files, progress, writer);
        // Faults are cleared before the checks read the collection back. This happens only when a
        // medium is present.
        if (c.medium)
            c.faults().healthy();

        // Whatever the outcome, every picture must still read back as it was seeded.
        EXPECT_EQ(c.pictures(), expected()) << out.message.toStdString();
        if (out.result == ImageStorageConversion::Result::Converted) {
            EXPECT_EQ(c.storedMode(), p.towards);
            const int writes = c.medium ? c.medium->writes : c.writesSeen;
            // A completed run ends the loop only if the stop point was never reached. With k = 3,
            // for example, a run making two writes completes; one making three writes would have
            // been stopped.
            gotThrough = p.stop == Stop::DatabaseWrite ? writes < k : step < k;
            continue;
        }
        // Runs that stopped early are counted. More than one is required, so at least two
        // different stop points were actually exercised.
        ++stopped;
        EXPECT_EQ(out.result, p.stop == Stop::Cancel ? ImageStorageConversion::Result::Cancelled
                                                     : ImageStorageConversion::Result::Failed);
        EXPECT_EQ(c.storedMode(), modeBefore);
        EXPECT_EQ(c.imageFiles(), filesBefore);
        if (out.result == ImageStorageConversion::Result::Failed)
            EXPECT_TRUE(out.message.startsWith("The images could not be converted")) << out.message.toStdString();
    }
    EXPECT_TRUE(gotThrough);
    EXPECT_GT(stopped, 1);
    RecordProperty("stopped", stopped);
}

// Five cases; the lambda turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Stops, ImageConversionStopTest,
                         ::testing::Values(StopCase{"DatabaseWriteToFiles", Stop::DatabaseWrite, ImageStore::Files},
                                           StopCase{"DatabaseWriteIntoCollection", Stop::DatabaseWrite, ImageStore::Inside},
                                           StopCase{"FileWriteToFiles", Stop::FileWrite, ImageStore::Files},
                                           StopCase{"CancelToFiles", Stop::Cancel, ImageStore::Files},
                                           StopCase{"CancelIntoCollection", Stop::Cancel, ImageStore::Inside}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shelfwise

namespace shelfwise {
namespace {

// Closing the collection after a conversion to files still removes its working copy (the lock on it
// is kept), so the next open offers no recovery.
TEST(ImageStorageCompactionTest, ClosingAfterTheConversionRemovesTheWorkingCopy)
{
    SettingsTestCollection c;
    c.data->ttDVD.append();
    DvdRow(c.data->ttDVD).setImage(0, "front");
    c.data->ttDVD.post();
    // Saving, closing and reopening makes the collection work from the saved file before the
    // conversion runs.
    const QString file = c.dir.filePath("c.swl");
    ASSERT_TRUE(c.data->saveCollectionFile(file));
    ASSERT_TRUE(c.data->closeCollectionFile());
    ASSERT_TRUE(c.data->openCollectionFile(file));
    QStringList added, toDelete;
    PendingImageFiles pending{added, toDelete};
    ASSERT_EQ(ImageStorageConversion(*c.data, c.images, pending).convert(ImageStore::Files).result,
              ImageStorageConversion::Result::Converted);
    EXPECT_TRUE(c.data->closeCollectionFile());
    EXPECT_FALSE(QFile::exists(CollectionData::workingCopyPath(file)));
    c.ui.messages.clear();
    EXPECT_TRUE(c.data->openCollectionFile(file));
    // After reopening, the scripted UI must have shown no message at all.
    EXPECT_TRUE(c.ui.texts().isEmpty()) << c.ui.texts().join("\n").toStdString();
}

} // namespace
} // namespace shelfwise
