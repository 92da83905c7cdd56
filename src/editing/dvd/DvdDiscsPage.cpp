/*
 * Edits the buffer's discs one at a time on four inner tabs, with a grid of disc buttons choosing
 * which disc is shown. showDisc copies a DiscBuffer into the controls and storeDisc copies them
 * back. Each button action stores the current disc before the buffer switches, adds, copies or
 * deletes, then shows the disc that is current afterwards. The Layers combo and the check lists
 * use the buffer's shared pick-list models, so showing a disc re-ticks those models and storing
 * reads their ticks. load and save ignore their argument and use the buffer given to the
 * constructor.
 */
#include "editing/dvd/DvdDiscsPage.h"

#include "collection/picklists/PickListModel.h"
#include "editing/dvd/ByteLimitValidator.h"
#include "editing/dvd/CastCrewPanel.h"
#include "editing/dvd/DvdBuffer.h"
#include "widgets/PickListQuickEntry.h"
#include "program/UiServices.h"
#include "widgets/PickListCheckList.h"
#include "widgets/PickListCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// Disc buttons are laid out ten to a row. For example, disc 13 (index 12) goes to row 1, column 2.
constexpr int kButtonsPerRow = 10;

// A byte-limit validator is attached only when a limit is given; the sort name gets none.
QLineEdit* limitedLine(QWidget* parent, const char* name, std::optional<DvdBuffer::Limited> limit)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (limit)
        e->setValidator(new ByteLimitValidator(DvdBuffer::limitOf(*limit), false, e));
    return e;
}

} // namespace

DvdDiscsPage::DvdDiscsPage(DvdBuffer& buffer, CastCrewList::Clipboard& clipboard, UiServices& ui, QWidget* parent)
    : DvdDialogPage(parent), m_buffer(buffer), m_ui(ui)
{
    setObjectName(QStringLiteral("tsDiscs"));
    m_tabs = new QTabWidget(this);
    // "&&" in a caption shows a single literal ampersand, so the tab reads "General & Video".
    m_tabs->addTab(buildGeneral(buffer, ui), tr("General && Video"));
    m_tabs->addTab(buildAudio(buffer, ui), tr("Audio && Subtitles"));
    m_tabs->addTab(buildFeatures(buffer, ui, clipboard), tr("Features, Cast && Crew"));
    // The tab widget is kept in m_customTab so setCustomPage can find its index later.
    m_customTab = buildCustom();
    m_tabs->addTab(m_customTab, tr("Custom"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buildButtons());
}

QWidget* DvdDiscsPage::buildGeneral(DvdBuffer& buffer, UiServices& ui)
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_name = limitedLine(page, "txtDiscName", DvdBuffer::Limited::DiscName);
    m_sortName = limitedLine(page, "txtDiscSortName", std::nullopt);
    m_layers = new PickListCombo(page);
    m_layers->setObjectName(QStringLiteral("cbDiscLayers"));
    m_layers->setPickList(&buffer.list(QStringLiteral("Layers")));
    m_format = new QComboBox(page);
    m_format->setObjectName(QStringLiteral("cbDiscFormat"));
    m_format->addItems(DvdBuffer::discFormats());
    m_year = limitedLine(page, "txtDiscMovieYear", DvdBuffer::Limited::DiscYear);
    m_runtime = limitedLine(page, "txtDiscTime", DvdBuffer::Limited::DiscRuntime);
    m_flipper = new QCheckBox(tr("Flipper"), page);
    m_flipper->setObjectName(QStringLiteral("cbDiscFlipper"));
    auto* runtime = new QHBoxLayout;
    runtime->addWidget(m_runtime);
    runtime->addWidget(new QLabel(tr("minutes"), page));
    runtime->addStretch();
    runtime->addWidget(m_flipper);
    QWidget* aspectBox = nullptr;
    // checkList returns its container through aspectBox, and that container is what the form row
    // shows.
    checkList(buffer, ui, DiscBuffer::Aspect, "lbDiscAspect", page, &aspectBox);
    const std::array<QString, 4> flags = {tr("Anamorphic"), tr("Full Frame"), tr("Pan && Scan"), tr("Auto Pan && Scan")};
    auto* flagRow = new QHBoxLayout;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        m_aspectFlags[i] = new QCheckBox(flags[i], page);
        flagRow->addWidget(m_aspectFlags[i]);
    }
    m_viewed = new QSpinBox(page);
    m_viewed->setObjectName(QStringLiteral("txtDiscViewed"));
    m_viewed->setRange(0, 1000);
    m_lastViewed = new QDateEdit(page);
    m_lastViewed->setObjectName(QStringLiteral("dtpLastViewed"));
    m_lastViewed->setCalendarPopup(true);
    m_lastViewedLabel = new QLabel(tr("Last viewed"), page);
    auto* viewed = new QHBoxLayout;
    viewed->addWidget(m_viewed);
    viewed->addWidget(new QLabel(tr("times"), page));
    viewed->addWidget(m_lastViewedLabel);
    viewed->addWidget(m_lastViewed);
    // The last-viewed date and its label are enabled only while the viewed count is above zero.
    connect(m_viewed, &QSpinBox::valueChanged, this, [this](int value) {
        m_lastViewed->setEnabled(value > 0);
        m_lastViewedLabel->setEnabled(value > 0);
    });
    form->addRow(tr("Name"), m_name);
    form->addRow(tr("Sort name"), m_sortName);
    form->addRow(tr("Layers"), m_layers);
    form->addRow(tr("Format"), m_format);
    form->addRow(tr("Movie released"), m_year);
    form->addRow(tr("Runtime"), runtime);
    form->addRow(tr("Aspect"), aspectBox);
    form->addRow(QString(), flagRow);
    form->addRow(tr("Viewed"), viewed);
    return page;
}

