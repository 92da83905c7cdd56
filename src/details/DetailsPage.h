// What the details display shows for one selected item, built by DetailsBuilder without any widget:
// the header, either the rows of the information page or the grids of the five panels, the disc
// buttons, the state of the loan actions and the purchase indicator.
#pragma once

#include "details/DetailsGrid.h"

#include <QString>
#include <QStringList>

#include <array>

namespace shelfwise {

// Which loan action the shown item allows.
enum class LoanActions {
    None,       // information pages: the actions keep what the tree decided
    CheckOut,   // in My Collection and not on loan
    CheckIn,    // in My Collection and on loan
    Disabled,   // in My Wishlist
};

struct DiscButton {
    bool visible = false;
    QString name;   // as stored (a button caption doubles "&" itself)
    int discId = -1;
};

// The disc grid and the cast and crew grid of one disc.
struct DiscDetails {
    int discId = -1;
    DetailsGrid disc;
    DetailsGrid cast;
};

struct DetailsPage {
    enum class Kind { Information, Dvd, BoxSet };
    static constexpr int kDiscButtons = 20;

    Kind kind = Kind::Information;
    QString header;
    QStringList infoRows;                // Information

    QString detailsCaption;              // "DVD Details" / "Box Set Details"
    DetailsGrid details;
    QString discCaption;                 // Dvd
    bool discBarVisible = false;
    std::array<DiscButton, kDiscButtons> discButtons{};
    DiscDetails disc;                    // the disc of button 1
    DetailsGrid additional;
    int imageSlots = 4;                  // 2 for a box set

    LoanActions loan = LoanActions::None;
    QString purchaseText;                // the third status panel

    // The displayed item: id (DVD_ID or FOLDER_ID; 0 for information pages; -1 after New) and kind.
    int displayedId = 0;
    QString displayedKind;
};

} // namespace shelfwise
