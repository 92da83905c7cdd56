// HtmlTags: the tags each template of the HTML site fills, numbered in the order their values are
// handed to HtmlTemplate::fill.
#pragma once

#include <QStringList>

namespace shelfwise::HtmlTags {

// dvd.htp
enum Dvd {
    // Each enumerator is the position of its tag in dvdTags(), so the two must keep the same
    // order. DvdTagCount is one past DvdImage4, here 16, the number of tags in the list.
    DvdTitle, DvdEdition, DvdBarcode, DvdCase, DvdReleaseDate, DvdRating, DvdStudio, DvdRegion,
    DvdDistributor, DvdGenre, DvdDescription, DvdUrl, DvdImage1, DvdImage2, DvdImage3, DvdImage4, DvdTagCount
};
// Lists the tags in enum order. For example, index DvdGenre (9) gives "FIELD.DVD.GENRE". A tag
// added here needs its enumerator at the same place, before DvdTagCount.
inline QStringList dvdTags()
{
    return {QStringLiteral("FIELD.DVD.TITLE"),       QStringLiteral("FIELD.DVD.EDITION"),
            QStringLiteral("FIELD.DVD.BARCODE"),     QStringLiteral("FIELD.DVD.CASE"),
            QStringLiteral("FIELD.DVD.RELEASE_DATE"), QStringLiteral("FIELD.DVD.RATING"),
            QStringLiteral("FIELD.DVD.STUDIO"),      QStringLiteral("FIELD.DVD.REGION"),
            QStringLiteral("FIELD.DVD.DISTRIBUTOR"), QStringLiteral("FIELD.DVD.GENRE"),
            QStringLiteral("FIELD.DVD.DESCRIPTION"), QStringLiteral("FIELD.DVD.URL"),
            QStringLiteral("FIELD.DVD.IMAGE1"),      QStringLiteral("FIELD.DVD.IMAGE2"),
            QStringLiteral("FIELD.DVD.IMAGE3"),      QStringLiteral("FIELD.DVD.IMAGE4")};
}

// disc.htp
enum Disc {
    // Twelve tags, from DiscTitle (0) to DiscCrew (11), so DiscTagCount is 12 and matches the
    // length of discTags().
    DiscTitle, DiscReleased, DiscLayers, DiscRuntime, DiscFormat, DiscFeatures, DiscAspect, DiscAudio,
    DiscSubtitles, DiscNotes, DiscCast, DiscCrew, DiscTagCount
};
// Same order as the Disc enum. The value at position DiscCast is filled into "FIELD.DISC.CAST".
inline QStringList discTags()
{
    return {QStringLiteral("FIELD.DISC.TITLE"),    QStringLiteral("FIELD.DISC.RELEASED"),
            QStringLiteral("FIELD.DISC.LAYERS"),   QStringLiteral("FIELD.DISC.RUNTIME"),
            QStringLiteral("FIELD.DISC.FORMAT"),   QStringLiteral("FIELD.DISC.FEATURES"),
            QStringLiteral("FIELD.DISC.ASPECT"),   QStringLiteral("FIELD.DISC.AUDIO"),
            QStringLiteral("FIELD.DISC.SUBTITLES"), QStringLiteral("FIELD.DISC.NOTES"),
            QStringLiteral("FIELD.DISC.CAST"),     QStringLiteral("FIELD.DISC.CREW")};
}

// boxset.htp
enum Box {
    // Eleven tags, from BoxName (0) to BoxContains (10), so BoxTagCount is 11, the length of
    // boxTags().
    BoxName, BoxEdition, BoxBarcode, BoxCase, BoxReleaseDate, BoxRegion, BoxDescription, BoxUrl, BoxImage1,
    BoxImage2, BoxContains, BoxTagCount
};
// Same order as the Box enum. Only two image tags here, against four for a DVD.
inline QStringList boxTags()
{
    return {QStringLiteral("FIELD.BOX.NAME"),        QStringLiteral("FIELD.BOX.EDITION"),
            QStringLiteral("FIELD.BOX.BARCODE"),     QStringLiteral("FIELD.BOX.CASE"),
            QStringLiteral("FIELD.BOX.RELEASE_DATE"), QStringLiteral("FIELD.BOX.REGION"),
            QStringLiteral("FIELD.BOX.DESCRIPTION"), QStringLiteral("FIELD.BOX.URL"),
            QStringLiteral("FIELD.BOX.IMAGE1"),      QStringLiteral("FIELD.BOX.IMAGE2"),
            QStringLiteral("FIELD.BOX.CONTAINS")};
}

// The site templates (nf_menu, nf_index, f_menu, f_frameset, f_header, f_data_default) share one
// numbering; each fills the ones it names.
enum Site { ListItems, MenuLinks, CollectionName, CollectionDate, NoFrameMenu, Record, DvdCount, BoxCount, SiteTagCount };
// Eight tags in Site order, so SiteTagCount is 8. A template handed all of them fills only the
// ones it contains.
inline QStringList siteTags()
{
    return {QStringLiteral("LIST.ITEMS"),      QStringLiteral("MENU.LINKS"),    QStringLiteral("COLLECTION.NAME"),
            QStringLiteral("COLLECTION.DATE"), QStringLiteral("TEMPLATE.NOFRAME.MENU"),
            QStringLiteral("TEMPLATE.RECORD"), QStringLiteral("DVD.COUNT"),     QStringLiteral("BOX.COUNT")};
}

} // namespace shelfwise::HtmlTags
