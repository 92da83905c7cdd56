// The wizard's HTML pages over their options: defaults, the folder check, Browse, and the ending
// shown after a run.
#include "HtmlTestCollection.h"
#include "HtmlTestPrinters.h"

#include "exchange/HtmlContentPage.h"
#include "exchange/HtmlExportRun.h"
#include "exchange/HtmlProgressPage.h"
#include "exchange/HtmlTargetPage.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

using test::HtmlTestCollection;

// One QApplication for the whole test binary, made on the first call, because widgets cannot be
// built without it. argc and argv are static since QApplication keeps references to them for its
// whole life.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "exchange_tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

class HtmlWizardPagesTest : public ::testing::Test {
protected:
    // ASSERT_TRUE here stops the test when the collection fixture could not be built.
    void SetUp() override
    {
        app();
        ASSERT_TRUE(c.ok);
    }
    HtmlTestCollection c;
};

TEST_F(HtmlWizardPagesTest, TargetPageDefaultsBrowseAndCheck)
{
    HtmlExportRun run(c.data, c.ui);
    HtmlTargetPage page(c.ui);
    HtmlExportOptions o;
    o.frames = true;
    o.style = HtmlExportOptions::Style::Grayscale;
    // readInto overwrites every option the page owns, so the values set just before reveal the
    // defaults: no frames, BlueGray, no folder.
    page.readInto(o);
    EXPECT_FALSE(o.frames);
    EXPECT_EQ(o.style, HtmlExportOptions::Style::BlueGray);
    EXPECT_TRUE(o.outputDir.isEmpty());

    // An empty folder fails the check with exactly one message.
    EXPECT_FALSE(page.validatePage(run));
    ASSERT_EQ(c.ui.messages.size(), 1);
    EXPECT_EQ(c.ui.messages[0].text, HtmlExportRun::noFolderText());

    page.browse(); // cancelled: nothing changes
    EXPECT_TRUE(page.folder().isEmpty());
    // The queued answer is what the next browse() returns; with the queue empty, browse behaves as
    // cancelled.
    c.ui.folderAnswers.enqueue(c.site());
    page.browse();
    EXPECT_EQ(page.folder(), c.site());
    EXPECT_TRUE(page.validatePage(run));

    o.frames = true;
    o.style = HtmlExportOptions::Style::YellowOrange;
    o.outputDir = c.site();
    // setFrom followed by readInto must round-trip frames and style.
    page.setFrom(o);
    HtmlExportOptions back;
    page.readInto(back);
    EXPECT_TRUE(back.frames);
    EXPECT_EQ(back.style, HtmlExportOptions::Style::YellowOrange);
}

TEST_F(HtmlWizardPagesTest, ContentPageStartsWithTheFileName)
{
    HtmlContentPage page;
    // The title is expected to be the file's base name without folder or extension. include and
    // images are reset to Collection and off whatever they held.
    page.setCollectionFile(QStringLiteral("/home/me/films/My Films.swl"));
    HtmlExportOptions o;
    o.images = true;
    o.include = HtmlExportOptions::Include::Both;
    page.readInto(o);
    EXPECT_EQ(o.title, QStringLiteral("My Films"));
    EXPECT_EQ(o.include, HtmlExportOptions::Include::Collection);
    EXPECT_FALSE(o.images);
}

TEST_F(HtmlWizardPagesTest, ProgressPageShowsHowTheRunEnded)
{
    c.addDvd(QStringLiteral("One"));
    HtmlExportRun run(c.data, c.ui);
    HtmlProgressPage page(run);
    HtmlExportOptions o = c.options();
    page.start(o);
    EXPECT_EQ(page.heading(), QStringLiteral("Done!"));
    EXPECT_EQ(page.text(), QStringLiteral("Your collection was exported successfully."));
    EXPECT_TRUE(page.previewOffered());

    // A templates folder the test expects to lack dvd.htp makes the run fail. The text names the
    // missing file and no preview is offered.
    o.templatesDir = c.dir.path();
    page.start(o);
    EXPECT_NE(page.heading(), QStringLiteral("Done!"));
    EXPECT_TRUE(page.text().contains(QLatin1String("dvd.htp")));
    EXPECT_FALSE(page.previewOffered());
}

} // namespace
} // namespace shelfwise
