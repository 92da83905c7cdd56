/*
 * Builds a placeholder Images page showing only a centred, word-wrapped note that the DVD's images
 * are kept; its load, save and read-only hooks do nothing.
 */
#include "editing/dvd/DvdImagesPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shelfwise {

DvdImagesPage::DvdImagesPage(QWidget* parent) : DvdDialogPage(parent)
{
    setObjectName(QStringLiteral("tsImages"));
    auto* label = new QLabel(tr("The images of this DVD are kept as they are."),
                             this);
    label->setObjectName(QStringLiteral("lblImagesSlot"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}

} // namespace shelfwise
