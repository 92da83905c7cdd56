/*
 * Loads and saves the main window's frame, tree width and detail-panel state through an IniFile,
 * and converts the panel positions to and from an ordered list of panel names. The kPanels table
 * ties each DetailPanel to its display name and its two `UI` keys. load walks the table in enum
 * order, while save writes in the two separate key orders below. load works out screen-based
 * defaults with roundHalfEven before reading any key, and only a full set of valid positions
 * replaces the default order 1 to 5. setPanelOrder applies the same check to a list of names.
 */
#include "program/MainWindowLayout.h"

#include "program/IniFile.h"

namespace shelfwise {

namespace {

const QString kDialogs = QStringLiteral("Dialogs");
const QString kUi = QStringLiteral("UI");

// One row per panel: the display name used by panelOrder and setPanelOrder, and the `UI` keys of
// its collapsed flag and its position.
struct PanelKeys {
    DetailPanel panel;
    const char* name;
    const char* minKey;
    const char* posKey;
};

// In DetailPanel order.
constexpr PanelKeys kPanels[MainWindowLayout::kPanelCount] = {
    {DetailPanel::Main, "DVD/Box-set Details", "MainPanelMin", "MainPanelPos"},
    {DetailPanel::Disc, "Disc Details", "DiscPanelMin", "DiscPanelPos"},
    {DetailPanel::Cast, "Cast & Crew", "CastPanelMin", "CastPanelPos"},
    {DetailPanel::Additional, "Additional Information", "AdditionalPanelMin", "AdditionalPanelPos"},
    {DetailPanel::Images, "Images", "ImagePanelMin", "ImagePanelPos"},
};

// The order the keys are written in.
constexpr DetailPanel kMinKeyOrder[] = {DetailPanel::Main, DetailPanel::Disc, DetailPanel::Cast,
                                        DetailPanel::Images, DetailPanel::Additional};
// The position keys put Additional before Images, unlike the collapsed keys above, so each loop in
// save walks its own list.
constexpr DetailPanel kPosKeyOrder[] = {DetailPanel::Main, DetailPanel::Disc, DetailPanel::Cast,
                                        DetailPanel::Additional, DetailPanel::Images};

// Indexes kPanels by the enum value, so the table rows must stay in DetailPanel order.
const PanelKeys& keysOf(DetailPanel panel)
{
    return kPanels[static_cast<int>(panel)];
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

// Floor division first, then rounding. For 3 × 1366 / 4, quotient 1024 and remainder 2 give twice
// the remainder equal to den, and 1024 is even, so the result stays 1024. For −5 / 2, truncation
// gives −2 remainder −1, corrected to −3 remainder 1; that is a half with an odd quotient, so the
// result is −2.
int MainWindowLayout::roundHalfEven(std::int64_t num, std::int64_t den)
{
    std::int64_t quotient = num / den;
    std::int64_t remainder = num % den;
    if (remainder < 0) { // floor division
        --quotient;
        remainder += den;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > den || (twice == den && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

// True only for a permutation of 1..kPanelCount: each value is in range and none is seen twice, so
// with five slots each of the five values appears once.
bool MainWindowLayout::validPositions(const std::array<int, kPanelCount>& positions)
{
    std::array<bool, kPanelCount> seen{};
    for (const int p : positions) {
        if (p < 1 || p > kPanelCount || seen[p - 1])
            return false;
        seen[p - 1] = true;
    }
    return true;
}

MainWindowLayout MainWindowLayout::load(const IniFile& ui, QSize screen)
{
    MainWindowLayout layout;
    // For a 1366 × 768 screen: width 3 × 1366 / 4 = 1024.5 rounds to 1024, height is 576, left is
    // (1366 − 1024) / 2 = 171 and top is 96.
    const int defaultWidth = roundHalfEven(3LL * screen.width(), 4);
    const int defaultHeight = roundHalfEven(3LL * screen.height(), 4);
    int width = defaultWidth;
    int height = defaultHeight;
    int left = roundHalfEven(screen.width() - width, 2);
    int top = roundHalfEven(screen.height() - height, 2);
    // The presence of `MainWidth` alone decides maximized; the other three size keys are read only
    // when it is there.
    layout.maximized = !ui.hasKey(kDialogs, QStringLiteral("MainWidth"));
    if (!layout.maximized) {
        width = ui.readInt(kDialogs, QStringLiteral("MainWidth"), defaultWidth);
        height = ui.readInt(kDialogs, QStringLiteral("MainHeight"), defaultHeight);
        // The centring defaults use the width and height just read. A stored 1600-wide window on a
        // 1366-wide screen with no `MainLeft` gets left (1366 − 1600) / 2 = −117.
        top = ui.readInt(kDialogs, QStringLiteral("MainTop"), roundHalfEven(screen.height() - height, 2));
        left = ui.readInt(kDialogs, QStringLiteral("MainLeft"), roundHalfEven(screen.width() - width, 2));
    }
    layout.geometry = QRect(left, top, width, height);

    // A maximized window is as wide as the screen.
    const int windowWidth = layout.maximized ? screen.width() : width;
    // Example: maximized on a 1920-wide screen, 2 × 1920 / 7 = 548.57, which rounds to 549.
    layout.treeWidth = ui.readInt(kUi, QStringLiteral("TreeWidth"), roundHalfEven(2LL * windowWidth, 7));

    std::array<int, kPanelCount> positions{};
    for (const PanelKeys& p : kPanels) {
        layout.collapsed[static_cast<int>(p.panel)] = ui.readBool(kUi, key(p.minKey), false);
        // A missing position key reads as −1, which fails validPositions. The stored order is
        // therefore kept only when all five keys are present and form a permutation; otherwise the
        // default 1 to 5 stays.
        positions[static_cast<int>(p.panel)] = ui.readInt(kUi, key(p.posKey), -1);
    }
    if (validPositions(positions))
        layout.positions = positions;
    return layout;
}

void MainWindowLayout::save(IniFile& ui) const
{
    // Deleting the size keys is how a maximized window is recorded, since load treats a missing
    // `MainWidth` as maximized.
    if (maximized) {
        for (const char* k : {"MainWidth", "MainHeight", "MainTop", "MainLeft"})
            ui.deleteKey(kDialogs, key(k));
    } else {
        ui.writeInt(kDialogs, QStringLiteral("MainWidth"), geometry.width());
        ui.writeInt(kDialogs, QStringLiteral("MainHeight"), geometry.height());
        ui.writeInt(kDialogs, QStringLiteral("MainTop"), geometry.top());
        ui.writeInt(kDialogs, QStringLiteral("MainLeft"), geometry.left());
    }
    ui.writeInt(kUi, QStringLiteral("TreeWidth"), treeWidth);
    for (const DetailPanel panel : kMinKeyOrder)
        ui.writeBool(kUi, key(keysOf(panel).minKey), collapsed[static_cast<int>(panel)]);
    for (const DetailPanel panel : kPosKeyOrder)
        ui.writeInt(kUi, key(keysOf(panel).posKey), positions[static_cast<int>(panel)]);
}

QString MainWindowLayout::panelName(DetailPanel panel)
{
    return QString::fromLatin1(keysOf(panel).name);
}

QStringList MainWindowLayout::panelOrder() const
{
    QStringList order;
    // For each position 1 to 5, the panel holding it is appended. With valid positions each name
    // appears exactly once, in top-to-bottom order.
    for (int position = 1; position <= kPanelCount; ++position) {
        for (const PanelKeys& p : kPanels) {
            if (positions[static_cast<int>(p.panel)] == position)
                order << QString::fromLatin1(p.name);
        }
    }
    return order;
}

bool MainWindowLayout::setPanelOrder(const QStringList& names)
{
    std::array<int, kPanelCount> newPositions{};
    for (const PanelKeys& p : kPanels)
        newPositions[static_cast<int>(p.panel)] = static_cast<int>(names.indexOf(QString::fromLatin1(p.name))) + 1;
    if (names.size() != kPanelCount || !validPositions(newPositions))
        return false;
    positions = newPositions;
    return true;
}

} // namespace shelfwise
