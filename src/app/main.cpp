// Program entry: command line, paths, services, and the main window.
#include "program/AppPaths.h"
#include "collection/CollectionData.h"
#include "collection/CollectionKeySetting.h"
#include "collection/picklists/PickListStore.h"
#include "program/IniFile.h"
#include "app/SingleInstance.h"
#include "app/SplashPicture.h"
#include "app/TerminationSignals.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainWindow.h"
#include "platform/WidgetUiServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QScreen>
#include <QSessionManager>
#include <QSplashScreen>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    // --version must work where there is no display, so it is answered before Qt opens one.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0 || qstrcmp(argv[i], "-v") == 0) {
            std::printf("Shelfwise %s\n", SHELFWISE_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    // From here on a termination signal waits in the event loop instead of killing the program.
    shelfwise::TerminationSignals termination;
    QApplication::setApplicationName(QStringLiteral("Shelfwise"));
    QApplication::setApplicationVersion(QStringLiteral(SHELFWISE_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/shelfwise.svg")));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Catalogue your DVD collection."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption profileOption(QStringLiteral("profile"),
                                           QStringLiteral("Keep every file the program writes under <dir>."),
                                           QStringLiteral("dir"));
    parser.addOption(profileOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Collection file to open."),
                                 QStringLiteral("[file]"));
    parser.process(app);

    const shelfwise::AppPaths paths(parser.value(profileOption));
    paths.redirectQtSettings();
    if (!paths.ensureWritableDirs()) {
        QTextStream(stderr) << "Shelfwise cannot create its folders under " << paths.dataDir() << '\n';
        return 1;
    }

    // One window per profile: a file opened again from the desktop goes to the window already running.
    const QStringList files = parser.positionalArguments();
    const QString commandLineFile = files.isEmpty() ? QString() : files.first();
    shelfwise::SingleInstance instance(paths.dataDir());
    if (instance.forward(commandLineFile))
        return 0;
    instance.listen();

    // The splash shows while the long-lived objects are made.
    QSplashScreen splash(shelfwise::splashPicture(QApplication::applicationVersion()), Qt::FramelessWindowHint);
    splash.show();
    QApplication::processEvents();

    shelfwise::WidgetUiServices ui(paths.helpDir());
    // The collection key scrambles stored collection passwords; a setting so installations can agree.
    const shelfwise::CollectionKeys keys = shelfwise::collectionKeysFrom(shelfwise::IniFile::load(paths.optionsIni()));
    // The global pick lists come first: a missing or damaged store is put right (and the user told)
    // before anything reads it; the program starts either way.
    shelfwise::PickListStore pickLists(paths, ui);
    pickLists.open();
    shelfwise::CollectionData data(ui, keys);
    shelfwise::MainWindow window(paths, ui, data, commandLineFile);
    ui.setParentWindow(&window);
    window.setPickLists(&pickLists);
    QObject::connect(&termination, &shelfwise::TerminationSignals::terminationRequested, &window,
                     &shelfwise::MainWindow::closeForTermination);
    // Before the session ends the user may save, as when closing the window; Cancel cancels the logout.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&](QSessionManager& manager) {
        if (!manager.allowsInteraction())
            return;   // the close that follows keeps a changed collection's working copy
        const bool goOn = !ui.isBusy() && window.fileActions().commitData();
        manager.release();
        if (!goOn)
            manager.cancel();
    });
    QObject::connect(&instance, &shelfwise::SingleInstance::activationRequested, &window,
                     &shelfwise::MainWindow::activateFromAnotherStart);
    // The window shows before the start-up collection opens, so a password or missing-file question
    // comes up over it rather than over the splash.
    window.show();
    splash.finish(&window);
    window.openStartupFile();
    // A termination signal that came during start-up may have closed the window already.
    if (!window.isVisible())
        return 0;
    return QApplication::exec();
}