// Builds a check list bound to the buffer's model for this list, plus a "+" button that opens
// quick entry on the same model. The check list is recorded in m_lists at the list's index.
PickListCheckList* DvdDiscsPage::checkList(DvdBuffer& buffer, UiServices& ui, int list, const char* name,
                                           QWidget* parent, QWidget** box)
{
    *box = new QWidget(parent);
    auto* l = new QHBoxLayout(*box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* c = new PickListCheckList(*box);
    c->setObjectName(QString::fromLatin1(name));
    PickListModel* model = &buffer.list(DiscBuffer::listName(list));
    c->setPickList(model);
    auto* add = new QPushButton(QStringLiteral("+"), *box);
    add->setToolTip(tr("Add an item to the list"));
    add->setObjectName(QString::fromLatin1(name) + QStringLiteral("Add"));
    connect(add, &QPushButton::clicked, this, [model, &ui, this] { PickListQuickEntry::run(*model, ui, this); });
    l->addWidget(c, 1);
    l->addWidget(add, 0, Qt::AlignTop);
    m_lists[static_cast<std::size_t>(list)] = c;
    return c;
}

QWidget* DvdDiscsPage::buildAudio(DvdBuffer& buffer, UiServices& ui)
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    QWidget* audio = nullptr;
    QWidget* subtitles = nullptr;
    checkList(buffer, ui, DiscBuffer::Audio, "lbDiscAudio", page, &audio);
    checkList(buffer, ui, DiscBuffer::Subtitles, "lbDiscSubtitles", page, &subtitles);
    form->addRow(tr("Audio"), audio);
    form->addRow(tr("Subtitles"), subtitles);
    return page;
}

QWidget* DvdDiscsPage::buildFeatures(DvdBuffer& buffer, UiServices& ui, CastCrewList::Clipboard& clipboard)
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    QWidget* features = nullptr;
    checkList(buffer, ui, DiscBuffer::Features, "lbDiscFeatures", page, &features);
    m_cast = new CastCrewPanel(false, clipboard, ui, page);
    m_crew = new CastCrewPanel(true, clipboard, ui, page);
    // Each panel's copied signal reaches both panels, the one that copied included, so both
    // refresh from the shared clipboard.
    connect(m_cast, &CastCrewPanel::copied, m_crew, &CastCrewPanel::clipboardChanged);
    connect(m_cast, &CastCrewPanel::copied, m_cast, &CastCrewPanel::clipboardChanged);
    connect(m_crew, &CastCrewPanel::copied, m_cast, &CastCrewPanel::clipboardChanged);
    connect(m_crew, &CastCrewPanel::copied, m_crew, &CastCrewPanel::clipboardChanged);
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName(QStringLiteral("memDiscNotes"));
    grid->addWidget(new QLabel(tr("Features"), page), 0, 0);
    grid->addWidget(features, 1, 0);
    grid->addWidget(new QLabel(tr("Notes"), page), 2, 0);
    grid->addWidget(m_notes, 3, 0);
    grid->addWidget(new QLabel(tr("Cast"), page), 0, 1);
    grid->addWidget(m_cast, 1, 1);
    grid->addWidget(new QLabel(tr("Crew"), page), 2, 1);
    grid->addWidget(m_crew, 3, 1);
    return page;
}

QWidget* DvdDiscsPage::buildCustom()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    for (std::size_t i = 0; i < m_custom.size(); ++i) {
        m_customLabels[i] = new QLabel(page);
        m_custom[i] = new QPlainTextEdit(page);
        m_custom[i]->setObjectName(QStringLiteral("memoDiscCustom") + QString::number(i + 1));
        form->addRow(m_customLabels[i], m_custom[i]);
    }
    return page;
}

