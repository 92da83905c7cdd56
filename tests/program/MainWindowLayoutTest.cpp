/*
 * Tests how MainWindowLayout reads and writes the [Dialogs] and [UI] sections for a given screen
 * size. With no stored width the window is maximized, and its normal geometry is three quarters of
 * the screen, centred. Missing or invalid keys fall back to computed values. Panel positions
 * reorder the five panels only when they form a complete, distinct set from 1 to 5. Saving a
 * maximized layout removes the size keys. Sizes are rounded with roundHalfEven, which is checked
 * first.
 */
#include "program/IniFile.h"
#include "program/MainWindowLayout.h"

#include <gtest/gtest.h>

namespace shelfwise {
namespace {

// Panel names in the default order; the indices of collapsed and DetailPanel follow this order.
const QStringList kDefaultOrder = {QStringLiteral("DVD/Box-set Details"), QStringLiteral("Disc Details"),
                                   QStringLiteral("Cast & Crew"), QStringLiteral("Additional Information"),
                                   QStringLiteral("Images")};

TEST(MainWindowLayout, RoundsHalvesToEven)
{
    struct Case {
        std::int64_t num, den;
        int expected;
    };
    // Exact halves go to the even neighbour (5/2 → 2, 7/2 → 4, -3/2 → -2, 10/4 → 2); other
    // quotients go to the nearest integer, e.g. 2048/7 = 292.57 → 293 and -4/7 = -0.57 → -1.
    const Case cases[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {-3, 2, -2}, {4, 2, 2},
                          {10, 4, 2}, {14, 4, 4}, {2048, 7, 293}, {11, 7, 2}, {-1, 7, 0}, {-4, 7, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(MainWindowLayout::roundHalfEven(c.num, c.den), c.expected) << c.num << "/" << c.den;
}

TEST(MainWindowLayout, FirstStartIsMaximizedWithDefaults)
{
    const MainWindowLayout layout = MainWindowLayout::load(IniFile(), QSize(1366, 768));
    EXPECT_TRUE(layout.maximized);
    // 1366 * 3/4 = 1024.5 -> 1024; (1366 - 1024) / 2 = 171; 768 * 3/4 = 576; (768 - 576) / 2 = 96.
    EXPECT_EQ(layout.geometry, QRect(171, 96, 1024, 576));
    EXPECT_EQ(layout.treeWidth, 390); // 2/7 of the maximized width 1366 = 390.29
    EXPECT_EQ(layout.panelOrder(), kDefaultOrder);
    for (const bool c : layout.collapsed)
        EXPECT_FALSE(c);
}

TEST(MainWindowLayout, ReadsStoredGeometryWithComputedFallbacks)
{
    struct Case {
        const char* text;
        QRect geometry;
        int treeWidth;
    };
    // Without TreeWidth the tree gets 2/7 of the window width: 1001 * 2/7 = 286. In the third row
    // the lowercase names still match, MainHeight=10 is used, and the invalid MainTop falls back
    // to (1030 - 10) / 2 = 510.
    const Case cases[] = {
        {"[Dialogs]\nMainWidth=1000\nMainHeight=700\nMainTop=5\nMainLeft=7\n[UI]\nTreeWidth=250\n",
         QRect(7, 5, 1000, 700), 250},
        // Only the width: height 3/4 of 1030 = 772.5 -> 772; top (1030-772)/2 = 129; left (1921-1001)/2 = 460.
        {"[Dialogs]\nMainWidth=1001\n", QRect(460, 129, 1001, 772), 286},
        {"[dialogs]\nmainwidth=1001\nMainHeight=10\nMainTop=junk\n", QRect(460, 510, 1001, 10), 286},
    };
    for (const Case& c : cases) {
        const MainWindowLayout layout =
            MainWindowLayout::load(IniFile::fromText(QString::fromLatin1(c.text)), QSize(1921, 1030));
        EXPECT_FALSE(layout.maximized) << c.text;
        EXPECT_EQ(layout.geometry, c.geometry) << c.text;
        EXPECT_EQ(layout.treeWidth, c.treeWidth) << c.text;
    }
    // Without MainWidth the other three keys are not read.
    const MainWindowLayout maximized = MainWindowLayout::load(
        IniFile::fromText(QStringLiteral("[Dialogs]\nMainHeight=10\nMainTop=1\nMainLeft=1\n")), QSize(800, 600));
    EXPECT_TRUE(maximized.maximized);
    // 800 * 3/4 = 600 wide with left (800 - 600) / 2 = 100; 600 * 3/4 = 450 high with top (600 -
    // 450) / 2 = 75.
    EXPECT_EQ(maximized.geometry, QRect(100, 75, 600, 450));
}

TEST(MainWindowLayout, PanelPositionsFallBackToDefaultOrder)
{
    struct Case {
        const char* positions;
        QStringList order;
    };
    const QStringList reversed = {kDefaultOrder[4], kDefaultOrder[3], kDefaultOrder[2], kDefaultOrder[1],
                                  kDefaultOrder[0]};
    // Rows: reversed positions give the reversed order; a duplicate position, a missing key, a
    // position above 5 or a position of 0 each keep the default order.
    const Case cases[] = {
        {"MainPanelPos=5\nDiscPanelPos=4\nCastPanelPos=3\nAdditionalPanelPos=2\nImagePanelPos=1\n", reversed},
        {"MainPanelPos=2\nDiscPanelPos=2\nCastPanelPos=3\nAdditionalPanelPos=4\nImagePanelPos=5\n", kDefaultOrder},
        {"MainPanelPos=5\nDiscPanelPos=4\nCastPanelPos=3\nAdditionalPanelPos=2\n", kDefaultOrder},
        {"MainPanelPos=6\nDiscPanelPos=4\nCastPanelPos=3\nAdditionalPanelPos=2\nImagePanelPos=1\n", kDefaultOrder},
        {"MainPanelPos=0\nDiscPanelPos=4\nCastPanelPos=3\nAdditionalPanelPos=2\nImagePanelPos=1\n", kDefaultOrder},
    };
    for (const Case& c : cases) {
        const IniFile ui = IniFile::fromText(QStringLiteral("[UI]\n") + QString::fromLatin1(c.positions));
        EXPECT_EQ(MainWindowLayout::load(ui, QSize(800, 600)).panelOrder(), c.order) << c.positions;
    }
}

TEST(MainWindowLayout, CollapsedFlagsFollowTheirKeys)
{
    const IniFile ui = IniFile::fromText(QStringLiteral("[UI]\nImagePanelMin=1\nAdditionalPanelMin=0\nCastPanelMin=2\n"));
    const MainWindowLayout layout = MainWindowLayout::load(ui, QSize(800, 600));
    // Any non-zero Min value collapses its panel (CastPanelMin=2 counts), placed by the default
    // panel index.
    EXPECT_EQ(layout.collapsed, (std::array<bool, 5>{false, false, true, false, true}));
}

TEST(MainWindowLayout, SaveRoundTripsAndMaximizedDeletesSizeKeys)
{
    MainWindowLayout layout = MainWindowLayout::load(IniFile(), QSize(800, 600));
    layout.maximized = false;
    layout.geometry = QRect(10, 20, 640, 480);
    layout.treeWidth = 200;
    // The DetailPanel value cast to int is the index into collapsed.
    layout.collapsed[static_cast<int>(DetailPanel::Images)] = true;
    ASSERT_TRUE(layout.setPanelOrder({kDefaultOrder[1], kDefaultOrder[0], kDefaultOrder[4], kDefaultOrder[2],
                                      kDefaultOrder[3]}));
    // An unrelated section that save must leave alone.
    IniFile ui = IniFile::fromText(QStringLiteral("[Toolbars0]\nX=1\n"));
    layout.save(ui);
    // [UI] keys are written in this fixed order; the Min keys put Image before Additional, while
    // the Pos keys follow the default panel order.
    EXPECT_EQ(ui.keyNames(QStringLiteral("UI")),
              (QStringList{QStringLiteral("TreeWidth"), QStringLiteral("MainPanelMin"), QStringLiteral("DiscPanelMin"),
                           QStringLiteral("CastPanelMin"), QStringLiteral("ImagePanelMin"),
                           QStringLiteral("AdditionalPanelMin"), QStringLiteral("MainPanelPos"),
                           QStringLiteral("DiscPanelPos"), QStringLiteral("CastPanelPos"),
                           QStringLiteral("AdditionalPanelPos"), QStringLiteral("ImagePanelPos")}));

    const MainWindowLayout again = MainWindowLayout::load(ui, QSize(800, 600));
    EXPECT_FALSE(again.maximized);
    EXPECT_EQ(again.geometry, layout.geometry);
    EXPECT_EQ(again.treeWidth, 200);
    EXPECT_EQ(again.collapsed, layout.collapsed);
    EXPECT_EQ(again.panelOrder(), layout.panelOrder());

    // Saved as maximized, the window removes every [Dialogs] key, so the next load is maximized
    // again; the [Toolbars0] key stays.
    MainWindowLayout closedMaximized = again;
    closedMaximized.maximized = true;
    closedMaximized.save(ui);
    EXPECT_EQ(ui.keyNames(QStringLiteral("Dialogs")), QStringList());
    EXPECT_TRUE(ui.hasKey(QStringLiteral("Toolbars0"), QStringLiteral("X")));
    EXPECT_TRUE(MainWindowLayout::load(ui, QSize(800, 600)).maximized);
}

TEST(MainWindowLayout, SetPanelOrderRefusesOtherLists)
{
    MainWindowLayout layout;
    // Refused lists: empty, four names, six names, a duplicate, and a name that differs only in
    // case.
    const QStringList bad[] = {{}, kDefaultOrder.mid(0, 4), kDefaultOrder + QStringList{QStringLiteral("x")},
                               {kDefaultOrder[0], kDefaultOrder[0], kDefaultOrder[2], kDefaultOrder[3], kDefaultOrder[4]},
                               {kDefaultOrder[0], kDefaultOrder[1], kDefaultOrder[2], kDefaultOrder[3],
                                QStringLiteral("images")}};
    for (const QStringList& names : bad) {
        EXPECT_FALSE(layout.setPanelOrder(names)) << names.join(QLatin1Char(',')).toStdString();
        // A refused list leaves the current order unchanged.
        EXPECT_EQ(layout.panelOrder(), kDefaultOrder);
    }
}

} // namespace
} // namespace shelfwise
