/*
 * Shows the program options in a four-page dialog: a list on the left picks the page in a stacked
 * widget, and each page is built by its own method. The constructor reads options.ini into
 * `m_loaded` and copies it into the controls with `fill`. `updateEnabled` runs whenever a deciding
 * box or radio changes and keeps the dependent controls enabled or disabled. `accept` turns the
 * controls back into a `ProgramSettings` and a `FileOptions`, writes both into a fresh load of
 * options.ini, replaces the shared settings and emits the three signals that let the main window
 * react.
 */
#include "mainwindow/OptionsDialog.h"
#include "widgets/HelpKey.h"

#include "program/AppPaths.h"
#include "collection/CollectionExtension.h"
#include "program/IniFile.h"
#include "program/UiServices.h"
#include "widgets/MarkupLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shelfwise {

namespace {

// The topic opened both by the "Need help?" link and by the help key installed in the constructor.
const QString kHelpTopic = QStringLiteral("General_Options");

// Sets the object name and hands the widget back with its own type, so creating and naming a
// control is one expression and every control can be looked up by that name.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A sunken label showing a chosen path; it never widens the dialog, the full path is in its tool tip.
QLabel* pathLabel(const char* name)
{
    // The Ignored horizontal policy lets the layout shrink the label below its text, so a long
    // path never widens the dialog; 160 pixels keeps it readable.
    auto* label = named(new QLabel, name);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    label->setMinimumWidth(160);
    // Plain text, so characters in a path are never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Text and tool tip are always set together, so a path cut short in the label can still be read in
// full.
void showPath(QLabel* label, const QString& path)
{
    label->setText(path);
    label->setToolTip(path);
}

// A radio button without caption followed by a path label and its "Browse..." button.
QHBoxLayout* chosenPathRow(QRadioButton* radio, QLabel* path, QPushButton* browse)
{
    auto* row = new QHBoxLayout;
    row->addWidget(radio);
    row->addWidget(path, 1);
    row->addWidget(browse);
    return row;
}

// Wraps a page's layout in a widget so the stacked widget can hold it.
QWidget* page(QLayout* layout)
{
    auto* w = new QWidget;
    w->setLayout(layout);
    return w;
}

} // namespace

// The pages must be built before `fill`, because `fill` writes into the controls the build methods
// create.
OptionsDialog::OptionsDialog(const AppPaths& paths, ProgramSettings& settings, UiServices& ui, QWidget* parent,
                             UserFolders system)
    : QDialog(parent),
      m_optionsPath(paths.optionsIni()),
      m_settings(settings),
      m_ui(ui),
      m_system(std::move(system))
{
    setWindowTitle(QStringLiteral("Program Options"));

    // The row order here must match the order the pages are added below, because the list's row is
    // used directly as the stacked widget's index.
    m_pageList = named(new QListWidget, "pageList");
    m_pageList->addItems({QStringLiteral("General"), QStringLiteral("File"), QStringLiteral("DVD"),
                          QStringLiteral("Online")});
    m_pageList->setFixedWidth(110);
    m_pages = named(new QStackedWidget, "pages");
    m_pages->addWidget(buildGeneralPage());
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildDvdPage());
    m_pages->addWidget(buildOnlinePage());
    connect(m_pageList, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);

