// The wizard's HTML run without its widgets: the folder check, Cancel with its question, the size
// question for large sites without frames, and what the last page says.
#include "HtmlTestCollection.h"
#include "HtmlTestPrinters.h"

#include "exchange/HtmlExportRun.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::HtmlTestCollection;
using Outcome = HtmlSiteWriter::Outcome;

// Every test starts with five DVDs, so the progress total is always 5.
class HtmlExportRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.ok);
        for (int i = 0; i < 5; ++i)
            c.addDvd(QStringLiteral("Title %1").arg(i));
    }
    HtmlTestCollection c;
};

TEST_F(HtmlExportRunTest, NextNeedsAnExistingFolder)
{
    HtmlExportRun run(c.data, c.ui);
    // An empty path and a path that does not exist are refused the same way, each with one
    // information message. The existing site folder passes without any message.
    for (const QString& folder : {QString(), QDir(c.dir.path()).filePath(QStringLiteral("missing"))}) {
        c.ui.messages.clear();
        EXPECT_FALSE(run.checkFolder(folder));
        ASSERT_EQ(c.ui.messages.size(), 1);
        EXPECT_EQ(c.ui.messages[0].kind, MessageKind::Information);
        EXPECT_EQ(c.ui.messages[0].text, QStringLiteral("Please select or create a folder before continuing."));
    }
    c.ui.messages.clear();
    EXPECT_TRUE(run.checkFolder(c.site()));
    EXPECT_TRUE(c.ui.messages.isEmpty());
}

TEST_F(HtmlExportRunTest, CancelAsksAndStopsOnYesOnly)
{
    HtmlExportRun run(c.data, c.ui);
    HtmlExportOptions o = c.options();
    // Answers are used in the order the questions come: the first cancel question gets No, the
    // second gets Yes.
    c.ui.answers << MessageResult::No << MessageResult::Yes;
    QList<int> seen;
    // The callback runs with done = 0, 1 and 2. The request at 1 is answered No and the run goes
    // on. The request at 2 is answered Yes and the run stops, with two pages written and two
    // questions asked.
    const auto result = run.run(o, [&](int done, int total) {
        EXPECT_EQ(total, 5);
        seen << done;
        if (done == 1 || done == 2)
            run.requestCancel(); // No after the first page, Yes after the second
    });
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_EQ(result.itemsWritten, 2);
    EXPECT_EQ(seen, (QList<int>{0, 1, 2}));
    ASSERT_EQ(c.ui.messages.size(), 2);
    EXPECT_EQ(c.ui.messages[0].text, QStringLiteral("Are you sure you want to cancel the export process?"));
    EXPECT_EQ(c.ui.messages[0].buttons, MessageButtons::YesNo);
    // ending turns a result into the last page's heading and text. A cancelled run offers no
    // preview.
    const auto ending = HtmlExportRun::ending(result);
    EXPECT_EQ(ending.heading, QStringLiteral("Cancelled!"));
    EXPECT_EQ(ending.text, QStringLiteral("The export process was cancelled."));
    EXPECT_FALSE(ending.previewable);
}

TEST_F(HtmlExportRunTest, FailuresAreShownAndNeverCalledSuccess)
{
    HtmlExportRun run(c.data, c.ui);
    HtmlExportOptions o = c.options();
    // The run fails on the first template it checks, dvd.htp, and that happens before anything is
    // written, so the site folder stays empty.
    o.templatesDir = c.dir.path(); // no templates there
    const auto result = run.run(o);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    ASSERT_EQ(c.ui.messages.size(), 1);
    EXPECT_EQ(c.ui.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(c.ui.messages[0].text.contains(QLatin1String("dvd.htp")));
    const auto ending = HtmlExportRun::ending(result);
    EXPECT_FALSE(ending.text.contains(QLatin1String("successfully")));
    EXPECT_FALSE(ending.previewable);
    EXPECT_TRUE(c.siteFiles().isEmpty());

    // Fresh options, but the same run object: a failed run leaves nothing behind that would stop a
    // later one.
    o = c.options();
    const auto done = HtmlExportRun::ending(run.run(o));
    EXPECT_EQ(done.heading, QStringLiteral("Done!"));
    EXPECT_EQ(done.text, QStringLiteral("Your collection was exported successfully."));
    // preview hands index.html to the UI as a local file URL.
    run.preview(c.site());
    EXPECT_EQ(c.ui.urls, QStringList{QUrl::fromLocalFile(QDir(c.site()).filePath(QStringLiteral("index.html"))).toString()});
}

TEST_F(HtmlExportRunTest, LargeSiteWithoutFramesOffersFrames)
{
    // Each pass starts from an empty site and queues one answer. With largeSiteBytes at 1, any
    // site counts as large, so the frames question is always asked.
    for (const MessageResult answer : {MessageResult::No, MessageResult::Yes}) {
        for (const QString& name : c.siteFiles())
            QFile::remove(QDir(c.site()).filePath(name));
        c.ui.messages.clear();
        c.ui.answers.clear();
        c.ui.answers << answer;
        HtmlExportRun run(c.data, c.ui);
        HtmlExportOptions o = c.options();
        o.largeSiteBytes = 1;
        EXPECT_EQ(run.run(o).outcome, Outcome::Done);
        ASSERT_EQ(c.ui.messages.size(), 1);
        EXPECT_TRUE(c.ui.messages[0].text.startsWith(QLatin1String("Without frames every page carries the whole menu")));
        // run writes the answer back into the options it was given: Yes turns frames on, and only
        // then is menu.html written.
        EXPECT_EQ(o.frames, answer == MessageResult::Yes);
        EXPECT_EQ(c.siteFiles().contains(QStringLiteral("menu.html")), answer == MessageResult::Yes);
    }
}

} // namespace
} // namespace shelfwise
