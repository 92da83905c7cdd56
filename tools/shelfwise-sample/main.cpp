// shelfwise-sample: writes a sample collection file.
//
//   shelfwise-sample --dvds N [--seed S] [--images] [--password TEXT] [--collection-key KEY] OUT.swl
//
// The collection is built in a working copy beside OUT and saved to OUT like any collection; the
// same N and S always give the same rows. With --images every DVD gets a JPEG front cover and about
// half a back cover, stored inside the file. With --password the file and its locked folders are
// protected by that password; without it, locked folders are protected by the password "sample".
#include "ConsoleUi.h"
#include "CoverPainter.h"

#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/CollectionSettingsStore.h"

#include "storage/Error.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {
const QString kFolderPassword = QStringLiteral("sample");
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");   // covers are drawn off screen
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("shelfwise-sample"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a reproducible sample Shelfwise collection."));
    parser.addHelpOption();
    const QCommandLineOption dvdsOption(QStringLiteral("dvds"), QStringLiteral("Number of DVDs."), QStringLiteral("N"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the rows (default 1)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption imagesOption(QStringLiteral("images"), QStringLiteral("Store JPEG covers in the file."));
    parser.addOption(dvdsOption);
    parser.addOption(seedOption);
    parser.addOption(imagesOption);
    const QCommandLineOption passwordOption(QStringLiteral("password"),
                                            QStringLiteral("Protect the file and its locked folders."),
                                            QStringLiteral("TEXT"));
    parser.addOption(passwordOption);
    const QCommandLineOption keyOption(QStringLiteral("collection-key"),
                                       QStringLiteral("Write the file with this collection key instead of the built-in one "
                                                      "(as an installation whose options.ini sets Keys/CollectionKey)."),
                                       QStringLiteral("KEY"));
    parser.addOption(keyOption);
    parser.addPositionalArgument(QStringLiteral("OUT.swl"), QStringLiteral("The collection file to write."));
    parser.process(app);

    bool dvdsOk = false;
    bool seedOk = false;
    const int dvds = parser.value(dvdsOption).toInt(&dvdsOk);
    const qulonglong seed = parser.value(seedOption).toULongLong(&seedOk);
    if (!parser.isSet(dvdsOption) || !dvdsOk || dvds < 0 || !seedOk || parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: shelfwise-sample --dvds N [--seed S] [--images] [--password TEXT] [--collection-key KEY] OUT.swl\n");
        return 2;
    }
    const QString out = QFileInfo(parser.positionalArguments().front()).absoluteFilePath();

    shelfwise::ConsoleUi ui;
    shelfwise::CollectionKeys keys;
    if (parser.isSet(keyOption) && !parser.value(keyOption).isEmpty())
        keys.password = parser.value(keyOption).toStdString();
    shelfwise::CollectionData data(ui, keys);
    if (!data.createNewCollection(QFileInfo(out).absolutePath()))
        return 1;
    QElapsedTimer timer;
    timer.start();
    shelfwise::SampleCounts counts;
    try {
        shelfwise::CollectionSampleGenerator generator(dvds, seed);
        if (parser.isSet(imagesOption))
            generator.setCoverMaker(&shelfwise::CoverPainter::paint);
        generator.setProgress([](int written) { std::fprintf(stderr, "\r%d DVDs", written); });
        counts = generator.fill(data);
        if (parser.isSet(passwordOption)) {
            shelfwise::CollectionSettingsStore(data).writeSecurity(
                {parser.value(passwordOption), QString(), true, true});
        } else if (counts.lockedFolders > 0) {
            // Locked folders without a password could never be shown; they get one (the file itself
            // opens without it), and its hint says what it is.
            shelfwise::CollectionSettingsStore(data).writeSecurity(
                {kFolderPassword, QStringLiteral("It is ") + kFolderPassword, true, false});
            std::fprintf(stderr, "\nThe locked folders open with the password \"%s\".",
                         qPrintable(kFolderPassword));
        }
        std::fprintf(stderr, "\n");
    } catch (const tome::Error& e) {
        std::fprintf(stderr, "\n%s\n", e.what());
        data.closeCollectionFile();
        return 1;
    }
    const bool saved = data.saveCollectionFile(out);
    data.closeCollectionFile();
    if (!saved)
        return 1;
    std::printf("%s: %d DVDs (%d on the wishlist), %d discs, %d cast and crew, %d folders (%d locked), "
                "%d box sets, %d purchases, %d loans, %d custom rows, %d currencies, %d images (%lld bytes), "
                "%lld bytes in %.1f s\n",
                qPrintable(out), counts.dvds, counts.wishlistDvds, counts.discs, counts.castCrew, counts.folders,
                counts.lockedFolders, counts.boxSets, counts.purchases, counts.loans, counts.customs,
                counts.currencies, counts.images, static_cast<long long>(counts.imageBytes),
                static_cast<long long>(QFileInfo(out).size()), static_cast<double>(timer.elapsed()) / 1000.0);
    return 0;
}
