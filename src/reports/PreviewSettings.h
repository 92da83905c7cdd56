// PreviewSettings: the preview window's keys in `ui.ini` (section Dialogs): its size and place and
// the zoom. Without stored values the window takes 75 % of the screen, centred, at 100 %.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

namespace shelfwise {

struct PreviewSettings {
    QRect geometry{};
    int zoom = 100;   // percent; 0 = no zoom button was checked

    // The zoom buttons' values.
    static constexpr int kZooms[] = {25, 50, 75, 100};
    // The zoom a stored value previews at: the value itself, or 100 for 0 (no button was checked)
    // and for values no preview can show (above 400).
    static int shownZoom(int stored);

    static PreviewSettings load(const QString& uiIni, const QSize& screen);
    void save(const QString& uiIni) const;
};

} // namespace shelfwise
