// The main window's layout kept in `ui.ini`: window size and position (or maximized), the width of the
// collection tree, and the order and collapsed state of the five detail panels.
//
// Missing keys take computed defaults from the screen size: three quarters of the screen, centred, the
// tree two sevenths of the window width, each rounded to the nearest integer with halves to even. With no
// `Dialogs` / `MainWidth` the window starts maximized and the four size keys are not read. The panel
// positions are used only when they are five different numbers from 1 to 5.
#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>

namespace shelfwise {

class IniFile;

// The detail panels, in their default order.
enum class DetailPanel { Main, Disc, Cast, Additional, Images };

class MainWindowLayout {
public:
    static constexpr int kPanelCount = 5;

    bool maximized = true;
    QRect geometry;            // the window's normal (not maximized) frame
    int treeWidth = 0;
    std::array<bool, kPanelCount> collapsed{};                 // indexed by DetailPanel
    std::array<int, kPanelCount> positions{1, 2, 3, 4, 5};    // indexed by DetailPanel, 1 = top

    // `screen` is the size of the screen the window opens on.
    static MainWindowLayout load(const IniFile& ui, QSize screen);
    // Deletes the four size keys when maximized, otherwise writes them; then the tree and panel keys.
    void save(IniFile& ui) const;

    // The panel names in position order: "DVD/Box-set Details", "Disc Details", "Cast & Crew",
    // "Additional Information", "Images".
    QStringList panelOrder() const;
    static QString panelName(DetailPanel panel);
    // Takes the positions from an order of the five names; false (and nothing changed) for any other list.
    bool setPanelOrder(const QStringList& names);

    static bool validPositions(const std::array<int, kPanelCount>& positions);
    // num / den rounded to the nearest integer, halves to the even neighbour; den > 0.
    static int roundHalfEven(std::int64_t num, std::int64_t den);
};

} // namespace shelfwise