    auto* help = named(new MarkupLabel(QStringLiteral("<A href=\"help\">Need help?</A>")), "helpLink");
    connect(help, &MarkupLabel::anchorClicked, this, [this] { m_ui.showHelp(kHelpTopic); });
    installHelpKey(this, m_ui, kHelpTopic);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The button texts are set explicitly instead of taking the platform's default captions.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    // Routes OK to this class's `accept`, which saves the options; Cancel only closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(m_pageList);
    body->addWidget(m_pages, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(bottom);

    // `m_loaded` keeps the settings as read from the file, and `settingsFromControls` starts from
    // a copy of it, so fields that have no control here keep their loaded values.
    const IniFile options = IniFile::load(m_optionsPath);
    m_loaded = ProgramSettings::load(options, m_system);
    fill(m_loaded, FileOptions::read(options));
    // Selecting row 0 emits currentRowChanged, which shows the General page.
    m_pageList->setCurrentRow(0);
    // `fill` already triggers `updateEnabled` through the toggled connections, but only for boxes
    // whose state changed; this call covers boxes that stayed unchecked.
    updateEnabled();
}

QWidget* OptionsDialog::buildGeneralPage()
{
    m_folderExpand = named(new QCheckBox(QStringLiteral("Automatically expand folders when dragging")), "FolderExpand");
    m_folderGroup = named(
        new QCheckBox(QStringLiteral("Group and sort DVD's and folders seperately (just like in Windows Explorer)")),
        "FolderGroup");
    m_highThumbnails = named(new QCheckBox(QStringLiteral("Display high quality thumbnails")), "HighThumbnails");
    // The three size radios end up in the same group box, so Qt's auto-exclusivity lets only one
    // of them be checked.
    m_sizeSmall = named(new QRadioButton(QStringLiteral("Small")), "SizeSmall");
    m_sizeMedium = named(new QRadioButton(QStringLiteral("Medium")), "SizeMedium");
    m_sizeLarge = named(new QRadioButton(QStringLiteral("Large")), "SizeLarge");

    auto* sizes = new QGroupBox(QStringLiteral("Thumbnail size (displayed in the main information panels)"));
    auto* sizeRow = new QHBoxLayout(sizes);
    sizeRow->addWidget(m_sizeSmall);
    sizeRow->addWidget(m_sizeMedium);
    sizeRow->addWidget(m_sizeLarge);
    sizeRow->addStretch(1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(m_folderExpand);
    layout->addWidget(m_folderGroup);
    layout->addWidget(m_highThumbnails);
    layout->addWidget(sizes);
    layout->addStretch(1);
    return page(layout);
}

QWidget* OptionsDialog::buildFilePage()
{
    m_autoLoad = named(new QCheckBox(QStringLiteral("Automatically load file at startup")), "AutoLoad");
    m_loadLast = named(new QRadioButton(QStringLiteral("Last used file")), "LoadLast");
    m_chooseFile = named(new QRadioButton, "ChooseFile");
    m_chooseFilePath = pathLabel("ChooseFilePath");
    m_browseFile = named(new QPushButton(QStringLiteral("Browse...")), "BrowseFile");
    // An explicit exclusive group ties the two auto-load choices to each other, apart from the
    // directory radios on the same page.
    auto* loadGroup = new QButtonGroup(this);
    loadGroup->addButton(m_loadLast);
    loadGroup->addButton(m_chooseFile);

    auto* autoLoad = new QVBoxLayout;
    // The 20-pixel indent shows that these choices belong under the auto-load box.
    autoLoad->setContentsMargins(20, 0, 0, 0);
    autoLoad->addWidget(m_loadLast);
    autoLoad->addLayout(chosenPathRow(m_chooseFile, m_chooseFilePath, m_browseFile));

    m_myDocuments = named(new QRadioButton(QStringLiteral("My Documents")), "MyDocuments");
    m_chooseDocDir = named(new QRadioButton, "ChooseDir");
    m_docDirPath = pathLabel("ChooseDocDir");
    m_browseDocDir = named(new QPushButton(QStringLiteral("Browse...")), "BrowseDocDir");
    auto* documents = new QGroupBox(QStringLiteral("Your default documents directory"));
    auto* docLayout = new QVBoxLayout(documents);
    docLayout->addWidget(m_myDocuments);
    docLayout->addLayout(chosenPathRow(m_chooseDocDir, m_docDirPath, m_browseDocDir));

    m_myPictures = named(new QRadioButton(QStringLiteral("My Pictures")), "MyPictures");
    m_choosePicDir = named(new QRadioButton, "PicChooseDir");
    m_picDirPath = pathLabel("PicDir");
    m_browsePicDir = named(new QPushButton(QStringLiteral("Browse...")), "BrowsePicDir");
    auto* pictures = new QGroupBox(QStringLiteral("Your default image browsing directory"));
    auto* picLayout = new QVBoxLayout(pictures);
    picLayout->addWidget(m_myPictures);
    picLayout->addLayout(chosenPathRow(m_choosePicDir, m_picDirPath, m_browsePicDir));

    // `m_loadLast` and `m_myDocuments` need no connection: checking either one unchecks its
    // exclusive partner, whose toggled signal then calls `updateEnabled`.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_autoLoad), static_cast<QAbstractButton*>(m_chooseFile),
                               static_cast<QAbstractButton*>(m_chooseDocDir),
                               static_cast<QAbstractButton*>(m_choosePicDir)})
        connect(b, &QAbstractButton::toggled, this, &OptionsDialog::updateEnabled);
    connect(m_browseFile, &QPushButton::clicked, this, &OptionsDialog::browseFile);
    // Each lambda tells `browseFolder` which path label it updates.
    connect(m_browseDocDir, &QPushButton::clicked, this, [this] { browseFolder(m_docDirPath); });
    connect(m_browsePicDir, &QPushButton::clicked, this, [this] { browseFolder(m_picDirPath); });

