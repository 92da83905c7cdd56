/*
 * Drives the program options dialog through its named child controls. The tests check the pages
 * and defaults, the values read back from an existing options file, which controls enable which,
 * and what OK and Cancel do to the options file and to the in-memory settings. init gives each
 * test a clean start: the options file removed, docs and pics folders made, and a fresh scripted
 * UI and settings. Answers for file and folder dialogs are queued on the scripted UI before a
 * Browse button is clicked, and OK and Cancel are pressed through the dialog's button box.
 */
#include "program/AppPaths.h"
#include "program/IniFile.h"
#include "program/ProgramSettings.h"
#include "mainwindow/OptionsDialog.h"
#include "support/ScriptedUi.h"
#include "widgets/MarkupLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace shelfwise;

namespace {

// Records what the file dialog was asked for.
class RecordingUi : public test::ScriptedUi {
public:
    // Records the filter and start folder of the last file request, then answers from the
    // ScriptedUi queue as before.
    QString lastFilter;
    QString lastStartDir;
    std::optional<QString> openFileName(const QString& caption, const QString& startDir, const QString& filter) override
    {
        lastFilter = filter;
        lastStartDir = startDir;
        return ScriptedUi::openFileName(caption, startDir, filter);
    }
};

// Gives empty bytes when the file cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT

private:
    // One temp folder serves every test in the class, so init has to delete options.ini between
    // tests.
    QTemporaryDir m_profile;
    std::unique_ptr<AppPaths> m_paths;
    // The dialog is given these as the system folders; the OK test shows that a chosen but empty
    // picture folder falls back to the pictures one.
    UserFolders m_system;
    RecordingUi m_ui;
    ProgramSettings m_settings;

