/*
 * Edits the Additional tab of the DVD dialog. load copies the buffer's values into the widgets and
 * into a private copy of the web-link list, and save copies them back, so link edits reach the
 * buffer only through save. Each link change goes to that copy, and the list widget is then
 * rebuilt from it. The Add button's enabled state doubles as the page's read-only flag for Edit
 * and Delete.
 */
#include "editing/dvd/DvdAdditionalPage.h"

#include "editing/dvd/ByteLimitValidator.h"
#include "editing/dvd/DvdBuffer.h"
#include "editing/dvd/WebLinkDialog.h"
#include "program/UiServices.h"
#include "widgets/MarkupLabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace shelfwise {

DvdAdditionalPage::DvdAdditionalPage(UiServices& ui, QWidget* parent) : DvdDialogPage(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("tsAdditional"));
    m_links = new QListWidget(this);
    m_links->setObjectName(QStringLiteral("lbURL"));
    m_addLink = new QPushButton(tr("Add"), this);
    m_editLink = new QPushButton(tr("Edit"), this);
    m_deleteLink = new QPushButton(tr("Delete"), this);
    auto* linkColumn = new QVBoxLayout;
    for (QPushButton* b : {m_addLink, m_editLink, m_deleteLink})
        linkColumn->addWidget(b);
    linkColumn->addStretch();
    auto* links = new QHBoxLayout;
    links->addWidget(m_links, 1);
    links->addLayout(linkColumn);
    m_imdb = new QLineEdit(this);
    m_imdb->setObjectName(QStringLiteral("txtIMDB"));
    // Accepts digits only, limited in encoded bytes to DvdBuffer's Imdb limit.
    m_imdb->setValidator(new ByteLimitValidator(DvdBuffer::limitOf(DvdBuffer::Limited::Imdb), true, m_imdb));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("memAdditionalNotes"));
    m_easterEggs = new QPlainTextEdit(this);
    m_easterEggs->setObjectName(QStringLiteral("memoEasterEggs"));
    m_awards = new QPlainTextEdit(this);
    m_awards->setObjectName(QStringLiteral("memoAwards"));
    m_reviewed = new QCheckBox(tr("My Review"), this);
    m_reviewed->setObjectName(QStringLiteral("cbMyReview"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("tbReview"));
    // 21 slider positions, 0 to 20; the label text for each value comes from
    // DvdBuffer::reviewLabel.
    m_slider->setRange(0, 20);
    m_reviewLabel = new MarkupLabel(DvdBuffer::reviewLabel(0), this);
    auto* review = new QVBoxLayout;
    review->addWidget(m_reviewed);
    review->addWidget(m_reviewLabel);
    review->addWidget(m_slider);

    auto* form = new QFormLayout(this);
    form->addRow(tr("Web Links"), links);
    form->addRow(tr("IMDB Number"), m_imdb);
    form->addRow(tr("Notes"), m_notes);
    form->addRow(tr("Easter Eggs"), m_easterEggs);
    form->addRow(tr("Awards"), m_awards);
    form->addRow(review);

    connect(m_links, &QListWidget::itemSelectionChanged, this, &DvdAdditionalPage::linkButtons);
    connect(m_addLink, &QPushButton::clicked, this, &DvdAdditionalPage::addLink);
    connect(m_editLink, &QPushButton::clicked, this, &DvdAdditionalPage::editLink);
    connect(m_deleteLink, &QPushButton::clicked, this, &DvdAdditionalPage::deleteLink);
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int value) { m_reviewLabel->setMarkup(DvdBuffer::reviewLabel(value)); });
    // Unchecking My Review only disables the slider and label; the slider keeps its value, and
    // save still stores it.
    connect(m_reviewed, &QCheckBox::toggled, this, [this](bool on) {
        m_slider->setEnabled(on);
        m_reviewLabel->setEnabled(on);
    });
    linkButtons();
}

