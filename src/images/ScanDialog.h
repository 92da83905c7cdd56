// The scanner dialog ("Scan Image..."): a list of the scanner sources, "Scan" and "Cancel". Showing
// it lists the sources, selects the first and declares the program to the scanner interface. "Scan"
// starts the scan and disables both buttons; the window keeps painting while the rows come in and
// closes with OK when the scan has ended, successfully or not (succeeded() tells).
#pragma once

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QPushButton;

namespace shelfwise {

class ScannerService;
class UiServices;

class ScanDialog : public QDialog {
    Q_OBJECT

public:
    ScanDialog(ScannerService& scanner, UiServices& ui, QWidget* parent = nullptr);
    ~ScanDialog() override;

    bool succeeded() const { return m_succeeded; }
    QImage image() const { return m_image; }
    // Rows received so far during a scan.
    int rowsReceived() const { return m_rows; }

    QComboBox* sourceList() const { return m_sources; }
    QPushButton* scanButton() const { return m_scan; }
    QPushButton* cancelButton() const { return m_cancel; }

    void startScan();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void listSources();
    void endScan(bool ok, const QImage& image, const QString& reason);

    ScannerService& m_scanner;
    UiServices& m_ui;
    QComboBox* m_sources = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_progress = nullptr;
    bool m_listed = false;
    bool m_scanning = false;
    bool m_succeeded = false;
    int m_rows = 0;
    QImage m_image;
};

} // namespace shelfwise
