// The welcome wizard: asks for a new collection's file, its password options, automatic loading and
// title re-ordering, and writes the answers to the result file.
#pragma once

#include <QWizard>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace shelfwise::firstrun {

struct WizardAnswers {
    QString fileName;
    bool security = false;
    QString password;
    QString hint;
    bool protectFolders = false;
    bool protectFile = false;
    bool autoLoad = false;
    QString rename = QStringLiteral("NO"); // "YES", "ASK" or "NO"
    bool showAtStart = true;
};

class FirstRunWizard : public QWizard {
    Q_OBJECT

public:
    // `folder`: where the new file is offered (empty: the user's documents folder).
    explicit FirstRunWizard(QWidget* parent = nullptr, const QString& folder = {});

    // The Ready page's account of the choices made.
    QString summary() const;

    WizardAnswers answers() const;

    // Writes section FRUN of the result file with mode 0600. False when it cannot be written.
    static bool writeResultFile(const QString& path, const WizardAnswers& answers);

private:
    QWizardPage* welcomePage();
    QWizardPage* filePage(const QString& folder);
    QWizardPage* securityPage();
    QWizardPage* optionsPage();
    QWizardPage* finishPage();

    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_security = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
    QLineEdit* m_hint = nullptr;
    QCheckBox* m_protectFolders = nullptr;
    QCheckBox* m_protectFile = nullptr;
    QCheckBox* m_autoLoad = nullptr;
    QComboBox* m_rename = nullptr;
    QCheckBox* m_dontShowAgain = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace shelfwise::firstrun