    auto* layout = new QVBoxLayout;
    layout->addWidget(m_autoLoad);
    layout->addLayout(autoLoad);
    layout->addWidget(documents);
    layout->addWidget(pictures);
    layout->addStretch(1);
    return page(layout);
}

QWidget* OptionsDialog::buildDvdPage()
{
    m_reorder = named(new QCheckBox(QStringLiteral("Re-order title names starting with The and A ")), "Reorder");
    m_reorderType = named(new QComboBox, "ReorderType");
    // Index 0 is the "always" text and index 1 the "ask" text; `fill` maps the stored text onto
    // these two indexes.
    m_reorderType->addItems({ProgramSettings::reorderAlwaysText(), ProgramSettings::reorderAskText()});
    m_reorderExample = named(new MarkupLabel(QStringLiteral(
                                 "eg: <I>The Movie Title</I> becomes <I>Movie Title, The</I> - <I>A Movie</I> "
                                 "becomes <I>Movie, A</I>")),
                             "ReorderExample");
    m_reorderExample->setWordWrap(true);
    connect(m_reorder, &QCheckBox::toggled, this, &OptionsDialog::updateEnabled);

    m_format = named(new QComboBox, "Format");
    m_format->addItems({QStringLiteral("PAL"), QStringLiteral("NTSC"), QStringLiteral("CD Audio"),
                        QStringLiteral("DVD Audio")});

    auto* reorderRow = new QHBoxLayout;
    reorderRow->addWidget(m_reorder);
    reorderRow->addWidget(m_reorderType);
    reorderRow->addStretch(1);
    auto* example = new QHBoxLayout;
    example->setContentsMargins(20, 0, 0, 0);
    example->addWidget(m_reorderExample);

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_format);
    formatRow->addStretch(1);
    auto* formatBox = new QGroupBox(QStringLiteral("Default disc format"));
    formatBox->setLayout(formatRow);

    auto* layout = new QVBoxLayout;
    layout->addLayout(reorderRow);
    layout->addLayout(example);
    layout->addSpacing(8);
    layout->addWidget(formatBox);
    layout->addStretch(1);
    return page(layout);
}

