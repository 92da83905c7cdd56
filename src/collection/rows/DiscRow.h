// DiscRow: a row of TABLE_DISC, one disc of a DVD; a DVD with DISC_NUMBER n has n disc rows numbered 0
// upwards.
//
// The table's name and every field name are spelled here and nowhere else (docs/collection-schema.md
// describes them); the accessors read and write the current record of the cursor the row views.
#pragma once

#include "collection/rows/TableRow.h"

#include <array>

namespace shelfwise {

// DiscRow adds no state of its own: each accessor passes one of the name constants below to an
// inherited TableRow reader or writer. The value read or written therefore depends on where the
// viewed cursor stands at the moment of each call, not on when the DiscRow was made.
class DiscRow : public TableRow {
public:
    // None of the accessors below uses the table name; only the field-name constants reach the
    // TableRow readers and writers.
    static constexpr const char* kTable = "TABLE_DISC";

    // Key of the disc row. discId() below has no setter, so through a DiscRow the id can only be
    // read.
    static constexpr const char* kDiscId = "DISC_ID";
    // Spelled the same as DvdRow::kDvdId and CustomRow::kDvdId. A disc row holds the id of its DVD
    // here, so rewriting it with setDvdId() changes which DVD the disc belongs to.
    static constexpr const char* kDvdId = "DVD_ID";
    static constexpr const char* kGlyphId = "GLYPH_ID";
    // The four aspect flags are separate booleans read with flag(). Nothing in this class keeps
    // them exclusive, so several can be set on one disc at once.
    static constexpr const char* kAspectAnamorphic = "ASPECT_ANAMORPHIC";
    static constexpr const char* kAspectAutoPanScan = "ASPECT_AUTOPANSCAN";
    static constexpr const char* kAspectFullFrame = "ASPECT_FULLFRAME";
    static constexpr const char* kAspectPanScan = "ASPECT_PANSCAN";
    // A text field with a _LOCAL twin is stored as two fields. The accessors read and write the
    // pair independently and never copy one into the other, so a caller that changes one must
    // decide about the other itself.
    static constexpr const char* kAspectRatio = "ASPECT_RATIO";
    static constexpr const char* kAspectRatioLocal = "ASPECT_RATIO_LOCAL";
    static constexpr const char* kAudioTracks = "AUDIO_TRACKS";
    static constexpr const char* kAudioTracksLocal = "AUDIO_TRACKS_LOCAL";
    static constexpr const char* kDiscLayers = "DISC_LAYERS";
    // Same spelling as DvdRow::kDiscNumber but a different meaning. For a DVD whose DISC_NUMBER is
    // 3, its disc rows carry 0, 1 and 2 in this field.
    static constexpr const char* kDiscNumber = "DISC_NUMBER";
    static constexpr const char* kFeatureNotes = "FEATURE_NOTES";
    static constexpr const char* kFlipper = "FLIPPER";
    static constexpr const char* kFormat = "FORMAT";
    static constexpr const char* kName = "NAME";
    static constexpr const char* kRuntime = "RUNTIME";
    static constexpr const char* kSortName = "SORT_NAME";
    static constexpr const char* kStandardFeatures = "STANDARD_FEATURES";
    static constexpr const char* kStandardFeaturesLocal = "STANDARD_FEATURES_LOCAL";
    static constexpr const char* kSubtitles = "SUBTITLES";
    static constexpr const char* kSubtitlesLocal = "SUBTITLES_LOCAL";
    // YEAR is kept as text, not as an integer, so text() and setText() move it as it stands and no
    // range is checked.
    static constexpr const char* kYear = "YEAR";
    // VIEWED goes through integer() rather than flag(), unlike the boolean fields above; no limit
    // is enforced here.
    static constexpr const char* kViewed = "VIEWED";
    // LAST_VIEWED goes through day() and setDay() rather than integer(). Read by position with
    // dayAt(), a field whose type is not Date, or whose day number is 0 or below, gives 0.
    static constexpr const char* kLastViewed = "LAST_VIEWED";
    // A new field needs its constant here and a place in kFields below, at its table position,
    // with the array size of 27 raised to match. Too many initializers fails to compile, but a
    // size larger than the list silently fills the last entries with null pointers.
    static constexpr const char* kLastViewedSelect = "LAST_VIEWED_SELECT";

