// OnlineTitleApply: a title downloaded by the online lookup taken into the DVD dialog's buffer, at
// the lookup's Finish. Nothing else changes the dialog; the collection changes only when the
// dialog is saved.
//
// The answer's entries are applied in document order (a later value of a single-valued target
// overwrites an earlier one; all disc data lands on the current disc):
//   title, barcode, dvd_released, description, awards, eastereggs     the texts, cut to their fields
//   region_1 ... region_6 = "1"                                       ticks that region
//   discname                                                          the disc is named "Disc 1"
//   layers (DVD-5, DVD-9, DVD-10, DVD-18, DVD-14)                     the disc's layer entry
//   flipper, anamorphic, fullframe, autopanscan, panscan = "1"        ticks the disc's box
//   format                                                            PAL, NTSC, CD Audio, DVD Audio or none
//   runtime, movie_released                                           the disc's running time and year
//   url_1                                                             each new http/https/ftp/mailto link
//   revsite_review_id                                                 one link to the review site
//   cast, crew ("name|role")                                          one entry unless already listed
// The eleven pick lists of the review are then taken over as the review merged them (the disc
// lists' ticks go to the current disc), and the number of discs follows the chosen search result
// (discs added with their defaults, or the ones past it dropped); a count that is not a number from
// 1 to 20 leaves the discs as they are.
//
// Downloaded values are outside input: texts are cut to their field sizes, links keep only the
// schemes a link may have, and a disc takes at most kMaxPeople cast and crew entries from one title.
#pragma once

#include <QString>

#include <optional>

namespace shelfwise {

class DvdBuffer;
class LookupReview;
struct TitleAnswer;

class OnlineTitleApply {
public:
    static constexpr int kMaxPeople = 500;
    static constexpr int kMaxText = 64 * 1024;

    static void apply(DvdBuffer& buffer, const TitleAnswer& answer, const LookupReview& review,
                      std::optional<int> discs);
    // "DVD-9" -> "DVD-9 (SS/DL)"; "" for a code the layer list does not know.
    static QString layersEntry(const QString& code);
};

} // namespace shelfwise
