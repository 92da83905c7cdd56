/*
 * Builds the dialog for a folder's name, colour and lock tick, and exchanges its contents as
 * FolderRules::FolderValues through setValues and values. accept refuses an empty name, then
 * passes the values to the writer given by setWriter. The dialog closes only when that writer
 * reports success or when no writer is set. setUiIni restores the window's place, and done saves
 * it on any close.
 */
#include "editing/folders/FolderDialog.h"

#include "program/UiServices.h"
#include "widgets/WindowPlace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace shelfwise {

FolderDialog::FolderDialog(Mode mode, UiServices& ui, const std::array<QIcon, 4>& colours, bool lockAllowed,
                           QWidget* parent)
    : QDialog(parent), m_mode(mode), m_ui(ui)
{
    setObjectName(QStringLiteral("frmAddEditFolder"));
    setWindowTitle(mode == Mode::New ? tr("New Folder...") : tr("Edit Folder..."));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtFolderName"));
    m_colours = new QComboBox(this);
    m_colours->setObjectName(QStringLiteral("cmbFolderGlyphs"));
    // The item data is the glyph number, equal to its index, and values() reads that data.
    for (int glyph = 0; glyph < static_cast<int>(colours.size()); ++glyph)
        m_colours->addItem(colours[static_cast<std::size_t>(glyph)], QString(), glyph);
    m_colours->setCurrentIndex(0);
    m_password = new QCheckBox(tr("Password protect this folder"), this);
    m_password->setObjectName(QStringLiteral("cbPassword"));
    // A hidden tick box still keeps its checked state, which values() reports.
    m_password->setVisible(lockAllowed);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_colours);
    auto* form = new QFormLayout;
    form->addRow(tr("Folder Name"), nameRow);

    auto* help = new QLabel(QStringLiteral("<a href=\"help\">Need help?</a>"), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    // The help topic is chosen from the mode when the link is clicked.
    connect(help, &QLabel::linkActivated, this, [this] {
        m_ui.showHelp(m_mode == Mode::New ? QStringLiteral("General_Folders_Add") : QStringLiteral("General_Folders_Edit"));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &FolderDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_password);
    layout->addLayout(bottom);
    // With a fixed size the dialog shrinks when the tick box is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);   // shorter without the tick box
    m_name->setFocus();
}

void FolderDialog::setValues(const FolderRules::FolderValues& values)
{
    m_name->setText(values.name);
    m_password->setChecked(values.locked);
    const int index = m_colours->findData(values.glyph);
    // A glyph with no matching item falls back to the first colour.
    m_colours->setCurrentIndex(index < 0 ? 0 : index);
}

FolderRules::FolderValues FolderDialog::values() const
{
    bool read = false;
    const int glyph = m_colours->currentData().toInt(&read);
    // If the current data does not convert to an int, glyph 0 is returned.
    return {m_name->text(), m_password->isChecked(), read ? glyph : 0};
}

namespace {

// The section of ui.ini that keeps the dialog's size and place.
constexpr const char* kLayoutSection = "FolderDialog";

} // namespace

void FolderDialog::setUiIni(const QString& path)
{
    m_uiIni = path;
    WindowPlace::restore(*this, m_uiIni, QString::fromLatin1(kLayoutSection));
}

void FolderDialog::done(int result)
{
    WindowPlace::save(*this, m_uiIni, QString::fromLatin1(kLayoutSection));
    QDialog::done(result);
}

void FolderDialog::accept()
{
    // Only an empty string is refused; "   " passes.
    if (m_name->text().isEmpty()) {
        QApplication::beep();
        m_ui.message(MessageKind::Information, FolderRules::emptyNameText());
        m_name->setFocus();
        return;
    }
    // With no writer set, OK closes the dialog without writing anything.
    if (m_writer && !m_writer(values()))
        return;
    QDialog::accept();
}

} // namespace shelfwise
