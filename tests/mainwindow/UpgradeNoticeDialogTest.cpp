/*
 * Tests the dialog shown before an older collection file is upgraded: its notice text and prompt,
 * its two buttons with OK as the default, that the wrapped notice is tall enough for its lines,
 * and what the static ask() returns. The answer rows queue a zero-delay timer before calling
 * ask(). The timer then fires inside ask's modal event loop, finds the dialog as the active modal
 * widget, and answers it by key or by click.
 */
#include "mainwindow/UpgradeNoticeDialog.h"
#include "widgets/MarkupLabel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace shelfwise;

class UpgradeNoticeDialogTest : public QObject {
    Q_OBJECT

private:
    // Returns nullptr when the dialog has no QDialogButtonBox or the box has no button of that
    // kind.
    static QPushButton* button(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        return box ? box->button(which) : nullptr;
    }

private slots:
    void showsTheNoticeAndThePrompt()
    {
        UpgradeNoticeDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The notice is found by its object name; plainText() gives its text with the markup taken
        // out, so the phrase checks below match across tags.
        auto* notice = dialog.findChild<MarkupLabel*>(QStringLiteral("notice"));
        QVERIFY(notice);
        const QString text = notice->plainText();
        for (const char* part : {"Shelfwise version 1.0.2", "older version", "upgraded", "automatic",
                                 "size of the file", "1.0.2 or higher", "backup"})
            QVERIFY2(text.contains(QLatin1String(part)), part);
        // Any '<' left in the plain text would mean a tag was shown as text instead of being read
        // as markup.
        QVERIFY2(!text.contains(QLatin1Char('<')), "every tag is markup");

        auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("prompt"));
        QVERIFY(prompt);
        QCOMPARE(prompt->text(), QStringLiteral("Click the OK button to continue with the upgrade, or Cancel to exit"));

        auto* box = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(box);
        QCOMPARE(box->buttons().size(), 2);
        // OK must be the default so that Return accepts the dialog, which the "Enter takes the
        // default OK" row of answers relies on.
        QVERIFY(button(dialog, QDialogButtonBox::Ok)->isDefault());
        QVERIFY(!button(dialog, QDialogButtonBox::Cancel)->isDefault());

        // A screenshot is saved only when SHELFWISE_SCREENSHOTS names a directory; otherwise the
        // check is skipped.
        if (const QByteArray dir = qgetenv("SHELFWISE_SCREENSHOTS"); !dir.isEmpty())
            dialog.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/upgrade-notice.png"));

        // The wrapped notice gets the height its lines need: nothing is cut off.
        QVERIFY2(notice->height() >= notice->heightForWidth(notice->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(notice->height()).arg(notice->heightForWidth(notice->width()))));
        // Guards against a narrow layout: a thin label could pass the height check only by
        // wrapping into many lines.
        QVERIFY(notice->width() > 300);

    }

    void answers_data()
    {
        // The action column is a code: 0 presses Return, 1 presses Escape, 2 clicks OK, and any
        // other value clicks Cancel.
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("Enter takes the default OK") << 0 << true;
        QTest::newRow("Escape") << 1 << false;
        QTest::newRow("OK clicked") << 2 << true;
        QTest::newRow("Cancel clicked") << 3 << false;
    }

    // ask() shows the notice modally and reports the choice.
    void answers()
    {
        QFETCH(int, action);
        QFETCH(bool, upgrade);
        bool acted = false;
        // A zero delay defers the lambda until an event loop runs, which is the modal loop inside
        // ask(). If no modal dialog is found, acted stays false and the check after ask() fails.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<UpgradeNoticeDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            acted = true;
            switch (action) {
            case 0: QTest::keyClick(dialog, Qt::Key_Return); break;
            case 1: QTest::keyClick(dialog, Qt::Key_Escape); break;
            case 2: button(*dialog, QDialogButtonBox::Ok)->click(); break;
            default: button(*dialog, QDialogButtonBox::Cancel)->click(); break;
            }
        });
        QCOMPARE(UpgradeNoticeDialog::ask(nullptr), upgrade);
        QVERIFY(acted);
    }
};

QTEST_MAIN(UpgradeNoticeDialogTest)
#include "UpgradeNoticeDialogTest.moc"