QWidget* DvdDiscsPage::buildButtons()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* actions = new QVBoxLayout;
    m_add = new QPushButton(tr("&Add"), panel);
    m_add->setToolTip(tr("Add another disc to this title"));
    m_delete = new QPushButton(tr("&Delete"), panel);
    m_delete->setToolTip(tr("Delete the selected disc"));
    m_copy = new QPushButton(tr("&Copy"), panel);
    m_copy->setToolTip(tr("Create a copy of the selected disc"));
    for (QPushButton* b : {m_add, m_delete, m_copy})
        actions->addWidget(b);
    row->addLayout(actions);
    m_buttonGrid = new QGridLayout;
    // All kMaxDiscs buttons are created up front; updateButtons hides those past the disc count.
    for (int i = 0; i < DvdBuffer::kMaxDiscs; ++i) {
        auto* b = new QPushButton(QStringLiteral("Disc ") + QString::number(i + 1), panel);
        b->setObjectName(QStringLiteral("btnDisc") + QString::number(i + 1));
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, i] { switchTo(i); });
        m_buttonGrid->addWidget(b, i / kButtonsPerRow, i % kButtonsPerRow);
        m_discButtons[static_cast<std::size_t>(i)] = b;
    }
    row->addLayout(m_buttonGrid, 1);
    connect(m_add, &QPushButton::clicked, this, &DvdDiscsPage::addDisc);
    connect(m_copy, &QPushButton::clicked, this, &DvdDiscsPage::copyDisc);
    connect(m_delete, &QPushButton::clicked, this, &DvdDiscsPage::deleteDisc);
    return panel;
}

// The custom tab is only hidden and relabelled here, never removed, so its index stays valid.
void DvdDiscsPage::setCustomPage(bool shown, const QString& caption, const std::array<QString, 5>& labels)
{
    const int index = m_tabs->indexOf(m_customTab);
    m_tabs->setTabVisible(index, shown);
    m_tabs->setTabText(index, caption);
    for (std::size_t i = 0; i < labels.size(); ++i)
        m_customLabels[i]->setText(labels[i]);
}

// Two rows once there are more than ten discs; 11 discs gives 2 rows and 10 gives 1.
int DvdDiscsPage::buttonRows() const { return m_buffer.discCount() > kButtonsPerRow ? 2 : 1; }

// --- Showing and storing the current disc ------------------------------------------------------------

void DvdDiscsPage::showDisc(int position)
{
    const DiscBuffer& d = m_buffer.disc(position);
    m_name->setText(d.name);
    m_sortName->setText(d.sortName);
    // A stored value outside the lists is shown (and so kept), never dropped.
    PickListModel& layers = m_buffer.list(QStringLiteral("Layers"));
    // A non-empty Layers value missing from the list is added as a Local entry, so it is shown and
    // written back unchanged.
    if (layers.findExact(d.layers) < 0 && !d.layers.isEmpty())
        layers.addEntry(d.layers, PickMark::Local);
    layers.setCurrentRow(layers.findExact(d.layers));
    // The format combo works the same way. A format that is still not found leaves index -1, which
    // clears the combo's selection.
    if (m_format->findText(d.format) < 0 && !d.format.isEmpty())
        m_format->addItem(d.format);
    m_format->setCurrentIndex(m_format->findText(d.format));
    m_year->setText(d.year);
    m_runtime->setText(d.runtime);
    m_viewed->setValue(d.viewed);
    // The date is set even while the control is disabled, because storeDisc always reads it back.
    m_lastViewed->setDate(DvdBuffer::dateOf(d.lastViewed));
    m_lastViewed->setEnabled(d.viewed > 0);
    m_lastViewedLabel->setEnabled(d.viewed > 0);
    // Ticks are rebuilt from the disc's ticked texts, matched by entry text, for every check list.
    for (int i = 0; i < DiscBuffer::kLists; ++i) {
        PickListModel& model = m_buffer.list(DiscBuffer::listName(i));
        for (int r = 0; r < model.rowCount(); ++r)
            model.setChecked(r, d.ticked[static_cast<std::size_t>(i)].contains(model.entries().at(r).text));
    }
    m_aspectFlags[0]->setChecked(d.anamorphic);
    m_aspectFlags[1]->setChecked(d.fullFrame);
    m_aspectFlags[2]->setChecked(d.panScan);
    m_aspectFlags[3]->setChecked(d.autoPanScan);
    m_flipper->setChecked(d.flipper);
    // The panels get the disc's cast and crew lists inside the buffer together with the disc
    // position.
    m_cast->show(&m_buffer.disc(position).cast, position);
    m_crew->show(&m_buffer.disc(position).crew, position);
    m_notes->setPlainText(d.notes);
    for (std::size_t i = 0; i < m_custom.size(); ++i)
        m_custom[i]->setPlainText(d.custom[i]);
    updateButtons();
}

