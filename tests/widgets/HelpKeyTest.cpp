// F1 anywhere in a window opens that window's help page, and only that window's.
#include "widgets/HelpKey.h"
#include "widgets/QuickFieldDialog.h"

#include "support/ScriptedUi.h"

#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace shelfwise;

class HelpKeyTest : public QObject {
    Q_OBJECT

private slots:
    void f1OpensTheWindowsOwnPage()
    {
        test::ScriptedUi ui;
        QDialog outer;
        installHelpKey(&outer, ui, QStringLiteral("Outer"));
        auto* edit = new QLineEdit(&outer);
        (new QVBoxLayout(&outer))->addWidget(edit);
        outer.show();
        QVERIFY(QTest::qWaitForWindowActive(&outer));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        QCOMPARE(ui.helpTopics, QStringList{QStringLiteral("Outer")});

        // A dialog with its own page, opened over the first, answers for itself.
        QuickFieldDialog inner(21, {QStringLiteral("Action")}, ui, &outer);
        inner.show();
        inner.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &inner);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == &inner);
        QTest::keyClick(focus, Qt::Key_F1);
        QCOMPARE(ui.helpTopics, (QStringList{QStringLiteral("Outer"), QStringLiteral("General_DataFields")}));
    }
};

QTEST_MAIN(HelpKeyTest)
#include "HelpKeyTest.moc"
