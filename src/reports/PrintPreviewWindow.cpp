/*
 * A resizable dialog holds a PreviewCanvas in a scroll area, with a toolbar of zoom buttons, page
 * moves, print, PDF export and close. The constructor builds the canvas, toolbar and scroll area;
 * loadSettings then sets size, place and zoom from the ini file, and showPage(0) fills the page
 * label. done() writes the settings back however the dialog closes. Printing and PDF writing go
 * through ReportPages with a cancellable progress dialog, and the pages are held by reference, so
 * they must outlive the window.
 */
#include "reports/PrintPreviewWindow.h"

#include "program/UiServices.h"
#include "reports/PreviewCanvas.h"
#include "reports/PreviewSettings.h"
#include "reports/ReportPages.h"
#include "reports/ReportProgress.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace shelfwise {

PrintPreviewWindow::PrintPreviewWindow(const ReportPages& pages, UiServices& ui, QString uiIni, QWidget* parent)
    : QDialog(parent), m_pages(pages), m_ui(ui), m_uiIni(std::move(uiIni))
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    m_canvas = new PreviewCanvas(pages);
    m_scroll = new QScrollArea;
    // The scroll area does not size the canvas; loadSettings and setZoom resize it to its size
    // hint.
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout must exist before this call, because addToolbar adds the bar to it; adding the
    // bar before the scroll area puts it on top.
    addToolbar();
    layout->addWidget(m_scroll, 1);
    loadSettings();
    showPage(0);
}

void PrintPreviewWindow::addToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QVBoxLayout*>(this->layout())->addWidget(bar);
    m_zooms = new QActionGroup(this);
    // At most one zoom button is checked, and none may be, which is how a stored zoom of 0, or one
    // with no button, is shown.
    m_zooms->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int zoom : PreviewSettings::kZooms) {
        QAction* a = bar->addAction(QStringLiteral("%1%").arg(zoom));
        a->setCheckable(true);
        a->setData(zoom);
        m_zooms->addAction(a);
        connect(a, &QAction::triggered, this, [this, a, zoom] {
            // Under the optional exclusion, a click on the checked button unchecks it; checking it
            // again keeps a zoom selected.
            a->setChecked(true);
            m_canvas->setZoom(zoom);
        });
        // m_actions lets action() find any toolbar action by its text.
        m_actions << a;
    }
    bar->addSeparator();
    const auto move = [&](const QString& text, const QString& hint, QKeySequence key, void (PrintPreviewWindow::*slot)()) {
        QAction* a = bar->addAction(text, this, slot);
        a->setToolTip(hint);
        a->setShortcut(key);
        m_actions << a;
    };
    move(QStringLiteral("First"), QStringLiteral("First page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
         &PrintPreviewWindow::firstPage);
    move(QStringLiteral("Previous"), QStringLiteral("Previous page"), QKeySequence(Qt::Key_PageUp),
         &PrintPreviewWindow::previousPage);
    move(QStringLiteral("Next"), QStringLiteral("Next page"), QKeySequence(Qt::Key_PageDown),
         &PrintPreviewWindow::nextPage);
    move(QStringLiteral("Last"), QStringLiteral("Last page"), QKeySequence(Qt::CTRL | Qt::Key_End),
         &PrintPreviewWindow::lastPage);
    m_pageLabel = new QLabel;
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    m_actions << bar->addAction(QStringLiteral("Print"), this, &PrintPreviewWindow::print);
    m_actions << bar->addAction(QStringLiteral("Save as PDF..."), this, &PrintPreviewWindow::saveAsPdf);
    bar->addSeparator();
    m_actions << bar->addAction(QStringLiteral("Close"), this, &QDialog::reject);
}

QAction* PrintPreviewWindow::zoomAction(int percent) const
{
    // Returns nullptr when no button has this value, for example a stored 0 or 150.
    for (QAction* a : m_zooms->actions())
        if (a->data().toInt() == percent)
            return a;
    return nullptr;
}

QAction* PrintPreviewWindow::action(const QString& text) const
{
    for (QAction* a : m_actions)
        if (a->text() == text)
            return a;
    return nullptr;
}

void PrintPreviewWindow::loadSettings()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the defaults are worked out for 1024×768.
    const QSize area = screen ? screen->geometry().size() : QSize(1024, 768);
    const PreviewSettings s = PreviewSettings::load(m_uiIni, area);
    // At least 300×200, whatever was stored.
    resize(std::max(s.geometry.width(), 300), std::max(s.geometry.height(), 200));
    move(s.geometry.topLeft());
    if (QAction* a = zoomAction(s.zoom))
        a->setChecked(true);
    // A stored 0 checks no button and previews at 100 %; a stored 150 also checks no button and
    // previews at 150 %.
    m_canvas->setZoom(PreviewSettings::shownZoom(s.zoom));
    // The canvas is resized here too, because setZoom returns early when the zoom is already 100,
    // the canvas's starting value.
    m_canvas->resize(m_canvas->sizeHint());
}

void PrintPreviewWindow::done(int result)
{
    PreviewSettings s;
    s.geometry = QRect(x(), y(), width(), height());
    QAction* checked = m_zooms->checkedAction();
    // The saved zoom is the checked button's value, or 0 when none is checked, not the zoom the
    // canvas shows: a 150 % read from the file is saved as 0.
    s.zoom = checked ? checked->data().toInt() : 0;
    s.save(m_uiIni);
    QDialog::done(result);
}

void PrintPreviewWindow::showPage(int index)
{
    m_canvas->setPage(index);
    // The label uses the page the canvas kept after clamping, so Next on the last page leaves the
    // label unchanged.
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_canvas->page() + 1).arg(m_pages.pageCount()));
    m_scroll->ensureVisible(0, 0);
}

void PrintPreviewWindow::firstPage() { showPage(0); }
// Out-of-range indexes are clamped by PreviewCanvas::setPage.
void PrintPreviewWindow::previousPage() { showPage(m_canvas->page() - 1); }
void PrintPreviewWindow::nextPage() { showPage(m_canvas->page() + 1); }
void PrintPreviewWindow::lastPage() { showPage(m_pages.pageCount() - 1); }

void PrintPreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer takes the report's page layout and its title as the document name.
    printer.setPageLayout(m_pages.pageLayout());
    printer.setDocName(m_pages.data().request.title);
    // A chooser, when set, replaces the print dialog; it gets the printer and the page count and
    // returns whether to print.
    const bool go = m_chooser ? m_chooser(printer, m_pages.pageCount()) : [&] {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, m_pages.pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!go)
        return;
    ReportProgress progress(this, QStringLiteral("Print"));
    // An error shows only when printing failed without being cancelled.
    if (!m_pages.print(printer, progress.phase(QStringLiteral("Printing..."))) && !progress.cancelled())
        m_ui.message(MessageKind::Error, QStringLiteral("The report could not be printed."));
}

void PrintPreviewWindow::saveAsPdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<QString> chosen =
        m_ui.saveFileName(QStringLiteral("Save as PDF"), folder, QStringLiteral("PDF files (*.pdf)|*.pdf"));
    if (!chosen)
        return;
    QString path = *chosen;
    // A name with no suffix gets .pdf, so report becomes report.pdf; report.txt keeps its suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    const BusyGuard busy(m_ui);
    ReportProgress progress(this, QStringLiteral("Save as PDF"));
    QString error;
    // A cancelled write removes the unfinished file and says nothing.
    if (!m_pages.writePdf(path, &error, progress.phase(QStringLiteral("Writing the pages..."))) && !progress.cancelled())
        m_ui.message(MessageKind::Error, error);
}

} // namespace shelfwise