QWidget* OptionsDialog::buildOnlinePage()
{
    m_imdbNumber = named(new QLineEdit, "IMDBNumber");
    m_imdbTitle = named(new QLineEdit, "IMDBTitleSearch");
    auto* imdb = new QGroupBox(QStringLiteral("IMDB configuration"));
    auto* imdbForm = new QFormLayout(imdb);
    imdbForm->addRow(QStringLiteral("IMDB Number URL"), m_imdbNumber);
    imdbForm->addRow(QStringLiteral("IMDB Title URL"), m_imdbTitle);

    m_serviceUrl = named(new QLineEdit, "ServiceUrl");
    auto* service = new QGroupBox(QStringLiteral("Title service"));
    auto* serviceForm = new QFormLayout(service);
    serviceForm->addRow(QStringLiteral("Service address"), m_serviceUrl);

    m_useProxy = named(new QCheckBox(QStringLiteral("Use proxy server")), "UseProxy");
    m_serverLabel = new QLabel(QStringLiteral("Server"));
    m_server = named(new QLineEdit, "ProxyServer");
    m_portLabel = new QLabel(QStringLiteral("Port"));
    m_port = named(new QSpinBox, "ProxyPort");
    // QSpinBox clamps values to its range, so a stored port above 16000 is shown, and later saved,
    // as 16000.
    m_port->setRange(0, 16000);
    m_authenticate = named(new QCheckBox(QStringLiteral("Authentication")), "ProxyAuthenticate");
    m_usernameLabel = new QLabel(QStringLiteral("Username"));
    m_username = named(new QLineEdit, "ProxyUsername");
    m_passwordLabel = new QLabel(QStringLiteral("Password"));
    m_password = named(new QLineEdit, "ProxyPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_serverLabel->setBuddy(m_server);
    m_portLabel->setBuddy(m_port);
    m_usernameLabel->setBuddy(m_username);
    m_passwordLabel->setBuddy(m_password);
    connect(m_useProxy, &QCheckBox::toggled, this, &OptionsDialog::updateEnabled);
    connect(m_authenticate, &QCheckBox::toggled, this, &OptionsDialog::updateEnabled);

    auto* proxy = new QGridLayout;
    proxy->setContentsMargins(20, 0, 0, 0);
    proxy->addWidget(m_serverLabel, 0, 0);
    proxy->addWidget(m_server, 0, 1);
    proxy->addWidget(m_portLabel, 0, 2);
    proxy->addWidget(m_port, 0, 3);
    // Row 1 holds the Authentication box across all four columns; the username and password fields
    // span columns 1 to 3.
    proxy->addWidget(m_authenticate, 1, 0, 1, 4);
    proxy->addWidget(m_usernameLabel, 2, 0);
    proxy->addWidget(m_username, 2, 1, 1, 3);
    proxy->addWidget(m_passwordLabel, 3, 0);
    proxy->addWidget(m_password, 3, 1, 1, 3);
    proxy->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(imdb);
    layout->addWidget(service);
    layout->addSpacing(8);
    layout->addWidget(m_useProxy);
    layout->addLayout(proxy);
    layout->addStretch(1);
    return page(layout);
}

// Copies the loaded settings into the controls; because the deciding boxes are already connected,
// each setChecked here may call `updateEnabled` along the way.
void OptionsDialog::fill(const ProgramSettings& s, const FileOptions& file)
{
    m_folderExpand->setChecked(s.folderExpand);
    m_folderGroup->setChecked(s.folderGroup);
    m_highThumbnails->setChecked(s.highThumbnails);
    m_sizeSmall->setChecked(s.thumbnailSize == ProgramSettings::ThumbnailSmall);
    m_sizeLarge->setChecked(s.thumbnailSize == ProgramSettings::ThumbnailLarge);
    // Any stored size other than Small or Large shows as Medium, so `settingsFromControls` will
    // write Medium back for it.
    m_sizeMedium->setChecked(!m_sizeSmall->isChecked() && !m_sizeLarge->isChecked());

    m_autoLoad->setChecked(file.autoLoad);
    m_loadLast->setChecked(file.loadLast);
    // If the file has both loadLast and chooseFile set, "Last used file" wins and the chosen-file
    // radio stays unchecked.
    m_chooseFile->setChecked(!file.loadLast && file.chooseFile);
    showPath(m_chooseFilePath, file.chooseFilePath);
    // A documents folder that is not "chosen" falls back to My Documents; the same holds for
    // pictures below.
    m_myDocuments->setChecked(!file.chooseDir);
    m_chooseDocDir->setChecked(file.chooseDir);
    showPath(m_docDirPath, file.chooseDocDir);
    m_myPictures->setChecked(!file.picChooseDir);
    m_choosePicDir->setChecked(file.picChooseDir);
    showPath(m_picDirPath, file.picDir);

    m_reorder->setChecked(s.reorder);
    // Any stored reorder type other than the "always" text shows as the "ask" choice.
    m_reorderType->setCurrentIndex(s.reorderType == ProgramSettings::reorderAlwaysText() ? 0 : 1);
    // A format missing from the list is added and then selected, so saving writes the same text
    // back instead of replacing it with PAL.
    if (m_format->findText(s.defaultFormat) < 0)
        m_format->addItem(s.defaultFormat); // keep a value written by another version
    m_format->setCurrentIndex(m_format->findText(s.defaultFormat));

    m_imdbNumber->setText(s.imdbNumberUrl);
    m_imdbTitle->setText(s.imdbTitleSearchUrl);
    m_serviceUrl->setText(s.serviceUrl);
    m_useProxy->setChecked(s.useProxy);
    m_server->setText(s.proxyServer);
    m_port->setValue(s.proxyPort);
    m_authenticate->setChecked(s.proxyAuthenticate);
    m_username->setText(s.proxyUsername);
    m_password->setText(s.proxyPassword);
}

// Rules: the auto-load choices need auto-load; the file path and its Browse button also need
// "chosen file"; each directory path needs its own radio; the reorder type and example follow the
// reorder box; the proxy fields follow "Use proxy server"; the credential fields follow the
// Authentication box.
void OptionsDialog::updateEnabled()
{
    const bool autoLoad = m_autoLoad->isChecked();
    m_loadLast->setEnabled(autoLoad);
    m_chooseFile->setEnabled(autoLoad);
    const bool chosenFile = autoLoad && m_chooseFile->isChecked();
    m_chooseFilePath->setEnabled(chosenFile);
    m_browseFile->setEnabled(chosenFile);

    m_docDirPath->setEnabled(m_chooseDocDir->isChecked());
    m_browseDocDir->setEnabled(m_chooseDocDir->isChecked());
    m_picDirPath->setEnabled(m_choosePicDir->isChecked());
    m_browsePicDir->setEnabled(m_choosePicDir->isChecked());

    m_reorderType->setEnabled(m_reorder->isChecked());
    m_reorderExample->setEnabled(m_reorder->isChecked());

    const bool proxy = m_useProxy->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_serverLabel), static_cast<QWidget*>(m_server),
                       static_cast<QWidget*>(m_portLabel), static_cast<QWidget*>(m_port),
                       static_cast<QWidget*>(m_authenticate)})
        w->setEnabled(proxy);
    const bool credentials = m_authenticate->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_usernameLabel), static_cast<QWidget*>(m_username),
                       static_cast<QWidget*>(m_passwordLabel), static_cast<QWidget*>(m_password)})
        w->setEnabled(credentials);
}

