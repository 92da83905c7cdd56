// A ScannerService for tests: the sources and the outcome are set by the test; a scan ends when the
// test calls deliver() or fail(), so a test can look at the dialog while the scan runs.
#pragma once

#include "images/ScannerService.h"

namespace shelfwise::test {

class FakeScanner : public ScannerService {
public:
    QStringList names;
    Identity identity;
    bool identified = false;
    int started = -1;
    int cancels = 0;
    bool running = false;

    QStringList sources() override { return names; }
    void identify(const Identity& id) override
    {
        identity = id;
        identified = true;
    }
    void startScan(int source) override
    {
        started = source;
        running = true;
    }
    void cancel() override
    {
        ++cancels;
        if (running)
            fail(QStringLiteral("cancelled"));
    }
    bool scanning() const override { return running; }

    void deliver(const QImage& image)
    {
        running = false;
        emit rowsScanned(0, image);
        emit finished(image);
    }
    void fail(const QString& reason)
    {
        running = false;
        emit failed(reason);
    }
};

} // namespace shelfwise::test