    // qFatal aborts the whole run, not just one test, so a renamed control stops every later check
    // at once.
    template <typename W>
    static W* child(QWidget& dialog, const char* name)
    {
        W* w = dialog.findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    static void clickOk(QDialog& dialog)
    {
        // Uses the first button box found in the dialog.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    static void clickCancel(QDialog& dialog)
    {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }

private slots:
    // Runs before each test. The UI and the settings are reset by assignment because these members
    // live as long as the test object.
    void init()
    {
        QVERIFY(m_profile.isValid());
        QFile::remove(m_profile.filePath(QStringLiteral("options.ini")));
        m_paths = std::make_unique<AppPaths>(m_profile.path());
        QDir(m_profile.path()).mkpath(QStringLiteral("docs"));
        QDir(m_profile.path()).mkpath(QStringLiteral("pics"));
        m_system = {m_profile.filePath(QStringLiteral("sysdocs")), m_profile.filePath(QStringLiteral("syspics"))};
        m_ui = RecordingUi();
        m_settings = ProgramSettings();
    }

    // With no options file and default settings, the dialog must open on the first of its four
    // pages and show the default value in each control.
    void opensOnGeneralPageWithDefaults()
    {
        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Program Options"));
        auto* list = child<QListWidget>(dialog, "pageList");
        auto* pages = child<QStackedWidget>(dialog, "pages");
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->item(0)->text(), QStringLiteral("General"));
        QCOMPARE(list->item(3)->text(), QStringLiteral("Online"));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(pages->currentIndex(), 0);
        // Selecting list row 2 shows stack page 2, so the list drives the stack.
        list->setCurrentRow(2);
        QCOMPARE(pages->currentIndex(), 2);

        QVERIFY(child<QCheckBox>(dialog, "FolderExpand")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "FolderGroup")->isChecked());
        QCOMPARE(child<QCheckBox>(dialog, "FolderGroup")->text(),
                 QStringLiteral("Group and sort DVD's and folders seperately (just like in Windows Explorer)"));
        QVERIFY(child<QCheckBox>(dialog, "HighThumbnails")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "SizeMedium")->isChecked());
        QVERIFY(!child<QCheckBox>(dialog, "AutoLoad")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "LoadLast")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "MyDocuments")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "MyPictures")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "Reorder")->isChecked());
        QCOMPARE(child<QCheckBox>(dialog, "Reorder")->text(),
                 QStringLiteral("Re-order title names starting with The and A "));
        QCOMPARE(child<QComboBox>(dialog, "ReorderType")->currentText(), QStringLiteral("Always"));
        auto* format = child<QComboBox>(dialog, "Format");
        QCOMPARE(format->currentText(), QStringLiteral("PAL"));
        QCOMPARE(format->count(), 4);
        QCOMPARE(format->itemText(3), QStringLiteral("DVD Audio"));
        // The port starts at 80 and is capped at 16000.
        QCOMPARE(child<QSpinBox>(dialog, "ProxyPort")->value(), 80);
        QCOMPARE(child<QSpinBox>(dialog, "ProxyPort")->maximum(), 16000);
        QCOMPARE(child<QLineEdit>(dialog, "ProxyPassword")->echoMode(), QLineEdit::Password);
    }

    // The options are written through ProgramSettings::save while m_settings stays default, so
    // every value checked below must come from reading the file.
    void fillsFromOptionsFile()
    {
        ProgramSettings stored;
        stored.proxyPassword = QStringLiteral("hunter2");
        stored.useProxy = true;
        stored.proxyAuthenticate = true;
        stored.proxyPort = 3128;
        stored.reorderType = ProgramSettings::reorderAskText();
        // A thumbnail size of 3 shows as SizeLarge; the OK test shows SizeSmall being stored as 1.
        stored.thumbnailSize = 3;
        FileOptions file;
        file.autoLoad = true;
        file.loadLast = false;
        file.chooseFile = true;
        file.chooseFilePath = QStringLiteral("/c/films.swl");
        IniFile ini;
        stored.save(ini, file);
        // SECAM is not among the four Format entries, so this checks that a value the list lacks
        // survives.
        ini.writeString(QStringLiteral("Defaults"), QStringLiteral("Format"), QStringLiteral("SECAM"));
        QVERIFY(ini.save(m_paths->optionsIni(), true));

        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        QCOMPARE(child<QLineEdit>(dialog, "ProxyPassword")->text(), QStringLiteral("hunter2"));
        QCOMPARE(child<QSpinBox>(dialog, "ProxyPort")->value(), 3128);
        QCOMPARE(child<QComboBox>(dialog, "ReorderType")->currentText(), QStringLiteral("Ask me each time"));
        QVERIFY(child<QRadioButton>(dialog, "SizeLarge")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "ChooseFile")->isChecked());
        QCOMPARE(child<QLabel>(dialog, "ChooseFilePath")->text(), QStringLiteral("/c/films.swl"));
        // A format this version does not list is kept rather than replaced.
        QCOMPARE(child<QComboBox>(dialog, "Format")->currentText(), QStringLiteral("SECAM"));
    }

    // Each enabling rule is checked in both directions, by switching the controlling box on and
    // then off again.
    void enablingRules()
    {
        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        auto* autoLoad = child<QCheckBox>(dialog, "AutoLoad");
        auto* loadLast = child<QRadioButton>(dialog, "LoadLast");
        auto* chooseFile = child<QRadioButton>(dialog, "ChooseFile");
        auto* filePath = child<QLabel>(dialog, "ChooseFilePath");
        auto* browseFile = child<QPushButton>(dialog, "BrowseFile");

        // With AutoLoad off, both load choices and the file path start disabled.
        QVERIFY(!loadLast->isEnabled() && !chooseFile->isEnabled() && !filePath->isEnabled());
        autoLoad->setChecked(true);
        QVERIFY(loadLast->isEnabled() && chooseFile->isEnabled());
        // LoadLast is the default, so the file path and Browse stay disabled until ChooseFile is
        // picked.
        QVERIFY(!filePath->isEnabled() && !browseFile->isEnabled());
        chooseFile->setChecked(true);
        QVERIFY(filePath->isEnabled() && browseFile->isEnabled());
        autoLoad->setChecked(false);
        QVERIFY(!filePath->isEnabled() && !browseFile->isEnabled() && !chooseFile->isEnabled());

        // The same rule holds for both the documents folder and the pictures folder: the path and
        // Browse are enabled only while the "choose" radio is checked.
        for (const auto& [radio, other, path, browse] :
             {std::tuple{"ChooseDir", "MyDocuments", "ChooseDocDir", "BrowseDocDir"},
              std::tuple{"PicChooseDir", "MyPictures", "PicDir", "BrowsePicDir"}}) {
            QVERIFY(!child<QLabel>(dialog, path)->isEnabled());
            QVERIFY(!child<QPushButton>(dialog, browse)->isEnabled());
            child<QRadioButton>(dialog, radio)->setChecked(true);
            QVERIFY(child<QLabel>(dialog, path)->isEnabled());
            QVERIFY(child<QPushButton>(dialog, browse)->isEnabled());
            child<QRadioButton>(dialog, other)->setChecked(true);
            QVERIFY(!child<QLabel>(dialog, path)->isEnabled());
        }

        auto* reorder = child<QCheckBox>(dialog, "Reorder");
        QVERIFY(child<QComboBox>(dialog, "ReorderType")->isEnabled());
        reorder->setChecked(false);
        // Turning Reorder off disables both the reorder type and its example.
        QVERIFY(!child<QComboBox>(dialog, "ReorderType")->isEnabled());
        QVERIFY(!child<MarkupLabel>(dialog, "ReorderExample")->isEnabled());

        auto* useProxy = child<QCheckBox>(dialog, "UseProxy");
        auto* authenticate = child<QCheckBox>(dialog, "ProxyAuthenticate");
        QVERIFY(!child<QLineEdit>(dialog, "ProxyServer")->isEnabled());
        QVERIFY(!child<QSpinBox>(dialog, "ProxyPort")->isEnabled());
        QVERIFY(!authenticate->isEnabled());
        useProxy->setChecked(true);
        QVERIFY(child<QLineEdit>(dialog, "ProxyServer")->isEnabled());
        QVERIFY(child<QSpinBox>(dialog, "ProxyPort")->isEnabled());
        QVERIFY(authenticate->isEnabled());
        // The user name waits for ProxyAuthenticate, which itself is enabled only while UseProxy
        // is on.
        QVERIFY(!child<QLineEdit>(dialog, "ProxyUsername")->isEnabled());
        authenticate->setChecked(true);
        QVERIFY(child<QLineEdit>(dialog, "ProxyUsername")->isEnabled());
        QVERIFY(child<QLineEdit>(dialog, "ProxyPassword")->isEnabled());
    }

    void okWritesEveryKeyAndTakesTheValues()
    {
        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        QStringList emitted;
        // The three signals are recorded by name, so the comparison after OK checks both which
        // ones fire and their order.
        connect(&dialog, &OptionsDialog::treeResortRequested, this, [&] { emitted << QStringLiteral("resort"); });
        connect(&dialog, &OptionsDialog::thumbnailSmoothingChanged, this,
                [&](bool on) { emitted << QStringLiteral("smooth=%1").arg(on); });
        connect(&dialog, &OptionsDialog::imagePanelRelayoutRequested, this, [&] { emitted << QStringLiteral("relayout"); });

        child<QCheckBox>(dialog, "FolderGroup")->setChecked(false);
        child<QCheckBox>(dialog, "HighThumbnails")->setChecked(false);
        child<QRadioButton>(dialog, "SizeSmall")->setChecked(true);
        child<QCheckBox>(dialog, "AutoLoad")->setChecked(true);
        child<QRadioButton>(dialog, "ChooseFile")->setChecked(true);
        // The answer ends in .dat, but the label shows the same name with .swl, as the check below
        // expects.
        m_ui.fileAnswers.enqueue(QStringLiteral("/c/Films.dat"));
        child<QPushButton>(dialog, "BrowseFile")->click();
        QCOMPARE(m_ui.lastFilter, QStringLiteral("Shelfwise files (*.swl)|*.SWL"));
        QCOMPARE(child<QLabel>(dialog, "ChooseFilePath")->text(), QStringLiteral("/c/Films.swl"));
        const QString docs = m_profile.filePath(QStringLiteral("docs"));
        child<QRadioButton>(dialog, "ChooseDir")->setChecked(true);
        m_ui.folderAnswers.enqueue(docs);
        child<QPushButton>(dialog, "BrowseDocDir")->click();
        child<QRadioButton>(dialog, "PicChooseDir")->setChecked(true);
        m_ui.folderAnswers.enqueue(std::nullopt); // cancelled: the label stays empty
        child<QPushButton>(dialog, "BrowsePicDir")->click();
        // Index 1 is stored as the text "Ask me each time" and read back in memory as reorder mode
        // 2.
        child<QComboBox>(dialog, "ReorderType")->setCurrentIndex(1);
        child<QComboBox>(dialog, "Format")->setCurrentText(QStringLiteral("NTSC"));
        child<QCheckBox>(dialog, "UseProxy")->setChecked(true);
        child<QLineEdit>(dialog, "ProxyServer")->setText(QStringLiteral("proxy.lan"));
        child<QSpinBox>(dialog, "ProxyPort")->setValue(8080);
        child<QCheckBox>(dialog, "ProxyAuthenticate")->setChecked(true);
        child<QLineEdit>(dialog, "ProxyUsername")->setText(QStringLiteral("ann"));
        child<QLineEdit>(dialog, "ProxyPassword")->setText(QStringLiteral("s3cret;=%"));
        child<QLineEdit>(dialog, "IMDBNumber")->setText(QStringLiteral("https://imdb.example/Title?"));
        clickOk(dialog);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The dialog must have accepted, emitted resort, smoothing off and relayout in that order,
        // and shown no message.
        QCOMPARE(emitted, (QStringList{QStringLiteral("resort"), QStringLiteral("smooth=0"), QStringLiteral("relayout")}));
        QVERIFY(m_ui.messages.isEmpty());

        const IniFile ini = IniFile::load(m_paths->optionsIni());
        // Every section is written, in this order.
        QCOMPARE(ini.sectionNames(), (QStringList{QStringLiteral("Internet"), QStringLiteral("Defaults"),
                                                  QStringLiteral("DVD"), QStringLiteral("File"),
                                                  QStringLiteral("General")}));
        auto key = [&](const char* section, const char* name) {
            return ini.readString(QString::fromLatin1(section), QString::fromLatin1(name));
        };
        QCOMPARE(key("Internet", "UseProxy"), QStringLiteral("1"));
        QCOMPARE(key("Internet", "ProxyServer"), QStringLiteral("proxy.lan"));
        QCOMPARE(key("Internet", "ProxyPort"), QStringLiteral("8080"));
        QCOMPARE(key("Internet", "ProxyAuthenticate"), QStringLiteral("1"));
        QCOMPARE(key("Internet", "ProxyUsername"), QStringLiteral("ann"));
        QCOMPARE(key("Internet", "IMDBNumber"), QStringLiteral("https://imdb.example/Title?"));
        // The password must not be stored in plain text; the stored value must equal
        // ProgramSettings::storedPassword of the typed text under the settings' proxy key.
        const QString stored = key("Internet", "ProxyPassword");
        QVERIFY(!stored.contains(QStringLiteral("s3cret")));
        QCOMPARE(stored, ProgramSettings::storedPassword(QStringLiteral("s3cret;=%"), m_settings.proxyKey()));
        QCOMPARE(key("Defaults", "Format"), QStringLiteral("NTSC"));
        QCOMPARE(key("DVD", "Reorder"), QStringLiteral("1"));
        QCOMPARE(key("DVD", "ReorderType"), QStringLiteral("Ask me each time"));
        QCOMPARE(key("File", "AutoLoad"), QStringLiteral("1"));
        QCOMPARE(key("File", "LoadLast"), QStringLiteral("0"));
        QCOMPARE(key("File", "ChooseFile"), QStringLiteral("1"));
        QCOMPARE(key("File", "ChooseFilePath"), QStringLiteral("/c/Films.swl"));
        QCOMPARE(key("File", "ChooseDir"), QStringLiteral("1"));
        QCOMPARE(key("File", "ChooseDocDir"), docs);
        QCOMPARE(key("File", "PicChooseDir"), QStringLiteral("1"));
        QCOMPARE(key("File", "PicDir"), QString());
        QCOMPARE(key("General", "FolderExpand"), QStringLiteral("1"));
        QCOMPARE(key("General", "FolderGroup"), QStringLiteral("0"));
        QCOMPARE(key("General", "HighThumbnails"), QStringLiteral("0"));
        QCOMPARE(key("General", "SizeThumbnails"), QStringLiteral("1"));
        // The saved file must have no read permission for group or others.
        QCOMPARE(QFileInfo(m_paths->optionsIni()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFileDevice::Permissions());

        // Taken into memory at once.
        QCOMPARE(m_settings.proxyPassword, QStringLiteral("s3cret;=%"));
        // The same OK also updates m_settings: the size is 1 for SizeSmall, the documents folder
        // is the chosen one, and FolderGroup is off.
        QCOMPARE(m_settings.proxyPort, 8080);
        QCOMPARE(m_settings.defaultFormat, QStringLiteral("NTSC"));
        QCOMPARE(m_settings.reorderMode(), 2);
        QCOMPARE(m_settings.folderGroup, false);
        QCOMPARE(m_settings.thumbnailSize, 1);
        QCOMPARE(m_settings.documentsFolder, docs);
        QCOMPARE(m_settings.pictureFolder, m_system.pictures); // chosen but empty
    }

    // A comment line, a section the dialog does not handle and a key it does not write must all
    // come through OK unchanged at the start of the file. onlineAgreement must stay set in memory.
    void okKeepsUnrelatedKeys()
    {
        IniFile ini = IniFile::fromText(QStringLiteral("; mine\n[Run]\nRunWizard=0\n[Internet]\nAgreement=1\n"));
        QVERIFY(ini.save(m_paths->optionsIni()));
        m_settings.onlineAgreement = true;
        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        clickOk(dialog);
        const IniFile after = IniFile::load(m_paths->optionsIni());
        QVERIFY(after.toText().startsWith(QStringLiteral("; mine\n[Run]\nRunWizard=0\n[Internet]\nAgreement=1\n")));
        QVERIFY(m_settings.onlineAgreement);
    }

    // After Cancel the file bytes must be identical, the settings must keep their old proxy
    // server, and no resort may be emitted.
    void cancelWritesNothing()
    {
        const QByteArray original = "[General]\nFolderExpand=1\n";
        {
            QFile f(m_paths->optionsIni());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        m_settings.proxyServer = QStringLiteral("before");
        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        QSignalSpy resort(&dialog, &OptionsDialog::treeResortRequested);
        child<QCheckBox>(dialog, "FolderExpand")->setChecked(false);
        child<QCheckBox>(dialog, "UseProxy")->setChecked(true);
        child<QLineEdit>(dialog, "ProxyServer")->setText(QStringLiteral("after"));
        clickCancel(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(readAll(m_paths->optionsIni()), original);
        QCOMPARE(m_settings.proxyServer, QStringLiteral("before"));
        QCOMPARE(resort.count(), 0);
    }

    void failedSaveIsReported()
    {
        QVERIFY(QDir(m_profile.path()).mkpath(QStringLiteral("options.ini"))); // a folder in the way
        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        clickOk(dialog);
        // OK must report exactly one Error message when the write fails.
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages[0].kind, MessageKind::Error);
        // The folder has to be removed here, because init deletes options.ini with QFile::remove,
        // which does not remove a directory.
        QDir(m_profile.path()).rmdir(QStringLiteral("options.ini"));
    }

    void helpLinkOpensTopic()
    {
        OptionsDialog dialog(*m_paths, m_settings, m_ui, nullptr, m_system);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* help = child<MarkupLabel>(dialog, "helpLink");
        QCOMPARE(help->plainText(), QStringLiteral("Need help?"));
        // Clicks 4 pixels from the left edge at half the height, so the click lands on the link
        // text.
        QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(4, help->height() / 2));
        QCOMPARE(m_ui.helpTopics, QStringList{QStringLiteral("General_Options")});
        // reject closes the dialog that was shown for the click.
        dialog.reject();
    }
};

QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
