// Program entry: command line, paths, services, and the main window.
#include "program/AppPaths.h"
#include "collection/CollectionData.h"
#include "collection/picklists/PickListStore.h"
#include "program/IniFile.h"
#include "app/SplashPicture.h"
#include "mainwindow/MainWindow.h"
#include "platform/WidgetUiServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QScreen>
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
    if (!paths.ensureWritableDirs()) {
        QTextStream(stderr) << "Shelfwise cannot create its folders under " << paths.dataDir() << '\n';
        return 1;
    }

    // The splash shows while the long-lived objects are made.
    QSplashScreen splash(shelfwise::splashPicture(QApplication::applicationVersion()), Qt::FramelessWindowHint);
    splash.show();
    QApplication::processEvents();

    shelfwise::WidgetUiServices ui(paths.helpDir());
    // The collection key scrambles stored collection passwords; a setting so installations can agree.
    shelfwise::CollectionKeys keys;
    keys.password = shelfwise::IniFile::load(paths.optionsIni())
                        .readString(QStringLiteral("Keys"), QStringLiteral("CollectionKey"),
                                    QString::fromStdString(keys.password))
                        .toStdString();
    // The global pick lists come first: a missing or damaged store is put right (and the user told)
    // before anything reads it; the program starts either way.
    shelfwise::PickListStore pickLists(paths, ui);
    pickLists.open();
    shelfwise::CollectionData data(ui, keys);
    const QStringList files = parser.positionalArguments();
    shelfwise::MainWindow window(paths, ui, data, files.isEmpty() ? QString() : files.first());
    window.setPickLists(&pickLists);
    ui.setParentWindow(&window);
    window.openStartupFile();
    window.show();
    splash.finish(&window);
    return QApplication::exec();
}
