/*
 * Tests WizardLauncher, which loads a first-run wizard module from a directory and runs it with a
 * key and a result-file path. An empty directory gives ModuleMissing. With the build's module
 * directory and a wrong key, the module runs but returns an empty result and writes no file. With
 * the default key, zero-delay timers drive the active modal QWizard. One run cancels it, giving
 * "CANCEL|SHOW" and no file. The other finishes it, giving "FINISH|NOSHOW" and an INI result file
 * that only its owner can read.
 */
#include "program/IniFile.h"
#include "mainwindow/WizardLauncher.h"

#include "../../modules/firstrun/FirstRunApi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWizard>
#include <QtTest>

using namespace shelfwise;

class WizardLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void missingModuleIsReported()
    {
        QTemporaryDir empty;
        // The empty temporary directory holds no module, so loading fails before anything is
        // shown.
        WizardLauncher launcher(empty.path());
        const auto outcome = launcher.launch(nullptr, QStringLiteral(SHELFWISE_FIRSTRUN_DEFAULT_KEY),
                                             empty.filePath(QStringLiteral("wizard.run")));
        QCOMPARE(outcome.status, WizardLauncher::Status::ModuleMissing);
    }

    void wrongKeyShowsNothing()
    {
        QTemporaryDir dir;
        WizardLauncher launcher(QStringLiteral(SHELFWISE_BUILD_MODULE_DIR));
        const auto outcome = launcher.launch(nullptr, QStringLiteral("{not-the-key}"),
                                             dir.filePath(QStringLiteral("wizard.run")));
        QCOMPARE(outcome.status, WizardLauncher::Status::Ran);
        QVERIFY(outcome.result.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("wizard.run"))));
    }

    void cancelledWizardWritesNothing()
    {
        QTemporaryDir dir;
        const QString resultFile = dir.filePath(QStringLiteral("wizard.run"));
        // The window names the folder the new file is offered in.
        QWidget window;
        // The wizard reads this property from its parent window to choose the folder it offers;
        // the expected offer is that folder plus "My DVDs.swl".
        window.setProperty(SHELFWISE_FIRSTRUN_FOLDER_PROPERTY, dir.path());
        QString offered;
        // Fires inside launch's modal run. The first line edit of the first page holds the offered
        // file, which is read before the wizard is rejected.
        QTimer::singleShot(0, [&offered] {
            if (auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget())) {
                const auto edits = wizard->findChildren<QLineEdit*>();
                offered = edits.isEmpty() ? QString() : edits.first()->text();
                wizard->reject();
            }
        });
        WizardLauncher launcher(QStringLiteral(SHELFWISE_BUILD_MODULE_DIR));
        const auto outcome = launcher.launch(&window, QStringLiteral(SHELFWISE_FIRSTRUN_DEFAULT_KEY), resultFile);
        QCOMPARE(outcome.status, WizardLauncher::Status::Ran);
        QCOMPARE(offered, QDir(dir.path()).filePath(QStringLiteral("My DVDs.swl")));
        // SHOW is reported because the "do not show" box was left unticked, even though the wizard
        // was cancelled.
        QCOMPARE(outcome.result, QStringLiteral("CANCEL|SHOW"));
        QVERIFY(!QFileInfo::exists(resultFile));
    }

    void finishedWizardWritesPrivateResultFile()
    {
        QTemporaryDir dir;
        const QString resultFile = dir.filePath(QStringLiteral("wizard.run"));
        const QString collection = dir.filePath(QStringLiteral("Films"));
        QTimer::singleShot(0, [collection] {
            auto* wizard = qobject_cast<QWizard*>(QApplication::activeModalWidget());
            if (!wizard)
                return;
            // Ticking every box on the welcome page turns show-at-start off, which is why the
            // result ends in NOSHOW and AUTOLOAD below is true.
            for (QCheckBox* box : wizard->currentPage()->findChildren<QCheckBox*>())
                box->setChecked(true);   // "Do not show this wizard when Shelfwise starts"
            wizard->next(); // welcome -> file
            const auto edits = wizard->currentPage()->findChildren<QLineEdit*>();
            if (!edits.isEmpty())
                edits.first()->setText(collection);
            // Moves on to the last page, so that Finish is available whatever the number of pages
            // in between.
            while (wizard->currentId() != wizard->pageIds().last())
                wizard->next();
            wizard->button(QWizard::FinishButton)->click();
        });
        WizardLauncher launcher(QStringLiteral(SHELFWISE_BUILD_MODULE_DIR));
        const auto outcome = launcher.launch(nullptr, QStringLiteral(SHELFWISE_FIRSTRUN_DEFAULT_KEY), resultFile);
        QCOMPARE(outcome.result, QStringLiteral("FINISH|NOSHOW"));

        QVERIFY(QFileInfo::exists(resultFile));
        // The file must have no group or other read bits; the masked permissions must be empty.
        QCOMPARE(QFileInfo(resultFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        const IniFile ini = IniFile::load(resultFile);
        // The name was typed without an extension, so the wizard stores it with ".swl" added.
        QCOMPARE(ini.readString(QStringLiteral("FRUN"), QStringLiteral("FILENAME")), collection + QStringLiteral(".swl"));
        // Each default is the opposite of the expected value, so a missing key fails the
        // comparison instead of passing by default.
        QCOMPARE(ini.readBool(QStringLiteral("FRUN"), QStringLiteral("SECURITY"), true), false);
        QCOMPARE(ini.readBool(QStringLiteral("FRUN"), QStringLiteral("AUTOLOAD"), false), true);
        QCOMPARE(ini.readString(QStringLiteral("FRUN"), QStringLiteral("RENAME")), QStringLiteral("YES"));
    }
};

QTEST_MAIN(WizardLauncherTest)
#include "WizardLauncherTest.moc"
