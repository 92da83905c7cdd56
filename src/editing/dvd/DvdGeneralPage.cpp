/*
 * Builds the General page of the DVD dialog and copies its plain text fields to and from the
 * DvdBuffer. The constructor makes the line edits, a colour combo, pick-list combos and
 * check-lists bound to the buffer's named lists, and lays them out in two form columns. load and
 * save move only the title, colour, sort name, barcode, release date and description. The combos
 * and check-lists are left alone by both, since the constructor binds them once to the buffer's
 * pick-list models. setReadOnly switches the page's direct child widgets, and field exposes only
 * the title edit.
 */
#include "editing/dvd/DvdGeneralPage.h"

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
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

DvdGeneralPage::DvdGeneralPage(DvdBuffer& buffer, UiServices& ui, QWidget* parent) : DvdDialogPage(parent)
{
    setObjectName(QStringLiteral("tsGeneral"));
    // Each edit gets an object name so it can be looked up by name. With a limit, a
    // ByteLimitValidator sized by DvdBuffer::limitOf is parented to the edit, so it is deleted
    // with it.
    const auto line = [this](const char* name, std::optional<DvdBuffer::Limited> limit) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (limit)
            e->setValidator(new ByteLimitValidator(DvdBuffer::limitOf(*limit), false, e));
        return e;
    };
    m_title = line("txtTitle", DvdBuffer::Limited::Title);
    m_glyph = new QComboBox(this);
    m_glyph->setObjectName(QStringLiteral("cmbTitleGlyphs"));
    // The item order is what buffer.glyph stores: 0 Green, 1 Blue, 2 Red, 3 Yellow.
    m_glyph->addItems({tr("Green"), tr("Blue"), tr("Red"), tr("Yellow")});
    // No limit is passed, so the sort name gets no validator.
    m_sortName = line("txtDVDSortName", std::nullopt);
    m_barcode = line("txtBarcode", DvdBuffer::Limited::Barcode);
    m_releaseDate = line("txtReleaseDate", DvdBuffer::Limited::ReleaseDate);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("memGeneralNotes"));

    // Each combo is bound to the buffer's pick list of the given name and gets quick entry
    // attached, with this page as parent.
    const auto combo = [&](const char* name, const char* list) {
        auto* c = new PickListCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setPickList(&buffer.list(QString::fromLatin1(list)));
        PickListQuickEntry::attach(c, ui, this);
        return c;
    };
    // The check-list sits in a margin-less box so that an optional add button can go under it. The
    // box, not the list, is what the form row receives.
    const auto checks = [&](const char* name, const char* list, bool addButton) {
        auto* box = new QWidget(this);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        auto* c = new PickListCheckList(box);
        c->setObjectName(QString::fromLatin1(name));
        PickListModel* model = &buffer.list(QString::fromLatin1(list));
        c->setPickList(model);
        l->addWidget(c);
        if (addButton) {
            auto* add = new QPushButton(tr("Add an item to the list"), box);
            add->setObjectName(QString::fromLatin1(name) + QStringLiteral("Add"));
            // The button runs quick entry on the same model the list shows. ui is captured by
            // reference, so the UiServices object must outlive the page for clicks to work.
            connect(add, &QPushButton::clicked, this, [model, &ui, this] { PickListQuickEntry::run(*model, ui, this); });
            l->addWidget(add);
        }
        return box;
    };

    auto* left = new QFormLayout;
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_glyph);
    left->addRow(tr("Title"), titleRow);
    left->addRow(tr("Sort name"), m_sortName);
    left->addRow(tr("Edition"), combo("cbEdition", "Edition"));
    left->addRow(tr("Rating"), combo("cbRating", "Rating"));
    left->addRow(tr("Case"), combo("cbCase", "Case"));
    left->addRow(tr("Country"), combo("cbCountry", "Country"));
    left->addRow(tr("Distributor"), combo("cbDistributor", "Distributor"));
    left->addRow(tr("Barcode"), m_barcode);
    left->addRow(tr("DVD released"), m_releaseDate);
    left->addRow(tr("Description"), m_notes);
    auto* right = new QFormLayout;
    right->addRow(tr("Genre"), checks("lbGenre", "Genre", true));
    right->addRow(tr("Studio"), checks("lbStudio", "Studio", true));
    // Region gets no add button, unlike Genre and Studio.
    right->addRow(tr("Region"), checks("lbRegion", "Region", false));
    // The columns share extra width 3:2.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
}

void DvdGeneralPage::load(DvdBuffer& buffer)
{
    m_title->setText(buffer.title);
    // An index outside 0..3 leaves the combo with no current item.
    m_glyph->setCurrentIndex(buffer.glyph);
    m_sortName->setText(buffer.sortName);
    m_barcode->setText(buffer.barcode);
    m_releaseDate->setText(buffer.releaseDate);
    m_notes->setPlainText(buffer.generalNotes);
}

void DvdGeneralPage::save(DvdBuffer& buffer)
{
    buffer.title = m_title->text();
    // currentIndex is -1 when nothing is selected, and clamping stores 0 (Green) instead of a
    // negative glyph.
    buffer.glyph = std::max(0, m_glyph->currentIndex());
    buffer.sortName = m_sortName->text();
    buffer.barcode = m_barcode->text();
    buffer.releaseDate = m_releaseDate->text();
    buffer.generalNotes = m_notes->toPlainText();
}

void DvdGeneralPage::setReadOnly(bool readOnly)
{
    // The direct children are the widgets created with this page as parent, including the
    // check-list boxes. Disabling a box also disables the list and the add button inside it.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(!readOnly);
}

QWidget* DvdGeneralPage::field(const QString& name) const
{
    // Any name other than "title" gives nullptr.
    return name == QLatin1String("title") ? m_title : nullptr;
}

} // namespace shelfwise