    // Every field, in the order of the table.
    static constexpr std::array<const char*, 27> kFields = {kDiscId,
                                                            kDvdId,
                                                            kGlyphId,
                                                            kAspectAnamorphic,
                                                            kAspectAutoPanScan,
                                                            kAspectFullFrame,
                                                            kAspectPanScan,
                                                            kAspectRatio,
                                                            kAspectRatioLocal,
                                                            kAudioTracks,
                                                            kAudioTracksLocal,
                                                            kDiscLayers,
                                                            kDiscNumber,
                                                            kFeatureNotes,
                                                            kFlipper,
                                                            kFormat,
                                                            kName,
                                                            kRuntime,
                                                            kSortName,
                                                            kStandardFeatures,
                                                            kStandardFeaturesLocal,
                                                            kSubtitles,
                                                            kSubtitlesLocal,
                                                            kYear,
                                                            kViewed,
                                                            kLastViewed,
                                                            kLastViewedSelect};

    using TableRow::TableRow;

    // No setDiscId() is declared, unlike setDvdId() and setGlyphId(), so the key stays read-only
    // through this class.
    int discId() const { return integer(kDiscId); }
    int dvdId() const { return integer(kDvdId); }
    void setDvdId(int value) { setInteger(kDvdId, value); }
    int glyphId() const { return integer(kGlyphId); }
    void setGlyphId(int value) { setInteger(kGlyphId, value); }
    bool aspectAnamorphic() const { return flag(kAspectAnamorphic); }
    void setAspectAnamorphic(bool value) { setFlag(kAspectAnamorphic, value); }
    bool aspectAutoPanScan() const { return flag(kAspectAutoPanScan); }
    void setAspectAutoPanScan(bool value) { setFlag(kAspectAutoPanScan, value); }
    bool aspectFullFrame() const { return flag(kAspectFullFrame); }
    void setAspectFullFrame(bool value) { setFlag(kAspectFullFrame, value); }
    bool aspectPanScan() const { return flag(kAspectPanScan); }
    void setAspectPanScan(bool value) { setFlag(kAspectPanScan, value); }
    QString aspectRatio() const { return text(kAspectRatio); }
    void setAspectRatio(const QString& value) { setText(kAspectRatio, value); }
    QString aspectRatioLocal() const { return text(kAspectRatioLocal); }
    void setAspectRatioLocal(const QString& value) { setText(kAspectRatioLocal, value); }
    QString audioTracks() const { return text(kAudioTracks); }
    void setAudioTracks(const QString& value) { setText(kAudioTracks, value); }
    QString audioTracksLocal() const { return text(kAudioTracksLocal); }
    void setAudioTracksLocal(const QString& value) { setText(kAudioTracksLocal, value); }
    QString discLayers() const { return text(kDiscLayers); }
    void setDiscLayers(const QString& value) { setText(kDiscLayers, value); }
    int discNumber() const { return integer(kDiscNumber); } // the position of the disc in its DVD, from 0
    void setDiscNumber(int value) { setInteger(kDiscNumber, value); }
    QString featureNotes() const { return text(kFeatureNotes); }
    void setFeatureNotes(const QString& value) { setText(kFeatureNotes, value); }
    bool flipper() const { return flag(kFlipper); }
    void setFlipper(bool value) { setFlag(kFlipper, value); }
    QString format() const { return text(kFormat); }
    void setFormat(const QString& value) { setText(kFormat, value); }
    QString name() const { return text(kName); }
    void setName(const QString& value) { setText(kName, value); }
    QString runtime() const { return text(kRuntime); }
    void setRuntime(const QString& value) { setText(kRuntime, value); }
    QString sortName() const { return text(kSortName); }
    void setSortName(const QString& value) { setText(kSortName, value); }
    QString standardFeatures() const { return text(kStandardFeatures); }
    void setStandardFeatures(const QString& value) { setText(kStandardFeatures, value); }
    QString standardFeaturesLocal() const { return text(kStandardFeaturesLocal); }
    void setStandardFeaturesLocal(const QString& value) { setText(kStandardFeaturesLocal, value); }
    QString subtitles() const { return text(kSubtitles); }
    void setSubtitles(const QString& value) { setText(kSubtitles, value); }
    QString subtitlesLocal() const { return text(kSubtitlesLocal); }
    void setSubtitlesLocal(const QString& value) { setText(kSubtitlesLocal, value); }
    QString year() const { return text(kYear); }
    void setYear(const QString& value) { setText(kYear, value); }
    // An integer, not a flag, so any value the caller passes is stored; only the shown accessors
    // read it.
    int viewed() const { return integer(kViewed); }
    void setViewed(int value) { setInteger(kViewed, value); }
    std::int32_t lastViewed() const { return day(kLastViewed); } // a day number, 0 = unset
    void setLastViewed(std::int32_t value) { setDay(kLastViewed, value); }
    // Read and written apart from lastViewed(); no accessor here sets or clears it when the day
    // changes.
    bool lastViewedSelect() const { return flag(kLastViewedSelect); }
    void setLastViewedSelect(bool value) { setFlag(kLastViewedSelect, value); }
};

} // namespace shelfwise
