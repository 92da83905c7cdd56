// ScannerService over SANE. The device list is read on the calling thread; a scan -- opening the
// device, reading its frames with sane_read, closing it -- runs on a worker thread (QtConcurrent)
// and sends its rows back by signal. Destroying the object cancels a running scan and waits for it.
//
// SANE has no counterpart to a scanner's own settings dialog or to an application identity: a scan
// uses the device's current options, and identify() only keeps the identity.
#pragma once

#include "images/ScannerService.h"

#include <QFuture>
#include <QMutex>
#include <QStringList>

#include <atomic>

namespace shelfwise {

class SaneScanner : public ScannerService {
    Q_OBJECT

public:
    explicit SaneScanner(QObject* parent = nullptr);
    ~SaneScanner() override;

    QStringList sources() override;
    void identify(const Identity& identity) override { m_identity = identity; }
    void startScan(int source) override;
    void cancel() override;
    bool scanning() const override { return m_running.load(); }

private:
    void scan(const QByteArray& device);

    bool m_initialised = false;
    Identity m_identity;
    QStringList m_devices;
    QFuture<void> m_future;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancelled{false};
    QMutex m_handleLock; // sane_cancel from the window's thread never meets sane_close
    void* m_handle = nullptr;
};

} // namespace shelfwise
