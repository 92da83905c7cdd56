/*
 * Builds the About box: the program's icon on the left, a column on its right with the name, the
 * version, a wrapped description and the Qt version, and a Close button below. Every widget and
 * layout ends up owned by the dialog.
 */
#include "mainwindow/AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace shelfwise {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("About Shelfwise"));
    auto* logo = new QLabel(this);
    // The resource SVG is rendered at 96 by 96 pixels; AlignTop keeps it at the top of the row
    // when the text column is taller.
    logo->setPixmap(QIcon(QStringLiteral(":/icons/shelfwise.svg")).pixmap(96, 96));
    logo->setAlignment(Qt::AlignTop);

    auto* name = new QLabel(QStringLiteral("<b style='font-size:16pt'>Shelfwise</b>"), this);
    auto* version = new QLabel(tr("Version %1").arg(QApplication::applicationVersion()), this);
    auto* blurb = new QLabel(tr("Shelfwise catalogues your DVD collection: folders and box sets, discs, cast "
                                "and crew, images, purchases and loans."),
                             this);
    blurb->setWordWrap(true);
    auto* qt = new QLabel(tr("Built with Qt %1.").arg(QString::fromLatin1(qVersion())), this);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version);
    text->addSpacing(8);
    text->addWidget(blurb);
    text->addWidget(qt);
    text->addStretch();

    auto* row = new QHBoxLayout;
    row->addWidget(logo);
    row->addSpacing(12);
    // Stretch factor 1 gives the text column all the width left after the logo and the spacing.
    row->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so pressing it closes the dialog as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // With the width fixed, the wrapped blurb decides the dialog's height.
    setFixedWidth(420);
}

} // namespace shelfwise