void OptionsDialog::browseFile()
{
    // The chooser starts in the folder of the file already shown, or in the loaded documents
    // folder when no file is shown yet.
    const QString current = m_chooseFilePath->text();
    const QString start = current.isEmpty() ? m_loaded.documentsFolder : QFileInfo(current).absolutePath();
    const std::optional<QString> file =
        m_ui.openFileName(QStringLiteral("Open"), start, QStringLiteral("Shelfwise files (*.swl)|*.SWL"));
    // A cancelled chooser returns no value and the label keeps its path; a chosen file is passed
    // through `withCollectionExtension` before it is shown.
    if (file)
        showPath(m_chooseFilePath, withCollectionExtension(*file));
}

void OptionsDialog::browseFolder(QLabel* label)
{
    // With no folder shown yet, the chooser starts in the system's documents folder.
    const QString start = label->text().isEmpty() ? m_system.documents : label->text();
    if (const std::optional<QString> folder = m_ui.chooseFolder(QStringLiteral("Browse for Folder"), start))
        showPath(label, *folder);
}

ProgramSettings OptionsDialog::settingsFromControls() const
{
    // The online agreement has no control here, so it is taken from the shared settings as they
    // are now, not from the file read when the dialog opened.
    ProgramSettings s = m_loaded;
    s.onlineAgreement = m_settings.onlineAgreement;
    s.imdbNumberUrl = m_imdbNumber->text();
    s.imdbTitleSearchUrl = m_imdbTitle->text();
    // An address that is blank after trimming, for example "   ", is replaced by the default
    // service address; any other value is stored trimmed.
    s.serviceUrl = m_serviceUrl->text().trimmed().isEmpty() ? ProgramSettings::defaultServiceUrl()
                                                            : m_serviceUrl->text().trimmed();
    s.useProxy = m_useProxy->isChecked();
    s.proxyServer = m_server->text();
    s.proxyPort = m_port->value();
    s.proxyAuthenticate = m_authenticate->isChecked();
    s.proxyUsername = m_username->text();
    s.proxyPassword = m_password->text();
    s.defaultFormat = m_format->currentText();
    s.reorder = m_reorder->isChecked();
    s.reorderType = m_reorderType->currentText();
    s.folderExpand = m_folderExpand->isChecked();
    s.folderGroup = m_folderGroup->isChecked();
    s.highThumbnails = m_highThumbnails->isChecked();
    s.thumbnailSize = m_sizeSmall->isChecked()   ? ProgramSettings::ThumbnailSmall
                      : m_sizeLarge->isChecked() ? ProgramSettings::ThumbnailLarge
                                                 : ProgramSettings::ThumbnailMedium;
    return s;
}

