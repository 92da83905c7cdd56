/*
 * Moves one disc's values between a DiscRow and the DiscBuffer held by the DVD dialog, and names
 * the pick list behind each of the four check-lists. read fills a buffer from the row the cursor
 * is on and merges each list's plain and _LOCAL columns into one ticked list. write goes the other
 * way, but takes the column pairs already split by its caller. The none prompt stands in for an
 * empty layers value while the dialog is open and becomes an empty column again on write.
 */
#include "editing/dvd/DiscBuffer.h"

#include "collection/picklists/MultiValueText.h"
#include "collection/picklists/PickListPrompts.h"
#include "collection/rows/DiscRow.h"

namespace shelfwise {

namespace {

QStringList namesOf(const QString& plain, const QString& local)
{
    // Plain names come first, then local ones, each split by MultiValueText.
    QStringList out = MultiValueText::split(plain);
    out.append(MultiValueText::split(local));
    return out;
}

} // namespace

QString DiscBuffer::listName(int list)
{
    switch (list) {
    case Features:
        return QStringLiteral("Standard Features");
    case Subtitles:
        return QStringLiteral("Subtitles");
    case Audio:
        return QStringLiteral("Audio");
    default:
        // Aspect and any other number fall to the default case.
        return QStringLiteral("Aspect Ratio");
    }
}

DiscBuffer DiscBuffer::defaults(int position, const QString& defaultFormat, std::int32_t today, int year)
{
    DiscBuffer d;
    // Positions are 0-based, so position 0 is named "Disc 1".
    d.name = QStringLiteral("Disc ") + QString::number(position + 1);
    d.format = defaultFormat;
    // Pads to four digits: year 99 becomes "0099".
    d.year = QString::number(year).rightJustified(4, QLatin1Char('0'));
    d.lastViewed = today;
    return d;
}

DiscBuffer DiscBuffer::read(const DiscRow& row)
{
    DiscBuffer d;
    d.name = row.name();
    d.sortName = row.sortName();
    d.layers = row.discLayers();
    if (d.layers.isEmpty())
        d.layers = PickListPrompts::noneText();
    d.format = row.format();
    d.year = row.year();
    d.runtime = row.runtime();
    d.viewed = row.viewed();
    d.lastViewed = row.lastViewed();
    d.ticked[Features] = namesOf(row.standardFeatures(), row.standardFeaturesLocal());
    d.ticked[Subtitles] = namesOf(row.subtitles(), row.subtitlesLocal());
    d.ticked[Audio] = namesOf(row.audioTracks(), row.audioTracksLocal());
    d.ticked[Aspect] = namesOf(row.aspectRatio(), row.aspectRatioLocal());
    d.anamorphic = row.aspectAnamorphic();
    d.fullFrame = row.aspectFullFrame();
    d.panScan = row.aspectPanScan();
    d.autoPanScan = row.aspectAutoPanScan();
    d.flipper = row.flipper();
    d.notes = row.featureNotes();
    d.sourceDiscId = row.discId();
    return d;
}

void DiscBuffer::write(DiscRow& row, int dvdId, int position, const std::array<Stored, kLists>& lists) const
{
    const QString none = PickListPrompts::noneText();
    row.setDvdId(dvdId);
    row.setName(name);
    row.setSortName(sortName);
    // The stored disc number is the position passed in, not the one the disc was read at.
    row.setDiscNumber(position);
    // The none prompt is stored as an empty column, which read turns back into the prompt.
    row.setDiscLayers(layers == none ? QString() : layers);
    row.setYear(year);
    row.setFormat(format == none ? QString() : format);
    row.setRuntime(runtime);
    row.setViewed(viewed);
    row.setLastViewed(lastViewed);
    row.setStandardFeatures(lists[Features].plain);
    row.setStandardFeaturesLocal(lists[Features].local);
    row.setSubtitles(lists[Subtitles].plain);
    row.setSubtitlesLocal(lists[Subtitles].local);
    row.setAudioTracks(lists[Audio].plain);
    row.setAudioTracksLocal(lists[Audio].local);
    row.setAspectRatio(lists[Aspect].plain);
    row.setAspectRatioLocal(lists[Aspect].local);
    row.setAspectAnamorphic(anamorphic);
    row.setAspectFullFrame(fullFrame);
    row.setAspectPanScan(panScan);
    row.setAspectAutoPanScan(autoPanScan);
    row.setFlipper(flipper);
    row.setFeatureNotes(notes);
}

} // namespace shelfwise
