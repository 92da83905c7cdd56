/*
 * Connects ScannerService to SANE: sources() fills m_devices in list order, startScan() passes one
 * device name to scan() on a QtConcurrent worker, and scan() reads frame after frame into a
 * ScanAssembler, emitting rowsScanned per band and then exactly one of finished or failed.
 * cancel(), called on the window's thread, and scan() share m_handle under m_handleLock and share
 * the atomic flags. The destructor cancels and waits before it calls sane_exit.
 */
#include "images/SaneScanner.h"

#include "images/ScanAssembler.h"

#include <QtConcurrent/QtConcurrentRun>

#include <sane/sane.h>

#include <vector>

namespace shelfwise {

namespace {

// Rows are sent back in bands of about this many lines.
constexpr int kBandLines = 64;

QString statusText(SANE_Status status) { return QString::fromLocal8Bit(sane_strstatus(status)); }

ScanAssembler::Frame frameOf(const SANE_Parameters& p)
{
    ScanAssembler::Frame f;
    switch (p.format) {
    case SANE_FRAME_GRAY: f.format = ScanAssembler::Frame::Format::Gray; break;
    case SANE_FRAME_RGB: f.format = ScanAssembler::Frame::Format::Rgb; break;
    case SANE_FRAME_RED: f.format = ScanAssembler::Frame::Format::Red; break;
    case SANE_FRAME_GREEN: f.format = ScanAssembler::Frame::Format::Green; break;
    case SANE_FRAME_BLUE: f.format = ScanAssembler::Frame::Format::Blue; break;
    }
    f.lastFrame = p.last_frame != 0;
    f.bytesPerLine = p.bytes_per_line;
    f.pixelsPerLine = p.pixels_per_line;
    f.lines = p.lines;
    f.depth = p.depth;
    return f;
}

} // namespace

SaneScanner::SaneScanner(QObject* parent) : ScannerService(parent)
{
    SANE_Int version = 0;
    // When init fails, sources() returns nothing and the destructor skips sane_exit.
    m_initialised = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

SaneScanner::~SaneScanner()
{
    // Cancel first, then wait, so scan() never outlives this object.
    cancel();
    m_future.waitForFinished();
    if (m_initialised)
        sane_exit();
}

QStringList SaneScanner::sources()
{
    QStringList names;
    // Rebuilt on each call so its indices match the names returned.
    m_devices.clear();
    const SANE_Device** list = nullptr;
    if (!m_initialised || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return names;
    for (int i = 0; list[i]; ++i) {
        const SANE_Device* d = list[i];
        m_devices << QString::fromLocal8Bit(d->name);
        QString shown = QString::fromLocal8Bit(d->vendor) + QLatin1Char(' ') + QString::fromLocal8Bit(d->model);
        names << shown.trimmed() + QStringLiteral(" (") + QString::fromLocal8Bit(d->name) + QLatin1Char(')');
    }
    return names;
}

void SaneScanner::startScan(int source)
{
    // A second scan while one runs, or an index outside the last list, fails at once on the
    // calling thread.
    if (m_running.load() || source < 0 || source >= m_devices.size()) {
        emit failed(QStringLiteral("The scanner is not available."));
        return;
    }
    m_running = true;
    m_cancelled = false;
    // The name is captured by value so the worker never reads m_devices.
    const QByteArray device = m_devices.at(source).toLocal8Bit();
    m_future = QtConcurrent::run([this, device] { scan(device); });
}

void SaneScanner::cancel()
{
    // The flag stops the frame loop even before a handle is open; the lock keeps sane_cancel from
    // meeting the handle's close.
    m_cancelled = true;
    const QMutexLocker lock(&m_handleLock);
    if (m_handle)
        sane_cancel(static_cast<SANE_Handle>(m_handle));
}

// On the worker thread. Signals cross to the window's thread queued.
void SaneScanner::scan(const QByteArray& device)
{
    SANE_Handle handle = nullptr;
    QString error;
    ScanAssembler assembler;
    SANE_Status status = sane_open(device.constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        error = statusText(status);
    } else {
        {
            const QMutexLocker lock(&m_handleLock);
            m_handle = handle;
        }
        std::vector<SANE_Byte> buffer(64 * 1024);
        bool last = false;
        // One pass per frame: three-pass scanners send red, green and blue as separate frames
        // until one reports last_frame.
        while (error.isEmpty() && !last && !m_cancelled.load()) {
            status = sane_start(handle);
            SANE_Parameters p{};
            if (status == SANE_STATUS_GOOD)
                status = sane_get_parameters(handle, &p);
            if (status != SANE_STATUS_GOOD) {
                error = statusText(status);
                break;
            }
            if (!assembler.begin(frameOf(p))) {
                error = QStringLiteral("The scanner delivers a picture the program cannot take.");
                break;
            }
            last = p.last_frame != 0;
            int sent = 0;
            for (;;) {
                SANE_Int length = 0;
                status = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
                if (status == SANE_STATUS_EOF)
                    break;
                if (status != SANE_STATUS_GOOD) {
                    error = statusText(status);
                    break;
                }
                if (!assembler.add(buffer.data(), static_cast<std::size_t>(length))) {
                    error = QStringLiteral("The scanner delivers more picture than it announced.");
                    break;
                }
                // A band goes out once at least 64 new lines are complete; for example, with sent
                // at 0 and 70 lines done, rows 0 to 69 are copied and sent becomes 70.
                if (assembler.linesDone() - sent >= kBandLines) {
                    const QImage band = assembler.image().copy(0, sent, p.pixels_per_line, assembler.linesDone() - sent);
                    emit rowsScanned(sent, band);
                    sent = assembler.linesDone();
                }
            }
        }
        {
            const QMutexLocker lock(&m_handleLock);
            m_handle = nullptr;
        }
        sane_cancel(handle);
        sane_close(handle);
    }
    const QImage image = assembler.image();
    // m_running drops before the last signal so its slot may start another scan.
    m_running = false;
    // Cancellation takes precedence over the error it caused; a scan with no error and no image
    // still fails.
    if (m_cancelled.load())
        emit failed(QStringLiteral("The scan was cancelled."));
    else if (!error.isEmpty() || image.isNull())
        emit failed(error.isEmpty() ? QStringLiteral("The scanner delivered no picture.") : error);
    else
        emit finished(image);
}

} // namespace shelfwise
