/*
 * Drives the password dialog and the unlock service against a scripted UI that records message
 * texts and help topics instead of showing them. The first test checks that accept compares the
 * entry exactly and keeps the dialog open after a wrong entry. The second fires the label links
 * directly, once with a hint and once without. The third feeds queued answers to the unlock
 * service until one matches or the prompt is cancelled.
 */
#include "platform/PasswordDialog.h"
#include "support/ScriptedUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace shelfwise;

class PasswordDialogTest : public QObject {
    Q_OBJECT

private slots:
    void okComparesExactlyAndStaysOpenOnAMismatch()
    {
        test::ScriptedUi ui;
        UiServices::PasswordRequest request;
        request.expected = QStringLiteral("Secret");
        PasswordDialog dialog(request, ui);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Unlock Folder"));
        dialog.show();
        // "secret" differs from the expected "Secret" only in case, so accept must treat it as a
        // mismatch and report it.
        dialog.passwordField()->setText(QStringLiteral("secret"));
        dialog.accept();
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("Incorrect password, please try again.")});
        QVERIFY(dialog.isVisible());
        // The rejected entry is cleared, so the next try starts from an empty field.
        QVERIFY(dialog.passwordField()->text().isEmpty());
        dialog.passwordField()->setText(QStringLiteral("Secret"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void linksShowTheHintAndTheHelpTopic_data()
    {
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hint") << QStringLiteral("the cat") << QStringLiteral("Hint : the cat");
        QTest::newRow("no hint") << QString()
                                 << QStringLiteral("Sorry, you have not entered a hint in the Password dialog.");
    }

    void linksShowTheHintAndTheHelpTopic()
    {
        QFETCH(QString, hint);
        QFETCH(QString, shown);
        test::ScriptedUi ui;
        // The third value acts as the expected password and the fourth as the hint; the unlock
        // test below relies on the same positions.
        UiServices::PasswordRequest request{QStringLiteral("Unlock File"),
                                            QStringLiteral("Please enter your password to open this file."),
                                            QStringLiteral("x"), hint};
        PasswordDialog dialog(request, ui);
        // The links are found by the labels' visible text, so these substrings must stay in the
        // label texts for the test to reach them.
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("Forgotten")))
                emit label->linkActivated(QStringLiteral("hint"));
            if (label->text().contains(QStringLiteral("Need help?")))
                emit label->linkActivated(QStringLiteral("help"));
        }
        QCOMPARE(ui.texts(), QStringList{shown});
        // Both rows expect the same single help topic, so the help link does not depend on the
        // hint.
        QCOMPARE(ui.helpTopics, QStringList{QStringLiteral("Security")});
    }

    void servicesAskUntilRightOrCancelled()
    {
        test::ScriptedUi ui;
        // Two wrong answers come before "pw", and each wrong one produces a message, hence the
        // count of two.
        ui.passwordAnswers << QStringLiteral("a") << QStringLiteral("b") << QStringLiteral("pw");
        QVERIFY(ui.unlock({QStringLiteral("Unlock File"), QString(), QStringLiteral("pw"), QString()}));
        QCOMPARE(ui.messages.size(), 2);
        // std::nullopt acts as a cancelled prompt, so unlock returns false after one wrong try.
        ui.passwordAnswers << QStringLiteral("a") << std::nullopt;
        QVERIFY(!ui.unlock({QStringLiteral("Unlock File"), QString(), QStringLiteral("pw"), QString()}));
    }
};

QTEST_MAIN(PasswordDialogTest)
#include "PasswordDialogTest.moc"
