// The collapsible captioned panel: caption text, collapsing to the caption bar and back through its
// button, the change reported once per change, and the double-click on the caption bar.
#include "widgets/CollapsiblePanel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace shelfwise;

class CollapsiblePanelTest : public QObject {
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void collapsesToItsCaptionBar();
    void doubleClickOnCaptionIsReported();
    void replacingTheContentDeletesTheOld();
};

void CollapsiblePanelTest::caption_data()
{
    // caption returns the text as given, while the label shows a doubled "&&" as a single "&".
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Images" << "Images";
    QTest::newRow("doubled ampersand") << "Cast && Crew" << "Cast & Crew";
    QTest::newRow("markup stays text") << "<b>Disc</b>" << "<b>Disc</b>";
}

void CollapsiblePanelTest::caption()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    CollapsiblePanel panel(caption);
    QCOMPARE(panel.caption(), caption);
    QCOMPARE(panel.shownCaption(), shown);
    QCOMPARE(panel.captionBar()->findChild<QLabel*>()->text(), shown);
    // Plain-text format is what keeps "<b>Disc</b>" shown literally instead of rendered bold.
    QCOMPARE(panel.captionBar()->findChild<QLabel*>()->textFormat(), Qt::PlainText);
}

void CollapsiblePanelTest::collapsesToItsCaptionBar()
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* panel = new CollapsiblePanel(QStringLiteral("Details"), &host);
    auto* content = new QWidget;
    content->setFixedHeight(120);
    panel->setContent(content);
    layout->addWidget(panel);
    // The stretch takes the spare height of the 400-pixel host, so the panel's height comes from
    // its caption bar and content rather than from the window.
    layout->addStretch(1);
    host.resize(300, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Expanded height is the caption bar plus the 120-pixel fixed content.
    QCOMPARE(panel->height(), CollapsiblePanel::kCaptionHeight + 120);

    QSignalSpy changed(panel, &CollapsiblePanel::collapsedChanged);
    QTest::mouseClick(panel->collapseButton(), Qt::LeftButton);
    QVERIFY(panel->isCollapsed());
    QVERIFY(!content->isVisible());
    // Applies the pending layout now, so the collapsed height can be read without running the
    // event loop.
    layout->activate();
    QCOMPARE(panel->height(), CollapsiblePanel::kCaptionHeight);
    panel->setCollapsed(true); // no change, no report
    QTest::mouseClick(panel->collapseButton(), Qt::LeftButton);
    QVERIFY(!panel->isCollapsed());
    QVERIFY(content->isVisible());
    // Exactly two reports, the collapse and the expand; the redundant setCollapsed(true) in
    // between must add none.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(changed.at(1).at(0).toBool(), false);

    // Content set while collapsed stays hidden until expanded.
    panel->setCollapsed(true);
    auto* other = new QWidget;
    panel->setContent(other);
    QVERIFY(!other->isVisible());
}

void CollapsiblePanelTest::doubleClickOnCaptionIsReported()
{
    CollapsiblePanel panel(QStringLiteral("Images"));
    panel.resize(200, 100);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QSignalSpy spy(&panel, &CollapsiblePanel::captionDoubleClicked);
    // A double-click at (5, 5) inside the caption bar is reported once and must not toggle the
    // collapsed state.
    QTest::mouseDClick(panel.captionBar(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.size(), 1);
    QVERIFY(!panel.isCollapsed());
}

void CollapsiblePanelTest::replacingTheContentDeletesTheOld()
{
    CollapsiblePanel panel;
    QPointer<QWidget> first = new QWidget;
    panel.setContent(first);
    panel.setContent(new QWidget);
    // The QPointer turns null only if the first content was deleted when the second replaced it.
    QVERIFY(first.isNull());
}

QTEST_MAIN(CollapsiblePanelTest)
#include "CollapsiblePanelTest.moc"
