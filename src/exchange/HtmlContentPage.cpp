/*
 * Builds the HTML export's content choices and copies them to and from HtmlExportOptions, so the
 * page holds no state beyond its widgets.
 */
#include "exchange/HtmlContentPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shelfwise {

HtmlContentPage::HtmlContentPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("What would you like the HTML to contain?"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_include = new QButtonGroup(this);
    // In the order of HtmlExportOptions::Include.
    const QStringList labels = {QStringLiteral("My Collection"), QStringLiteral("My Wishlist"), QStringLiteral("Both")};
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QRadioButton(labels.at(i), box);
        // Button ids 0, 1 and 2 match Include's values, which lets readInto and setFrom cast
        // between the checked id and the enum.
        m_include->addButton(button, i);
        boxLayout->addWidget(button);
    }
    // In an exclusive group one button then stays checked, so checkedId in readInto never returns
    // -1.
    m_include->button(0)->setChecked(true);
    layout->addWidget(box);

    auto* form = new QFormLayout;
    m_title = new QLineEdit(this);
    form->addRow(QStringLiteral("Title "), m_title);
    layout->addLayout(form);
    m_images = new QCheckBox(QStringLiteral("Include thumbnail images"), this);
    layout->addWidget(m_images);
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Click the Next button to begin the export"), this));
}

// completeBaseName drops the folder and only the last extension: /data/Movies.v2.dat gives
// Movies.v2.
void HtmlContentPage::setCollectionFile(const QString& path) { m_title->setText(QFileInfo(path).completeBaseName()); }

void HtmlContentPage::readInto(HtmlExportOptions& options) const
{
    options.include = static_cast<HtmlExportOptions::Include>(m_include->checkedId());
    options.title = m_title->text();
    options.images = m_images->isChecked();
}

void HtmlContentPage::setFrom(const HtmlExportOptions& options)
{
    // The cast relies on the same id-to-enum match as the buttons' construction.
    m_include->button(static_cast<int>(options.include))->setChecked(true);
    m_title->setText(options.title);
    m_images->setChecked(options.images);
}

} // namespace shelfwise
