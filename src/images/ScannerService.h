// The scanner behind one interface: the sources the system offers and the scan of one picture. The
// program's implementation is SaneScanner; tests give a fake.
//
// A scan never blocks the window: startScan() returns at once, the picture arrives in bands
// (rowsScanned) and whole (finished), or the scan fails with a reason (failed). Exactly one of
// finished and failed ends every scan that started.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace shelfwise {

class ScannerService : public QObject {
    Q_OBJECT

public:
    // How the program names itself to the scanner interface.
    struct Identity {
        QString version = QStringLiteral("1.0.2a");
        QString manufacturer = QStringLiteral("Brightloom");
        QString productFamily = QStringLiteral("Ledger Series");
        QString productName = QStringLiteral("Shelfwise");
    };

    using QObject::QObject;

    // The names of the scanner sources, in the order startScan() counts them.
    virtual QStringList sources() = 0;
    // Declares the program to the scanner interface (where it has such a notion).
    virtual void identify(const Identity& identity) = 0;
    virtual void startScan(int source) = 0;
    // Stops a running scan; it then ends with failed().
    virtual void cancel() = 0;
    virtual bool scanning() const = 0;

signals:
    void rowsScanned(int firstRow, const QImage& rows);
    void finished(const QImage& image);
    void failed(const QString& reason);
};

} // namespace shelfwise
