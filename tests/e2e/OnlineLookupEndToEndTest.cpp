// End to end, under a real X server: a real shelfwise-titled on a free loopback port, seeded from a
// sample collection; in the real main window a new DVD is started, its barcode and sort name typed,
// and "&Find Online" clicked: the agreement is ticked and accepted, the lookup searches by barcode,
// the result is picked, the title downloaded and finished -- all with key and mouse events. The DVD
// dialog's OK and Ctrl+S save it, and the saved file read back holds the downloaded title with both
// discs, the first disc's cast, and the sort name that was typed.
#include "collection/CollectionData.h"
#include "collection/CollectionSampleGenerator.h"
#include "collection/rows/CastCrewRow.h"
#include "collection/rows/DiscRow.h"
#include "collection/rows/DvdRow.h"
#include "editing/dvd/DvdDialog.h"
#include "mainwindow/FileActions.h"
#include "mainwindow/MainWindow.h"
#include "online/AgreementDialog.h"
#include "online/LookupWindow.h"
#include "program/AppPaths.h"
#include "program/IniFile.h"
#include "tree/CollectionTree.h"

#include "e2e/MainWindowStart.h"
#include "e2e/ModalDriver.h"
#include "support/QuietProfile.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace shelfwise;

namespace {

struct SeededDvd {
    QString title;
    QString barcode;
    QStringList firstDiscCast;   // "role/name"
};

// A DVD of the sample with two discs, a barcode and a cast on its first disc.
std::optional<SeededDvd> pickSeeded(CollectionData& data)
{
    for (data.ttDVD.first(); !data.ttDVD.eof(); data.ttDVD.next()) {
        const DvdRow dvd(data.ttDVD);
        if (dvd.discNumber() != 2 || dvd.barcode().trimmed().size() < 8)
            continue;
        SeededDvd seeded{dvd.title(), dvd.barcode().trimmed(), {}};
        int firstDisc = -1;
        int lowest = 1 << 30;
        for (data.ttDisc.first(); !data.ttDisc.eof(); data.ttDisc.next()) {
            const DiscRow disc(data.ttDisc);
            if (disc.dvdId() == dvd.dvdId() && disc.discNumber() < lowest) {
                lowest = disc.discNumber();
                firstDisc = disc.discId();
            }
        }
        for (data.ttCastCrew.first(); !data.ttCastCrew.eof(); data.ttCastCrew.next()) {
            const CastCrewRow person(data.ttCastCrew);
            if (person.discId() == firstDisc && person.crew() == 0 && !person.name().trimmed().isEmpty())
                seeded.firstDiscCast << person.role().trimmed() + u'/' + person.name().trimmed();
        }
        // An upload carries at most 29 cast members a disc.
        if (!seeded.firstDiscCast.isEmpty() && seeded.firstDiscCast.size() <= 29)
            return seeded;
    }
    return std::nullopt;
}

bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

} // namespace

class OnlineLookupEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void aTitleFoundOnlineIsSavedWithTheDvd()
    {
        QTemporaryDir dir;
        test::ScriptedUi ui;
        const AppPaths paths(dir.filePath(QStringLiteral("profile")));
        QVERIFY(paths.ensureWritableDirs());

        // The service's catalogue: a sample collection seeded into a fresh database.
        const QString catalogue = dir.filePath(QStringLiteral("catalogue.swl"));
        std::optional<SeededDvd> seeded;
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            CollectionSampleGenerator(40, 7).fill(maker);
            seeded = pickSeeded(maker);
            QVERIFY(maker.saveCollectionFile(catalogue));
            maker.closeCollectionFile();
        }
        QVERIFY(seeded);
        const QString db = dir.filePath(QStringLiteral("titles.db"));
        QProcess seed;
        seed.start(QStringLiteral(SHELFWISE_TITLED), {QStringLiteral("seed"), QStringLiteral("--db"), db, catalogue});
        QVERIFY(seed.waitForFinished(60000));
        QVERIFY2(seed.exitCode() == 0, seed.readAllStandardError().constData());
        QProcess service;
        service.start(QStringLiteral(SHELFWISE_TITLED),
                      {QStringLiteral("--db"), db, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
        QVERIFY(service.waitForReadyRead(20000));
        const QByteArray line = service.readLine().trimmed();
        QVERIFY2(line.startsWith("listening on http://127.0.0.1:"), line.constData());
        const QByteArray base = line.mid(line.indexOf("http://"));

        QVERIFY(test::prepareQuietProfile(paths, "[DVD]\nReorder=0\n[Internet]\nServiceUrl=" + base + "\n"));
        const QString file = dir.filePath(QStringLiteral("films.swl"));
        {
            CollectionData maker(ui);
            QVERIFY(maker.createNewCollection(paths.dataDir()));
            QVERIFY(maker.saveCollectionFile(file));
            maker.closeCollectionFile();
        }

        CollectionData data(ui);
        MainWindow window(paths, ui, data, file);
        QVERIFY(test::startMainWindow(window));
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        window.tree().setFocus();
        QTest::keyClick(&window.tree(), Qt::Key_Home);   // My Collection

        bool agreed = false;
        bool searched = false;
        bool finished = false;
        bool saved = false;
        const auto lookupStep = [&](LookupWindow& lookup) {
            // Whatever goes wrong, the window closes so the test ends and says where it stopped.
            const auto giveUp = [&lookup](const char* where) {
                qWarning("lookup stopped at %s: box '%s', label '%s'", where, qPrintable(lookup.searchText()->text()),
                         qPrintable(lookup.progressLabel()->text()));
                lookup.reject();
            };
            // "Search by" takes "Barcode" from the arrow key; the box then holds the barcode typed in
            // the DVD dialog.
            QTest::keyClick(lookup.searchBy(), Qt::Key_Down);
            if (lookup.searchText()->text() != seeded->barcode)
                return giveUp("search by");
            QTest::mouseClick(lookup.goButton(), Qt::LeftButton);
            searched = waitFor([&] { return lookup.state() == LookupWindow::State::Search && lookup.nextButton()->isEnabled(); });
            if (!searched)
                return giveUp("search");
            QTreeWidget* results = lookup.results();
            QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                              results->visualItemRect(results->topLevelItem(0)).center());
            if (const QString shots = qEnvironmentVariable("SHELFWISE_SCREENSHOTS"); !shots.isEmpty())
                lookup.grab().save(shots + QStringLiteral("/lookup-search-xcb.png"));
            QTest::mouseClick(lookup.nextButton(), Qt::LeftButton);
            if (!waitFor([&] { return lookup.state() == LookupWindow::State::Review; }))
                return giveUp("download");
            // SHELFWISE_SCREENSHOTS=DIR keeps a picture of the review page on the real X server.
            if (const QString shots = qEnvironmentVariable("SHELFWISE_SCREENSHOTS"); !shots.isEmpty())
                lookup.grab().save(shots + QStringLiteral("/lookup-review-xcb.png"));
            QTest::mouseClick(lookup.nextButton(), Qt::LeftButton);   // &Finish
            finished = true;
        };
        test::whenModal<DvdDialog>([&](DvdDialog& dialog) {
            test::clickAndType(dialog.findChild<QLineEdit*>(QStringLiteral("txtBarcode")), seeded->barcode);
            test::clickAndType(dialog.findChild<QLineEdit*>(QStringLiteral("txtDVDSortName")), QStringLiteral("kept by me"));
            test::whenModal<AgreementDialog>([&](AgreementDialog& agreement) {
                QCheckBox* box = agreement.agreeBox();
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                test::whenModal<LookupWindow>(lookupStep);
                agreed = box->isChecked();
                QTest::mouseClick(agreement.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }, &dialog);
            QTest::mouseClick(dialog.findOnlineButton(), Qt::LeftButton);
            if (!finished) {
                dialog.reject();
                return;
            }
            QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            saved = true;
        });
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);   // New DVD
        QVERIFY(saved);
        QVERIFY(agreed);
        QVERIFY(searched);
        QVERIFY(finished);
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        QVERIFY(IniFile::load(paths.optionsIni()).readBool(QStringLiteral("Internet"), QStringLiteral("Agreement"), false));
        test::activate(&window);
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);   // Save
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.texts().join(u'\n')));
        QVERIFY(!window.fileActions().modified());
        QVERIFY(window.close());
        service.terminate();
        QVERIFY(service.waitForFinished(20000));

        // The saved file, opened afresh.
        CollectionData back(ui);
        QVERIFY(back.openCollectionFile(file));
        back.ttDVD.first();
        QVERIFY(!back.ttDVD.eof());
        const DvdRow dvd(back.ttDVD);
        QCOMPARE(dvd.title(), seeded->title);
        QCOMPARE(dvd.barcode(), seeded->barcode);
        QCOMPARE(dvd.sortName(), QStringLiteral("kept by me"));
        QCOMPARE(dvd.discNumber(), 2);
        QMap<int, int> discs;   // DISC_NUMBER -> DISC_ID
        for (back.ttDisc.first(); !back.ttDisc.eof(); back.ttDisc.next()) {
            const DiscRow disc(back.ttDisc);
            if (disc.dvdId() == dvd.dvdId())
                discs.insert(disc.discNumber(), disc.discId());
        }
        QCOMPARE(discs.size(), 2);
        QStringList cast;
        for (back.ttCastCrew.first(); !back.ttCastCrew.eof(); back.ttCastCrew.next()) {
            const CastCrewRow person(back.ttCastCrew);
            if (person.discId() == discs.first() && person.crew() == 0)
                cast << person.role() + u'/' + person.name();
        }
        for (const QString& member : seeded->firstDiscCast)
            QVERIFY2(cast.contains(member), qPrintable(member + QStringLiteral(" missing from ") + cast.join(u',')));
        back.closeCollectionFile();
    }
};

QTEST_MAIN(OnlineLookupEndToEndTest)
#include "OnlineLookupEndToEndTest.moc"
