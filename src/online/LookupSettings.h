// LookupSettings: the online lookup's section `Online` of `ui.ini` -- the window's size and place,
// "Remember my settings for next time" and, for each review panel, whether it starts on "Select my
// own" (RememberXSelect, default false) and its "For this item only" box (RememberXLocal, default
// true). All keys are written when the window closes, whatever the remember box says; the panel keys
// are used when the window opens only while RememberSettings is true.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <map>
#include <optional>

namespace shelfwise {

class IniFile;

class LookupSettings {
public:
    static QString section() { return QStringLiteral("Online"); }

    struct PanelChoice {
        bool select = false;
        bool local = true;
        friend bool operator==(const PanelChoice&, const PanelChoice&) = default;
    };

    std::optional<QSize> size;     // nothing: the designed size
    std::optional<QPoint> place;   // nothing: centred
    bool remember = false;
    std::map<QString, PanelChoice> panels;   // by remember name ("Edition", "DiscAudio", ...)

    // The choice of a panel (the defaults when it has none).
    PanelChoice choice(const QString& rememberName) const;

    // Sizes below the window's minimum and places far off any screen are not taken.
    static LookupSettings load(const IniFile& ini, QSize minimum);
    void save(IniFile& ini) const;
};

} // namespace shelfwise
