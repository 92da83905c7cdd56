/*
 * Ties a ScannerService to a small window. showEvent lists the sources once, Scan starts a scan
 * and holds the busy state, and the service's finished or failed signal ends it through endScan(),
 * which stores the image and closes with accept. m_scanning guards each step so that busy is ended
 * exactly once, whether by endScan, reject or the destructor.
 */
#include "images/ScanDialog.h"

#include "images/ScannerService.h"
#include "program/UiServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shelfwise {

ScanDialog::ScanDialog(ScannerService& scanner, UiServices& ui, QWidget* parent)
    : QDialog(parent), m_scanner(scanner), m_ui(ui)
{
    setObjectName(QStringLiteral("frmScanImage"));
    setWindowTitle(QStringLiteral("Scan Image..."));
    auto* label = new QLabel(QStringLiteral("&Select your scanner"));
    m_sources = new QComboBox;
    m_sources->setObjectName(QStringLiteral("cbSources"));
    m_sources->setMinimumWidth(280);
    label->setBuddy(m_sources);
    m_progress = new QLabel;
    m_scan = new QPushButton(QStringLiteral("Scan"));
    m_scan->setDefault(true);
    m_scan->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_scan);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_sources);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_scan, &QPushButton::clicked, this, &ScanDialog::startScan);
    connect(m_cancel, &QPushButton::clicked, this, &ScanDialog::reject);
    connect(&m_scanner, &ScannerService::rowsScanned, this, [this](int firstRow, const QImage& rows) {
        // Progress is the end of the latest band; for example, first row 64 with 64 rows shows 128
        // lines.
        m_rows = firstRow + rows.height();
        m_progress->setText(QStringLiteral("%1 lines").arg(m_rows));
    });
    connect(&m_scanner, &ScannerService::finished, this,
            [this](const QImage& image) { endScan(true, image, QString()); });
    connect(&m_scanner, &ScannerService::failed, this,
            [this](const QString& reason) { endScan(false, {}, reason); });
}

ScanDialog::~ScanDialog()
{
    if (m_scanning) {
        m_scanner.cancel();
        m_ui.endBusy();
    }
}

void ScanDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Listing waits for the first show, so creating the dialog does not query the devices.
    if (!m_listed)
        listSources();
}

void ScanDialog::listSources()
{
    m_listed = true;
    {
        // The inner scope limits the busy state to the sources() call, ending it before the empty
        // check may return.
        BusyGuard busy(m_ui);
        m_sources->addItems(m_scanner.sources());
    }
    // With no sources Scan stays disabled, so the button cannot start a scan.
    if (m_sources->count() == 0)
        return;
    m_sources->setCurrentIndex(0);
    m_scanner.identify(ScannerService::Identity());
    m_scan->setEnabled(true);
}

void ScanDialog::startScan()
{
    if (m_scanning || m_sources->currentIndex() < 0)
        return;
    m_scanning = true;
    m_ui.beginBusy();
    m_scan->setEnabled(false);
    // Cancel is disabled too; closing the window still goes through reject().
    m_cancel->setEnabled(false);
    m_rows = 0;
    m_scanner.startScan(m_sources->currentIndex());
}

void ScanDialog::endScan(bool ok, const QImage& image, const QString& reason)
{
    // Signals arriving after reject(), or from a scan this dialog did not start, are ignored.
    if (!m_scanning)
        return;
    m_scanning = false;
    m_ui.endBusy();
    m_succeeded = ok && !image.isNull();
    m_image = m_succeeded ? image : QImage();
    if (!m_succeeded && !reason.isEmpty())
        m_ui.message(MessageKind::Warning, QStringLiteral("The scan did not succeed: ") + reason);
    // Failures also close with accept; callers check succeeded().
    accept();
}

void ScanDialog::reject()
{
    // Closing the window during a scan stops it; nothing reaches the slot.
    if (m_scanning) {
        m_scanning = false;
        m_scanner.cancel();
        m_ui.endBusy();
    }
    QDialog::reject();
}

} // namespace shelfwise
