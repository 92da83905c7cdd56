// PrintPreviewWindow: "Print Preview" -- a laid-out report one page at a time, with the zoom
// buttons (25 %, 50 %, 75 %, 100 %), page moves, Print, "Save as PDF..." and Close. Its size, place
// and zoom are kept in `ui.ini` (PreviewSettings): the zoom button of the stored value is checked
// (none for another value, which is still the zoom shown) and closing stores the checked button's
// value, or 0 when none is checked.
#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QPrinter;
class QScrollArea;

namespace shelfwise {

class PreviewCanvas;
class ReportPages;
class UiServices;

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the print dialog for a printer; true to print. The default runs QPrintDialog; tests
    // replace it.
    using PrinterChooser = std::function<bool(QPrinter& printer, int pageCount)>;

    PrintPreviewWindow(const ReportPages& pages, UiServices& ui, QString uiIni, QWidget* parent = nullptr);

    void setPrinterChooser(PrinterChooser chooser) { m_chooser = std::move(chooser); }

    PreviewCanvas& canvas() const { return *m_canvas; }
    // The zoom button of `percent` (25, 50, 75, 100), or null.
    QAction* zoomAction(int percent) const;
    QAction* action(const QString& text) const;

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void print();
    void saveAsPdf();

    void done(int result) override;

private:
    void addToolbar();
    void loadSettings();
    void showPage(int index);

    const ReportPages& m_pages;
    UiServices& m_ui;
    QString m_uiIni;
    PrinterChooser m_chooser;
    PreviewCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QActionGroup* m_zooms = nullptr;
    QLabel* m_pageLabel = nullptr;
    QList<QAction*> m_actions;
};

} // namespace shelfwise
