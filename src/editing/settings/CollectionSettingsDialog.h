// CollectionSettingsDialog: the open collection's own settings -- password protection, image
// storage, the currency list and the user-defined fields -- on four pages. It works on its controls
// until OK; OK runs SettingsChecks (a failure shows its message, its page and focuses its field),
// writes the form (SettingsWriter) and, when the image storage changes, converts every image
// (ImageStorageConversion) behind a progress panel whose Cancel stops the conversion.
#pragma once

#include "editing/settings/CurrencyList.h"
#include "editing/settings/SettingsChecks.h"
#include "editing/settings/SettingsWriter.h"
#include "images/ImageStore.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace shelfwise {

class CollectionData;
class UiServices;

class CollectionSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // Runs the currency dialog; true when it closed with OK. The default shows it modally.
    using DialogRunner = std::function<bool(QDialog& dialog)>;

    CollectionSettingsDialog(CollectionData& collection, UiServices& ui, const ImageStore& images, PendingImageFiles pending,
                             QWidget* parent = nullptr);

    void setDialogRunner(DialogRunner runner) { m_runner = std::move(runner); }

    void showPage(SettingsPage page);
    SettingsPage currentPage() const;
    // The form as the controls hold it.
    SettingsForm form() const;
    // What OK wrote (valid after the dialog was accepted).
    const SettingsWriter::Outcome& outcome() const { return m_outcome; }

    void addCurrency();
    void editCurrency();
    void deleteCurrency();

    void accept() override;
    void reject() override;

    static QString cancelledText();

private:
    QWidget* buildSecurityPage();
    QWidget* buildImagesPage();
    QWidget* buildCurrenciesPage();
    QWidget* buildCustomPage();
    QWidget* buildProgressPanel();
    void load(const SettingsForm& form);
    void fillCurrencies();
    void currencyClicked(int row, int column);
    void enableSecurity();
    void enableCustom();
    bool runDialog(QDialog& dialog);
    void convertImages(int mode);

    CollectionData& m_data;
    UiServices& m_ui;
    const ImageStore& m_images;
    PendingImageFiles m_pending;
    DialogRunner m_runner;
    SettingsWriter::Outcome m_outcome;
    CurrencyList m_currencies;
    bool m_converting = false;
    bool m_cancelRequested = false;

    QListWidget* m_pages = nullptr;
    QStackedWidget* m_notebook = nullptr;
    QStackedWidget* m_body = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

    QCheckBox* m_protection = nullptr;
    QLineEdit* m_password1 = nullptr;
    QLineEdit* m_password2 = nullptr;
    QLineEdit* m_hint = nullptr;
    QCheckBox* m_protectFolders = nullptr;
    QCheckBox* m_protectFile = nullptr;
    std::vector<QWidget*> m_securityControls;

    QRadioButton* m_imageDirect = nullptr;
    QRadioButton* m_imageExternal = nullptr;

    QCheckBox* m_multiple = nullptr;
    QTableWidget* m_currencyGrid = nullptr;
    QPushButton* m_currencyAdd = nullptr;
    QPushButton* m_currencyEdit = nullptr;
    QPushButton* m_currencyDelete = nullptr;

    QCheckBox* m_custom = nullptr;
    QLineEdit* m_generalTab = nullptr;
    std::array<QLineEdit*, 5> m_generalFields{};
    QLineEdit* m_discTab = nullptr;
    std::array<QLineEdit*, 5> m_discFields{};
    std::vector<QWidget*> m_customControls;

    QProgressBar* m_progress = nullptr;
};

} // namespace shelfwise
