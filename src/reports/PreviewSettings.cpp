/*
 * Reads and writes the preview window's size, place and zoom in the Dialogs section of an ini
 * file. With an empty path, load returns the defaults and save does nothing.
 */
#include "reports/PreviewSettings.h"

#include "program/IniFile.h"

#include <QtGlobal>

namespace shelfwise {

namespace {

const QString kSection = QStringLiteral("Dialogs");

} // namespace

int PreviewSettings::shownZoom(int stored)
{
    // 0, negative values and values above 400 give 100; 250 stays 250.
    return stored <= 0 || stored > 400 ? 100 : stored;
}

PreviewSettings PreviewSettings::load(const QString& uiIni, const QSize& screen)
{
    const IniFile ini = uiIni.isEmpty() ? IniFile() : IniFile::load(uiIni);
    PreviewSettings s;
    // On a 1920×1080 screen the defaults are 1440×810 at top 135, left 240; top and left centre
    // whatever width and height were read.
    const int w = ini.readInt(kSection, QStringLiteral("PrintPreviewWidth"), qRound(screen.width() * 0.75));
    const int h = ini.readInt(kSection, QStringLiteral("PrintPreviewHeight"), qRound(screen.height() * 0.75));
    const int top = ini.readInt(kSection, QStringLiteral("PrintPreviewTop"), qRound((screen.height() - h) / 2.0));
    const int left = ini.readInt(kSection, QStringLiteral("PrintPreviewLeft"), qRound((screen.width() - w) / 2.0));
    s.geometry = QRect(left, top, w, h);
    // Stored as a byte.
    s.zoom = ini.readInt(kSection, QStringLiteral("PrintPreviewZoom"), 100) & 0xFF;
    return s;
}

void PreviewSettings::save(const QString& uiIni) const
{
    if (uiIni.isEmpty())
        return;
    // The existing file is loaded first so that its other keys survive the write.
    IniFile ini = IniFile::load(uiIni);
    ini.writeInt(kSection, QStringLiteral("PrintPreviewWidth"), geometry.width());
    ini.writeInt(kSection, QStringLiteral("PrintPreviewHeight"), geometry.height());
    ini.writeInt(kSection, QStringLiteral("PrintPreviewTop"), geometry.top());
    ini.writeInt(kSection, QStringLiteral("PrintPreviewLeft"), geometry.left());
    ini.writeInt(kSection, QStringLiteral("PrintPreviewZoom"), zoom);
    ini.save(uiIni, true);
}

} // namespace shelfwise
