/*
 * Builds the General tab of the box set dialog and moves the box set's own fields between its
 * widgets and a DvdBuffer. The edition, case and country combos and the region check list are
 * bound in the constructor to the buffer's named pick lists, and load and save never touch them.
 * load and save carry only the title, colour, sort name, barcode, release date and description.
 * field lets the dialog focus the title by name.
 */
#include "editing/folders/BoxSetGeneralPage.h"

#include "editing/dvd/ByteLimitValidator.h"
#include "editing/dvd/DvdBuffer.h"
#include "widgets/PickListQuickEntry.h"
#include "widgets/PickListCheckList.h"
#include "widgets/PickListCombo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace shelfwise {

BoxSetGeneralPage::BoxSetGeneralPage(DvdBuffer& values, UiServices& ui, const std::array<QIcon, 4>& colours,
                                     QWidget* parent)
    : DvdDialogPage(parent)
{
    setObjectName(QStringLiteral("tsGeneral"));
    // Makes a named line edit; a positive limit attaches a ByteLimitValidator, while 0 (as for the
    // sort name) leaves it free.
    const auto line = [this](const char* name, int limit) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (limit > 0)
            e->setValidator(new ByteLimitValidator(limit, false, e));
        return e;
    };
    m_title = line("txtName", DvdBuffer::limitOf(DvdBuffer::Limited::Title));
    m_glyph = new QComboBox(this);
    m_glyph->setObjectName(QStringLiteral("cmbBoxGlyphs"));
    // Each item's data holds its glyph number, equal to its index (0 to 3 for four icons); load
    // and save go through that data, not through the index.
    for (int glyph = 0; glyph < static_cast<int>(colours.size()); ++glyph)
        m_glyph->addItem(colours[static_cast<std::size_t>(glyph)], QString(), glyph);
    m_sortName = line("txtSortName", 0);
    m_barcode = line("txtBarcode", DvdBuffer::limitOf(DvdBuffer::Limited::Barcode));
    m_releaseDate = line("txtReleaseDate", DvdBuffer::limitOf(DvdBuffer::Limited::ReleaseDate));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("memGeneralNotes"));

    // Each combo gets its named pick list and quick entry; captures are by reference and used only
    // during construction.
    const auto combo = [&](const char* name, const char* list) {
        auto* c = new PickListCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setPickList(&values.list(QString::fromLatin1(list)));
        PickListQuickEntry::attach(c, ui, this);
        return c;
    };
    // The region list is bound to its pick list but gets no quick entry, unlike the combos.
    auto* region = new PickListCheckList(this);
    region->setObjectName(QStringLiteral("lbRegion"));
    region->setPickList(&values.list(QStringLiteral("Region")));

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_glyph);
    auto* left = new QFormLayout;
    left->addRow(tr("Title"), titleRow);
    left->addRow(tr("Sort name"), m_sortName);
    left->addRow(tr("Edition"), combo("cbEdition", "Edition"));
    left->addRow(tr("Case"), combo("cbCase", "Case"));
    left->addRow(tr("Barcode"), m_barcode);
    left->addRow(tr("Box released"), m_releaseDate);
    left->addRow(tr("Country"), combo("cbCountry", "Country"));
    left->addRow(tr("Description"), m_notes);
    auto* right = new QFormLayout;
    right->addRow(tr("Region"), region);
    auto* layout = new QHBoxLayout(this);
    // The left column takes three parts of the width and the region column two.
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

void BoxSetGeneralPage::load(DvdBuffer& values)
{
    m_title->setText(values.title);
    // A glyph with no matching item, such as 7, gives -1 and shows the first colour.
    const int index = m_glyph->findData(values.glyph);
    m_glyph->setCurrentIndex(index < 0 ? 0 : index);
    m_sortName->setText(values.sortName);
    m_barcode->setText(values.barcode);
    m_releaseDate->setText(values.releaseDate);
    m_notes->setPlainText(values.generalNotes);
}

void BoxSetGeneralPage::save(DvdBuffer& values)
{
    values.title = m_title->text();
    bool read = false;
    // With no current item the data does not convert, read stays false and glyph 0 is saved.
    const int glyph = m_glyph->currentData().toInt(&read);
    values.glyph = read ? glyph : 0;
    values.sortName = m_sortName->text();
    values.barcode = m_barcode->text();
    values.releaseDate = m_releaseDate->text();
    values.generalNotes = m_notes->toPlainText();
}

QWidget* BoxSetGeneralPage::field(const QString& name) const
{
    // Only "title" is known; any other name gives null.
    return name == QLatin1String("title") ? m_title : nullptr;
}

} // namespace shelfwise
