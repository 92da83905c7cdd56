// PrintDialog: chooses a report and its options and previews it. Three openers use it: the main
// window (the collection reports), the loan manager (the loan list) and the purchase manager (the
// purchase lists); each sets the mode, and the dialog shows the options page of its mode only.
//
// "&Preview" collects the records (ReportBuilder), lays them out for a PDF page (ReportPages) and
// shows them in the preview window; long work shows a cancellable progress dialog after 500 ms. The
// dialog stays open, so several reports can be previewed in turn. Nothing of the dialog is kept
// between openings.
#pragma once

#include "reports/ReportRequest.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shelfwise {

class CollectionData;
class PrintPreviewWindow;
class UiServices;

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Collection, Loans, Purchases };
    // Shows the preview window; the default runs it modally. Tests replace it.
    using PreviewRunner = std::function<void(PrintPreviewWindow& window)>;

    PrintDialog(Mode mode, CollectionData& collection, UiServices& ui, QWidget* parent = nullptr);

    // The opener's caption and default title of each mode ("Print DVD listing", "My DVD Collection").
    static QString caption(Mode mode);
    static QString defaultTitle(Mode mode);

    void setUiIni(const QString& path) { m_uiIni = path; }
    void setCollectionPath(const QString& path) { m_path = path; }
    // Purchase lists: whether the tree shows locked folders (then their items are listed).
    void setShowLocked(bool shown) { m_showLocked = shown; }
    void setPreviewRunner(PreviewRunner runner) { m_runner = std::move(runner); }

    // The request the controls describe now.
    ReportRequest request() const;
    // Builds the report and shows it; false when it was cancelled or failed (with its message).
    bool preview();

    QComboBox* reportType() const { return m_reportType; }
    QComboBox* purchaseType() const { return m_purchaseType; }
    QRadioButton* includeButton(ReportInclude include) const;
    QCheckBox* headerBox() const { return m_header; }
    QCheckBox* footerBox() const { return m_footer; }
    QLineEdit* titleEdit() const { return m_title; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* previewButton() const { return m_preview; }
    QTabWidget* pages() const { return m_pages; }

private:
    QWidget* collectionPage();
    QWidget* purchasePage();
    QWidget* headerFooter();

    Mode m_mode;
    CollectionData& m_data;
    UiServices& m_ui;
    QString m_uiIni;
    QString m_path;
    bool m_showLocked = false;
    PreviewRunner m_runner;

    QTabWidget* m_pages = nullptr;
    QComboBox* m_reportType = nullptr;
    QRadioButton* m_collection = nullptr;
    QRadioButton* m_wishlist = nullptr;
    QRadioButton* m_both = nullptr;
    QComboBox* m_purchaseType = nullptr;
    QCheckBox* m_header = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLineEdit* m_title = nullptr;
    QCheckBox* m_footer = nullptr;
    QPushButton* m_preview = nullptr;
};

} // namespace shelfwise
