// The Program Options dialog: four pages ("General", "File", "DVD", "Online") chosen from a list on the
// left. The controls are filled from `options.ini` when the dialog is made; OK writes every key, saves
// the file (mode 0600) and takes the new values into the program settings; Cancel leaves everything as
// it was.
#pragma once

#include "program/ProgramSettings.h"
#include "program/UserFolders.h"

#include <QDialog>

class QButtonGroup;

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace shelfwise {

class AppPaths;
class MarkupLabel;
class UiServices;

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    OptionsDialog(const AppPaths& paths, ProgramSettings& settings, UiServices& ui, QWidget* parent = nullptr,
                  UserFolders system = UserFolders::system());

    void accept() override;

signals:
    // Emitted by OK, in this order, after the settings are taken.
    void treeResortRequested();                  // the folder options changed: re-sort the whole tree
    void thumbnailSmoothingChanged(bool smooth); // switch the image views' resampling filter
    void imagePanelRelayoutRequested();          // the thumbnail size may have changed

private:
    QWidget* buildGeneralPage();
    QWidget* buildFilePage();
    QWidget* buildDvdPage();
    QWidget* buildOnlinePage();
    void fill(const ProgramSettings& s, const FileOptions& file);
    void updateEnabled();
    void browseFile();
    void browseFolder(QLabel* pathLabel);
    ProgramSettings settingsFromControls() const;
    FileOptions fileOptionsFromControls() const;

    QString m_optionsPath;
    ProgramSettings& m_settings;
    ProgramSettings m_loaded; // as read from the file when the dialog was made
    UiServices& m_ui;
    UserFolders m_system;

    QListWidget* m_pageList = nullptr;
    QStackedWidget* m_pages = nullptr;

    QCheckBox* m_folderExpand = nullptr;
    QCheckBox* m_folderGroup = nullptr;
    QCheckBox* m_highThumbnails = nullptr;
    QRadioButton* m_sizeSmall = nullptr;
    QRadioButton* m_sizeMedium = nullptr;
    QRadioButton* m_sizeLarge = nullptr;

    QCheckBox* m_autoLoad = nullptr;
    QRadioButton* m_loadLast = nullptr;
    QRadioButton* m_chooseFile = nullptr;
    QLabel* m_chooseFilePath = nullptr;
    QPushButton* m_browseFile = nullptr;
    QRadioButton* m_myDocuments = nullptr;
    QRadioButton* m_chooseDocDir = nullptr;
    QLabel* m_docDirPath = nullptr;
    QPushButton* m_browseDocDir = nullptr;
    QRadioButton* m_myPictures = nullptr;
    QRadioButton* m_choosePicDir = nullptr;
    QLabel* m_picDirPath = nullptr;
    QPushButton* m_browsePicDir = nullptr;

    QCheckBox* m_reorder = nullptr;
    QComboBox* m_reorderType = nullptr;
    MarkupLabel* m_reorderExample = nullptr;
    QComboBox* m_format = nullptr;

    QLineEdit* m_imdbNumber = nullptr;
    QLineEdit* m_imdbTitle = nullptr;
    QLineEdit* m_serviceUrl = nullptr;
    QCheckBox* m_useProxy = nullptr;
    QLabel* m_serverLabel = nullptr;
    QLineEdit* m_server = nullptr;
    QLabel* m_portLabel = nullptr;
    QSpinBox* m_port = nullptr;
    QCheckBox* m_authenticate = nullptr;
    QLabel* m_usernameLabel = nullptr;
    QLineEdit* m_username = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_password = nullptr;
};

} // namespace shelfwise
