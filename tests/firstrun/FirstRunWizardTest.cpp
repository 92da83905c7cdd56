// The welcome wizard's own behaviour: what it offers, what greys out, and the Ready page's summary.
#include "FirstRunWizard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using shelfwise::firstrun::FirstRunWizard;

class FirstRunWizardTest : public QObject {
    Q_OBJECT

private:
    // Returns the first checkbox whose text contains textPart, or null. The text keeps its '&'
    // mnemonic marker, so callers must include it, as in "f&olders".
    static QCheckBox* box(const FirstRunWizard& w, const QString& textPart)
    {
        for (QCheckBox* b : w.findChildren<QCheckBox*>()) {
            if (b->text().contains(textPart))
                return b;
        }
        return nullptr;
    }

private slots:
    void offersItsFolderAndShowsAgainByDefault()
    {
        QTemporaryDir profile;
        // Passing a profile folder makes the proposed file "My DVDs.swl" inside it, and showing at
        // start is on by default.
        FirstRunWizard w(nullptr, profile.path());
        QCheckBox* dontShow = box(w, QStringLiteral("Do not show"));
        QVERIFY(dontShow && !dontShow->isChecked());
        QVERIFY(w.answers().showAtStart);
        QCOMPARE(w.answers().fileName, QDir(profile.path()).filePath(QStringLiteral("My DVDs.swl")));
    }

    void passwordFieldsAndLabelsGreyOutTogether()
    {
        FirstRunWizard w;
        w.show();
        QCheckBox* security = box(w, QStringLiteral("Protect this collection"));
        QVERIFY(security);
        // page(2) must be the page holding the buddied password labels.
        QWidget* page = w.page(2);
        QList<QLabel*> labels;
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (l->buddy())
                labels << l;
        }
        // Exactly three buddied labels. Each label and its field start disabled and are enabled
        // together by the checkbox.
        QCOMPARE(labels.size(), 3);
        for (QLabel* l : labels)
            QVERIFY(!l->isEnabled() && !l->buddy()->isEnabled());
        security->setChecked(true);
        for (QLabel* l : labels)
            QVERIFY(l->isEnabled() && l->buddy()->isEnabled());

        // Every mnemonic of the page is used once.
        QSet<QChar> keys;
        QStringList texts;
        for (QLabel* l : labels)
            texts << l->text();
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            texts << b->text();
        // Only the character after the first '&' of each text counts. It is lower-cased so that,
        // for example, O and o clash.
        for (const QString& t : texts) {
            const qsizetype amp = t.indexOf(QLatin1Char('&'));
            if (amp < 0)
                continue;
            const QChar key = t.at(amp + 1).toLower();
            QVERIFY2(!keys.contains(key), qPrintable(QStringLiteral("Alt+%1 twice").arg(key)));
            keys.insert(key);
        }
    }

    void readyPageSummarisesTheChoices()
    {
        QTemporaryDir profile;
        FirstRunWizard w(nullptr, profile.path());
        QCheckBox* security = box(w, QStringLiteral("Protect this collection"));
        security->setChecked(true);
        box(w, QStringLiteral("f&olders"))->setChecked(true);
        const QString summary = w.summary();
        // The summary shows the profile path with the platform's native separators.
        QVERIFY2(summary.contains(QDir::toNativeSeparators(profile.path())), qPrintable(summary));
        QVERIFY(summary.contains(QStringLiteral("A password, asked for: locked folders.")));
        QVERIFY(summary.contains(QStringLiteral("Loaded automatically")));
        // Unticking protection switches the summary back to "No password."
        security->setChecked(false);
        QVERIFY(w.summary().contains(QStringLiteral("No password.")));
    }
};

QTEST_MAIN(FirstRunWizardTest)
#include "FirstRunWizardTest.moc"