void DvdDiscsPage::storeDisc(int position)
{
    DiscBuffer& d = m_buffer.disc(position);
    d.name = m_name->text();
    d.sortName = m_sortName->text();
    // Layers is read as the combo's text, so a Local entry added by showDisc is stored back as the
    // same text.
    d.layers = m_layers->currentText();
    d.format = m_format->currentText();
    d.year = m_year->text();
    d.runtime = m_runtime->text();
    d.viewed = m_viewed->value();
    // The date is stored whatever the viewed count is.
    d.lastViewed = DvdBuffer::dayOf(m_lastViewed->date());
    for (int i = 0; i < DiscBuffer::kLists; ++i) {
        const PickListModel& model = m_buffer.list(DiscBuffer::listName(i));
        QStringList ticked;
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.isChecked(r))
                ticked << model.entries().at(r).text;
        }
        d.ticked[static_cast<std::size_t>(i)] = ticked;
    }
    d.anamorphic = m_aspectFlags[0]->isChecked();
    d.fullFrame = m_aspectFlags[1]->isChecked();
    d.panScan = m_aspectFlags[2]->isChecked();
    d.autoPanScan = m_aspectFlags[3]->isChecked();
    d.flipper = m_flipper->isChecked();
    d.notes = m_notes->toPlainText();
    for (std::size_t i = 0; i < m_custom.size(); ++i)
        d.custom[i] = m_custom[i]->toPlainText();
}

void DvdDiscsPage::updateButtons()
{
    // The count is capped at kMaxDiscs. Exactly the current disc's button is checked, which also
    // undoes the toggle a click on a checkable button makes.
    const int count = std::min(m_buffer.discCount(), DvdBuffer::kMaxDiscs);
    for (int i = 0; i < DvdBuffer::kMaxDiscs; ++i) {
        QPushButton* b = m_discButtons[static_cast<std::size_t>(i)];
        b->setVisible(i < count);
        b->setChecked(i == m_buffer.currentDisc());
    }
    // Whether each action is enabled comes from the buffer.
    m_add->setEnabled(m_buffer.canAddDisc());
    m_copy->setEnabled(m_buffer.canCopyDisc());
    m_delete->setEnabled(m_buffer.canDeleteDisc());
}

// --- The disc buttons -------------------------------------------------------------------------------

void DvdDiscsPage::switchTo(int position)
{
    // The shown disc is stored first, so edits made on it are kept before another disc is shown.
    storeDisc(m_buffer.currentDisc());
    m_buffer.switchDisc(position);
    showDisc(m_buffer.currentDisc());
}

void DvdDiscsPage::addDisc()
{
    storeDisc(m_buffer.currentDisc());
    // Only the buttons are refreshed after an add; the controls are not reloaded here.
    if (m_buffer.addDisc())
        updateButtons();
}

void DvdDiscsPage::copyDisc()
{
    storeDisc(m_buffer.currentDisc());
    // After a successful copy, the disc that is now current is shown.
    if (m_buffer.copyDisc())
        showDisc(m_buffer.currentDisc());
}

void DvdDiscsPage::deleteDisc()
{
    if (!m_buffer.canDeleteDisc())
        return;
    // Answering anything but Yes leaves the disc and the controls as they were.
    if (m_ui.message(MessageKind::Confirmation, DvdBuffer::deleteDiscQuestion(m_buffer.currentDisc()),
                     MessageButtons::YesNo)
        != MessageResult::Yes)
        return;
    storeDisc(m_buffer.currentDisc());
    m_buffer.deleteCurrentDisc();
    showDisc(m_buffer.currentDisc());
}

// --- Page -------------------------------------------------------------------------------------------

void DvdDiscsPage::load(DvdBuffer& buffer)
{
    (void)buffer;
    // Uses the buffer given to the constructor; the argument is ignored.
    showDisc(m_buffer.currentDisc());
}

void DvdDiscsPage::save(DvdBuffer& buffer)
{
    (void)buffer;
    storeDisc(m_buffer.currentDisc());
}

void DvdDiscsPage::setReadOnly(bool readOnly)
{
    // The flag is recorded and passed on to both cast/crew panels; the buttons are then refreshed
    // from the buffer.
    m_readOnly = readOnly;
    m_cast->setReadOnly(readOnly);
    m_crew->setReadOnly(readOnly);
    updateButtons();
}

QWidget* DvdDiscsPage::field(const QString& name) const
{
    // Only "discName" is known, and it maps to the disc name line.
    return name == QLatin1String("discName") ? m_name : nullptr;
}

} // namespace shelfwise
