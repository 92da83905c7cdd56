/*
 * Reads and writes the Online section of an IniFile. load takes the stored size and place only
 * when they pass the minimum-size and kFarOff checks, and reads two flags per panel under keys
 * built from the panel's remember name; save writes the same keys back.
 */
#include "LookupSettings.h"

#include "online/LookupReview.h"

#include "program/IniFile.h"

namespace shelfwise {

namespace {

// Serves both as the default for a missing Left or Top and as the bound on any stored coordinate
// or size.
constexpr int kFarOff = 100000;

// These give, for example, "RememberDiscAudioSelect" and "RememberDiscAudioLocal".
QString selectKey(const QString& name) { return QStringLiteral("Remember") + name + QStringLiteral("Select"); }
QString localKey(const QString& name) { return QStringLiteral("Remember") + name + QStringLiteral("Local"); }

} // namespace

LookupSettings::PanelChoice LookupSettings::choice(const QString& rememberName) const
{
    const auto it = panels.find(rememberName);
    // A name missing from the map gets the PanelChoice defaults: select false and local true.
    return it == panels.end() ? PanelChoice{} : it->second;
}

LookupSettings LookupSettings::load(const IniFile& ini, QSize minimum)
{
    const QString s = section();
    LookupSettings out;
    // A missing width or height reads -1, which fails the minimum check for any non-negative
    // minimum.
    const int width = ini.readInt(s, QStringLiteral("Width"), -1);
    const int height = ini.readInt(s, QStringLiteral("Height"), -1);
    if (width >= minimum.width() && height >= minimum.height() && width < kFarOff && height < kFarOff)
        out.size = QSize(width, height);
    const int left = ini.readInt(s, QStringLiteral("Left"), kFarOff);
    const int top = ini.readInt(s, QStringLiteral("Top"), kFarOff);
    // Negative coordinates are taken while within range: Left -200 with Top 50 gives a place,
    // while a missing key reads kFarOff and gives none.
    if (std::abs(left) < kFarOff && std::abs(top) < kFarOff)
        out.place = QPoint(left, top);
    out.remember = ini.readBool(s, QStringLiteral("RememberSettings"), false);
    for (const LookupReview::PanelDef& def : LookupReview::panelDefs()) {
        // Every panel of panelDefs gets an entry here, so after load choice() falls back to the
        // defaults only for other names.
        out.panels[def.rememberName] = {ini.readBool(s, selectKey(def.rememberName), false),
                                        ini.readBool(s, localKey(def.rememberName), true)};
    }
    return out;
}

void LookupSettings::save(IniFile& ini) const
{
    const QString s = section();
    // Size and place are written only when set, so unset ones leave those keys alone here.
    if (size) {
        ini.writeInt(s, QStringLiteral("Width"), size->width());
        ini.writeInt(s, QStringLiteral("Height"), size->height());
    }
    if (place) {
        ini.writeInt(s, QStringLiteral("Top"), place->y());
        ini.writeInt(s, QStringLiteral("Left"), place->x());
    }
    ini.writeBool(s, QStringLiteral("RememberSettings"), remember);
    for (const LookupReview::PanelDef& def : LookupReview::panelDefs()) {
        const PanelChoice c = choice(def.rememberName);
        ini.writeBool(s, selectKey(def.rememberName), c.select);
        ini.writeBool(s, localKey(def.rememberName), c.local);
    }
}

} // namespace shelfwise
