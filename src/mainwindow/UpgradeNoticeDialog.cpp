/*
 * Builds the modal notice shown before an older collection file is upgraded: an information icon
 * beside the wrapped notice and a prompt line, above OK and Cancel buttons. ask creates the
 * dialog, runs it and reports whether OK was chosen. The layout fixes the dialog at the size of
 * its contents, and OK is both the default and the focused button.
 */
#include "mainwindow/UpgradeNoticeDialog.h"

#include "widgets/MarkupLabel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace shelfwise {

QString UpgradeNoticeDialog::noticeMarkup()
{
    return QStringLiteral(
        "<B>Shelfwise version 1.0.2</B><BR><BR>"
        "The collection file you are opening was made by an older version of Shelfwise. It must be upgraded "
        "before you can use the new features of this version.<BR><BR>"
        "The upgrade is automatic. It may take some time, depending on the size of the file.<BR><BR>"
        "<B>Please note:</B> once the file has been upgraded, it can only be opened with Shelfwise version "
        "1.0.2 or higher. We strongly advise you to keep an up-to-date backup of your collection file.");
}

UpgradeNoticeDialog::UpgradeNoticeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Shelfwise"));
    setObjectName(QStringLiteral("UpgradeNoticeDialog"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    // The icon takes the style's message box icon size, so it matches the icons of standard
    // message boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* notice = new MarkupLabel(noticeMarkup(), this);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setWordWrap(true);
    // A top-level window does not follow its contents' height for width: the text gets a fixed width
    // and the height its wrapped lines need, and the dialog takes the size of its contents.
    constexpr int kTextWidth = 420;
    notice->setFixedWidth(kTextWidth);
    // The minimum height comes from heightForWidth at that same fixed width, so every wrapped line
    // of the notice fits.
    notice->setMinimumHeight(notice->heightForWidth(kTextWidth));

    auto* prompt = new QLabel(QStringLiteral("Click the OK button to continue with the upgrade, or Cancel to exit"), this);
    prompt->setObjectName(QStringLiteral("prompt"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK is the default button, and Cancel is kept from becoming the auto-default, so Enter
    // chooses OK even after Cancel takes the focus.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* text = new QVBoxLayout;
    text->addWidget(notice);
    text->addSpacing(12);
    text->addWidget(prompt);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    // Stretch factor 1 gives the text column any spare width, while the icon keeps its size at the
    // top.
    row->addLayout(text, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // SetFixedSize makes the dialog take the layout's size hint and stop the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

bool UpgradeNoticeDialog::ask(QWidget* parent)
{
    UpgradeNoticeDialog dialog(parent);
    // Cancel and closing the window both give false.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace shelfwise
