// The HTML export through the Import and Export wizard offscreen: the folder page's check, a site
// written with the shipped templates and the closing page saying so, and the wizard's Cancel reaching
// the export while it runs.
#include "exchange/CsvTestCollection.h"

#include "collection/CollectionSampleGenerator.h"
#include "exchange/ExchangeWizard.h"
#include "exchange/HtmlExportRun.h"
#include "exchange/HtmlProgressPage.h"
#include "exchange/HtmlTargetPage.h"
#include "exchange/HtmlWizardActions.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

using namespace shelfwise;
using shelfwise::test::CsvTestCollection;

class HtmlWizardTest : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        CsvTestCollection c;
        // The shipped templates, from the source tree (the tests' data folder lies beside them).
        HtmlWizardActions actions{{c.data, c.ui,
                                   qEnvironmentVariable("SHELFWISE_TEST_DATA") + QStringLiteral("/../../resources/HTemplate"),
                                   c.path(QStringLiteral("Images")), c.path(QStringLiteral("Films.swl"))}};
        ExchangeWizard wizard{c.ui};
        explicit Fixture(int dvds)
        {
            CollectionSampleGenerator(dvds, 7).fill(c.data);
            actions.install(wizard);
            wizard.startWith(ExchangeWizard::kHtmlExport);
        }
        QString site() const { return c.path(QStringLiteral("site")); }
        void chooseFolder()
        {
            QDir().mkpath(site());
            wizard.findChild<HtmlTargetPage*>()->setFolder(site());
        }
        QString ending() const
        {
            const auto* progress = wizard.findChild<HtmlProgressPage*>();
            return progress ? progress->heading() : QString();
        }
    };

private slots:
    void aSiteIsWrittenThroughThePages()
    {
        Fixture f(12);
        QVERIFY(f.c.ok);
        QVERIFY(f.wizard.headerText().endsWith(
            QStringLiteral("Select or create a folder where the site will be created and set export options.")));
        f.wizard.clickNext();   // no folder yet
        QCOMPARE(f.c.ui.texts(), QStringList{HtmlExportRun::noFolderText()});
        f.chooseFolder();
        f.wizard.clickNext();
        QVERIFY(f.wizard.headerText().endsWith(QStringLiteral("Select what you want to export.")));
        f.wizard.clickNext();   // runs the export, then shows the closing page
        QVERIFY(f.wizard.finishedAction());
        QVERIFY(f.wizard.headerText().endsWith(QStringLiteral("Click Finish to close this wizard.")));
        QCOMPARE(f.ending(), QStringLiteral("Done!"));
        QVERIFY(QFileInfo(QDir(f.site()).filePath(QStringLiteral("index.html"))).size() > 0);
        QCOMPARE(f.actions.options().title, QStringLiteral("Films"));
        QCOMPARE(f.c.ui.messages.size(), 1);
    }

    void cancelInTheWizardStopsTheExport()
    {
        Fixture f(300);
        f.chooseFolder();
        f.wizard.clickNext();
        f.c.ui.answers.enqueue(MessageResult::Yes);   // "Are you sure you want to cancel ...?"
        QTimer::singleShot(0, &f.wizard, [&] { f.wizard.clickCancel(); });
        f.wizard.clickNext();
        QCOMPARE(f.c.ui.texts().last(), HtmlExportRun::cancelQuestion());
        QCOMPARE(f.ending(), QStringLiteral("Cancelled!"));
        QVERIFY(!f.wizard.cancelRequested());
    }
};

QTEST_MAIN(HtmlWizardTest)
#include "HtmlWizardTest.moc"
