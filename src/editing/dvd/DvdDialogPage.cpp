/*
 * Default for pages that name no fields: every name gives null.
 */
#include "editing/dvd/DvdDialogPage.h"

namespace shelfwise {

QWidget* DvdDialogPage::field(const QString&) const { return nullptr; }

} // namespace shelfwise
