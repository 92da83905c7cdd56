/*
 * Builds the wizard page where the user picks the export folder, frames or no frames, and one of
 * three colour styles. Each radio button's id is its position in its label list. readInto() turns
 * the checked ids and the chosen folder into HtmlExportOptions, and setFrom() does the reverse.
 * validatePage() leaves the folder check to the export run.
 */
#include "exchange/HtmlTargetPage.h"

#include "exchange/HtmlExportRun.h"
#include "program/UiServices.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// Each button's id is its index in `labels`, which is what checkedId() later returns.
QGroupBox* radioGroup(const QString& title, QButtonGroup* group, const QStringList& labels, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QRadioButton(labels.at(i), box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // Checks the first button so the group always has a choice, even before setFrom() runs.
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

HtmlTargetPage::HtmlTargetPage(UiServices& ui, QWidget* parent) : QWidget(parent), m_ui(ui)
{
    auto* layout = new QVBoxLayout(this);
    auto* folderBox = new QGroupBox(QStringLiteral("Directory to export HTML to"), this);
    auto* folderRow = new QHBoxLayout(folderBox);
    // Shows the placeholder until a folder is set. Plain text keeps characters in a folder name
    // from being read as markup.
    m_path = new QLabel(placeholderText(), folderBox);
    m_path->setTextFormat(Qt::PlainText);
    m_path->setWordWrap(true);
    m_browse = new QPushButton(QStringLiteral("&Browse..."), folderBox);
    folderRow->addWidget(m_path, 1);
    folderRow->addWidget(m_browse);
    layout->addWidget(folderBox);

    auto* note = new QLabel(
        QStringLiteral("<b>Note:</b> If you select an existing directory, existing files in this directory may be overwritten!"),
        this);
    note->setTextFormat(Qt::RichText);
    note->setWordWrap(true);
    layout->addWidget(note);

    // "No frames" is the default: the first button of its group.
    m_frames = new QButtonGroup(this);
    layout->addWidget(radioGroup(QStringLiteral("HTML template to use"), m_frames,
                                 {QStringLiteral("No frames"), QStringLiteral("Frames")}, this));
    m_style = new QButtonGroup(this);
    layout->addWidget(radioGroup(QStringLiteral("Colour and style"), m_style,
                                 {QStringLiteral("Blue/Gray"), QStringLiteral("Yellow/Orange"), QStringLiteral("Grayscale")}, this));
    layout->addStretch();

    connect(m_browse, &QPushButton::clicked, this, [this] { browse(); });
}

void HtmlTargetPage::setFolder(const QString& folder)
{
    m_folder = folder;
    // An empty folder brings the placeholder back. Native separators are only for display, and
    // m_folder keeps the text as given.
    m_path->setText(folder.isEmpty() ? placeholderText() : QDir::toNativeSeparators(folder));
}

void HtmlTargetPage::browse()
{
    const std::optional<QString> chosen = m_ui.chooseFolder(QStringLiteral("Browse for Folder"), m_folder);
    // A cancelled dialog or an empty answer keeps the folder chosen before.
    if (chosen && !chosen->isEmpty())
        setFolder(*chosen);
}

// The page can be left only when the run accepts m_folder, which may still be empty here.
bool HtmlTargetPage::validatePage(HtmlExportRun& run) { return run.checkFolder(m_folder); }

void HtmlTargetPage::readInto(HtmlExportOptions& options) const
{
    options.outputDir = m_folder;
    // Id 1 is the second button, "Frames".
    options.frames = m_frames->checkedId() == 1;
    // The cast relies on the style labels being in the same order as the Style values.
    options.style = static_cast<HtmlExportOptions::Style>(m_style->checkedId());
}

void HtmlTargetPage::setFrom(const HtmlExportOptions& options)
{
    setFolder(options.outputDir);
    // Mirrors readInto(): frames selects id 1, otherwise id 0.
    m_frames->button(options.frames ? 1 : 0)->setChecked(true);
    m_style->button(static_cast<int>(options.style))->setChecked(true);
}

} // namespace shelfwise