std::optional<QString> DvdAdditionalPage::ask(const QString& caption, const QString& text)
{
    // A handed-in asker, when set, replaces the web link dialog; its result is passed unchanged to
    // the link list.
    return m_asker ? m_asker(caption, text) : WebLinkDialog::ask(caption, text, this);
}

void DvdAdditionalPage::refillLinks(int select)
{
    m_links->clear();
    m_links->addItems(m_linkValues.links());
    // A row that is out of range, including -1, leaves no row current.
    if (select >= 0 && select < m_links->count())
        m_links->setCurrentRow(select);
    linkButtons();
}

void DvdAdditionalPage::linkButtons()
{
    const bool selected = !m_links->selectedItems().isEmpty();
    // m_addLink is enabled exactly when the page is not read-only (setReadOnly), so Edit and
    // Delete need both that and a selection.
    m_editLink->setEnabled(selected && m_addLink->isEnabled());
    m_deleteLink->setEnabled(selected && m_addLink->isEnabled());
}

void DvdAdditionalPage::addLink()
{
    // add receives the asked value as it is, including an empty optional, and any problem text it
    // returns is shown as a warning; the list is rebuilt either way.
    if (const auto problem = m_linkValues.add(ask(tr("Add Link"), QString())))
        m_ui.message(MessageKind::Warning, *problem);
    refillLinks(-1);
}

void DvdAdditionalPage::editLink()
{
    const int row = m_links->currentRow();
    if (row < 0)
        return;
    // The current link text is offered for editing, and the same row is reselected afterwards.
    if (const auto problem = m_linkValues.edit(row, ask(tr("Edit Link"), m_linkValues.links().at(row))))
        m_ui.message(MessageKind::Warning, *problem);
    refillLinks(row);
}

void DvdAdditionalPage::deleteLink()
{
    const int row = m_links->currentRow();
    if (row < 0)
        return;
    // Any answer but Yes keeps the link.
    if (m_ui.message(MessageKind::Confirmation, WebLinkList::deleteQuestion(), MessageButtons::YesNo)
        != MessageResult::Yes)
        return;
    m_linkValues.remove(row);
    refillLinks(-1);
}

void DvdAdditionalPage::load(DvdBuffer& buffer)
{
    m_linkValues = buffer.links;
    refillLinks(-1);
    m_imdb->setText(buffer.imdb);
    m_notes->setPlainText(buffer.additionalNotes);
    m_easterEggs->setPlainText(buffer.easterEggs);
    m_awards->setPlainText(buffer.awards);
    m_slider->setValue(buffer.reviewSlider);
    // The label is set directly because setValue emits valueChanged only when the value actually
    // changes.
    m_reviewLabel->setMarkup(DvdBuffer::reviewLabel(buffer.reviewSlider));
    m_reviewed->setChecked(buffer.reviewed);
    // Enabling is done explicitly because setChecked emits toggled only on a change, so a reviewed
    // state equal to the previous one would leave the slider as it was.
    m_slider->setEnabled(buffer.reviewed);
    m_reviewLabel->setEnabled(buffer.reviewed);
}

void DvdAdditionalPage::save(DvdBuffer& buffer)
{
    buffer.links = m_linkValues;
    buffer.imdb = m_imdb->text();
    buffer.additionalNotes = m_notes->toPlainText();
    buffer.easterEggs = m_easterEggs->toPlainText();
    buffer.awards = m_awards->toPlainText();
    buffer.reviewed = m_reviewed->isChecked();
    buffer.reviewSlider = m_slider->value();
}

void DvdAdditionalPage::setReadOnly(bool readOnly)
{
    // Only Add is switched here; Edit and Delete follow it through linkButtons.
    m_addLink->setEnabled(!readOnly);
    linkButtons();
}

QWidget* DvdAdditionalPage::field(const QString& name) const
{
    // Only "imdb" maps to a widget; any other name gives null.
    return name == QLatin1String("imdb") ? m_imdb : nullptr;
}

} // namespace shelfwise