// The paths are read from the labels even when their radio is not chosen, so a path the user
// switched away from is still written.
FileOptions OptionsDialog::fileOptionsFromControls() const
{
    FileOptions f;
    f.autoLoad = m_autoLoad->isChecked();
    f.loadLast = m_loadLast->isChecked();
    f.chooseFile = m_chooseFile->isChecked();
    f.chooseFilePath = m_chooseFilePath->text();
    f.chooseDir = m_chooseDocDir->isChecked();
    f.chooseDocDir = m_docDirPath->text();
    f.picChooseDir = m_choosePicDir->isChecked();
    f.picDir = m_picDirPath->text();
    return f;
}

void OptionsDialog::accept()
{
    ProgramSettings s = settingsFromControls();
    const FileOptions file = fileOptionsFromControls();

    // Read the file again so keys written since the dialog opened survive.
    IniFile options = IniFile::load(m_optionsPath);
    // The settings and the file options are both written into the freshly loaded file.
    s.save(options, file);
    // A failed save only shows the error; the new settings still take effect in memory and the
    // dialog still closes as accepted.
    if (!options.save(m_optionsPath, true)) {
        m_ui.message(MessageKind::Error,
                     QStringLiteral("The program options could not be saved to \"%1\".").arg(m_optionsPath),
                     MessageButtons::Ok);
    }

    // `updateFolders` gets the file options and the system folders before `s` replaces the shared
    // settings, so `m_settings` receives its result.
    s.updateFolders(file, m_system);
    m_settings = s;
    // The signals are emitted only after `m_settings` is replaced, so receivers that read the
    // settings see the new values.
    emit treeResortRequested();
    emit thumbnailSmoothingChanged(s.highThumbnails);
    emit imagePanelRelayoutRequested();
    QDialog::accept();
}

} // namespace shelfwise
