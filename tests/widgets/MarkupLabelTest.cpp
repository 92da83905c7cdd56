/*
 * Exercises a small markup renderer with tags such as B, FONT, A, IMG and ind. MarkupLabel lays
 * out that markup as a widget, sizing itself from text, images and indents; it reports which
 * anchor lies under a point and emits a click only for a left press and release on the same
 * anchor. Images are named "idx:N" and taken from the list handed to setImages. escapeMarkup turns
 * user text into literal text so it cannot add tags, and MarkupDelegate paints the same markup in
 * item view cells, reporting anchor clicks together with the cell's index.
 */
#include "widgets/MarkupDelegate.h"
#include "widgets/MarkupLabel.h"
#include "widgets/MarkupParser.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace shelfwise;

namespace {

QPixmap square(int side, Qt::GlobalColor color)
{
    // A solid square, so its pixels can be counted exactly in a grab.
    QPixmap p(side, side);
    p.fill(color);
    return p;
}

int countPixels(const QImage& image, QRgb rgb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    }
    return n;
}

} // namespace

class MarkupLabelTest : public QObject {
    Q_OBJECT

private slots:
    void clickOnAnchorReportsHref()
    {
        // The anchor comes first, so x = 3 lands on it, and the 200-pixel indent pushes the
        // trailing text far enough right that the right edge is plain text.
        MarkupLabel label(QStringLiteral("<FONT size=\"12\"><A href=\"open\">Open a file</A>"
                                         "<ind x=\"200\">plain text after</FONT>"));
        label.resize(label.sizeHint());
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QSignalSpy clicked(&label, &MarkupLabel::anchorClicked);
        const QPoint onAnchor(3, label.height() / 2);
        const QPoint offAnchor(label.width() - 3, label.height() / 2);
        QCOMPARE(label.anchorAt(onAnchor), QStringLiteral("open"));
        QCOMPARE(label.anchorAt(offAnchor), QString());

        QTest::mouseClick(&label, Qt::LeftButton, {}, onAnchor);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("open"));

        // A click off the anchor and a right-click on it must add no report.
        QTest::mouseClick(&label, Qt::LeftButton, {}, offAnchor);
        QTest::mouseClick(&label, Qt::RightButton, {}, onAnchor);
        // Pressed on the anchor, released outside it: no click.
        QTest::mousePress(&label, Qt::LeftButton, {}, onAnchor);
        QTest::mouseRelease(&label, Qt::LeftButton, {}, offAnchor);
        QCOMPARE(clicked.count(), 1);
    }

    void showsTextImagesAndIndents()
    {
        MarkupLabel label;
        label.setMarkup(QStringLiteral("<B>Tom &amp; Jerry</B> &lt;1&gt;"));
        // Entities are decoded in the plain text, and the B tag leaves nothing behind.
        QCOMPARE(label.plainText(), QStringLiteral("Tom & Jerry <1>"));
        const int textWidth = label.sizeHint().width();

        label.setMarkup(QStringLiteral("<IMG src=\"idx:1\"><IMG src=\"idx:7\">"));
        const int withoutImages = label.sizeHint().width();
        // idx:1 is the second image, the 40-pixel square, so both width and height must grow by at
        // least its size.
        label.setImages({square(8, Qt::red), square(40, Qt::blue)});
        QVERIFY(label.sizeHint().width() >= withoutImages + 40);
        QVERIFY(label.sizeHint().height() >= 40);

        label.setMarkup(QStringLiteral("<ind x:=\"30\">x"));
        MarkupLabel plain(QStringLiteral("x"));
        // The indent must add exactly 30 pixels to the width of the same text without it.
        QCOMPARE(label.sizeHint().width(), plain.sizeHint().width() + 30);
        QVERIFY(textWidth > 0);
    }

    void paintsColoursAndPictures()
    {
        MarkupLabel label(QStringLiteral("<B><FONT color=\"#FF0000\" size=\"28\">MMM</FONT></B>"
                                         "<IMG src=\"idx:0\">"));
        label.setImages({square(20, Qt::blue)});
        label.resize(label.sizeHint());
        const QImage shot = label.grab().toImage();
        // Bold 28-point red text yields well over 20 red pixels, and the 20-by-20 blue image at
        // least 400 blue ones.
        QVERIFY(countPixels(shot, 0xFF0000) > 20);
        QVERIFY(countPixels(shot, 0x0000FF) >= 20 * 20);

        // A disabled label ignores the FONT colours.
        label.setEnabled(false);
        // Not one red pixel may remain once the label is disabled.
        QCOMPARE(countPixels(label.grab().toImage(), 0xFF0000), 0);
    }

    void userDataCannotInjectTags()
    {
        const QString title = QStringLiteral("<A href=\"evil\">Gotcha</A> & <IMG src=\"idx:0\">");
        MarkupLabel label(QStringLiteral("<B>") + escapeMarkup(title) + QStringLiteral("</B>"));
        label.setImages({square(20, Qt::blue)});
        // Escaped, the title reads back character for character, its tags included.
        QCOMPARE(label.plainText(), title);
        label.resize(label.sizeHint());
        // Sampling every second pixel along the middle line must find no anchor, so the escaped A
        // tag became text only.
        for (int x = 0; x < label.width(); x += 2)
            QVERIFY(label.anchorAt(QPoint(x, label.height() / 2)).isEmpty());
    }

    void wordWrapFollowsWidth()
    {
        MarkupLabel label(QStringLiteral("one two three four five six seven eight nine ten"));
        label.setWordWrap(true);
        QVERIFY(label.hasHeightForWidth());
        // At 60 pixels the ten words need more lines, and so more height, than at 2000.
        QVERIFY(label.heightForWidth(60) > label.heightForWidth(2000));
    }

    void delegateRendersCellsAndReportsAnchors()
    {
        QStandardItemModel model(2, 1);
        model.setItem(0, 0, new QStandardItem(QStringLiteral("<A href=\"http://example.org/\">http://example.org/</A>")));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("<FONT color=\"clGrayText\">Total spent</FONT>")));
        QTableView view;
        view.setModel(&model);
        auto* delegate = new MarkupDelegate(&view);
        view.setItemDelegate(delegate);
        view.resize(400, 200);
        view.setColumnWidth(0, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QSignalSpy clicked(delegate, &MarkupDelegate::anchorClicked);
        const QRect linkCell = view.visualRect(model.index(0, 0));
        // Clicks 6 pixels in from the cell's left edge at mid height, where the link text begins.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, linkCell.topLeft() + QPoint(6, linkCell.height() / 2));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toString(), QStringLiteral("http://example.org/"));
        // The report carries the cell's model index as well as the href.
        QCOMPARE(clicked.at(0).at(1).value<QModelIndex>(), model.index(0, 0));

        const QRect textCell = view.visualRect(model.index(1, 0));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, textCell.topLeft() + QPoint(6, textCell.height() / 2));
        // A click on the plain FONT cell must add no report.
        QCOMPARE(clicked.count(), 1);

        // A bare option carrying only the view's font is enough for the delegate to measure the
        // link cell.
        QStyleOptionViewItem option;
        option.font = view.font();
        QVERIFY(delegate->sizeHint(option, model.index(0, 0)).width() > 50);
    }
};

QTEST_MAIN(MarkupLabelTest)
#include "MarkupLabelTest.moc"
