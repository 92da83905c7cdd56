// TreeSelection: makes the selected node's row the current row of its table, as the details display
// and the item actions (edit, delete, move by menu, loans, purchases) expect, and reports a node
// whose row is missing.
//
//   FOLDER  TABLE_FOLDER by ItemID, else "Can't read folder information, this entry may be corrupt."
//   BOX     TABLE_FOLDER by ItemID, else "Can't read boxset information, this entry may be corrupt."
//   DVD     TABLE_DVD by ItemID, else "Can't read disc information, this entry may be corrupt."
//   DISC    TABLE_DISC by ItemID with the disc table unfiltered (it is left unfiltered, on the disc),
//           then its TABLE_DVD row by the disc's DVD_ID; either missing gives the DVD message.
//   roots   nothing to locate.
// A row the engine cannot read counts as missing. A missing record gives "An error has occurred
// while trying to read the item information. Please restart the program and try again." Every
// message is an error with an OK button.
#pragma once

#include "tree/TreeNodeData.h"

namespace shelfwise {

class CollectionData;
class UiServices;

class TreeSelection {
public:
    static const QString& folderCorruptText();
    static const QString& boxCorruptText();
    static const QString& discCorruptText();
    static const QString& noRecordText();
    // The message of a node whose rows are missing or cannot be read: the kind's "may be corrupt"
    // text (the disc text for DVDs and discs), the missing-record text for the roots.
    static const QString& corruptText(TreeNodeKind kind);

    // True when the node's rows were found (always for the roots); false after the message.
    static bool locateRows(CollectionData& data, UiServices& ui, const TreeNodeData* node);
};

} // namespace shelfwise
