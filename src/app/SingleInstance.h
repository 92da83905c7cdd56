// SingleInstance: one running Shelfwise per profile. The first start listens on a local socket named
// after the profile's folder (in the user's runtime folder, reachable by this user only); a later
// start hands its file over to it and ends, instead of opening a second window that the working
// copy's lock would turn away.
//
// The message is one UTF-8 line: "open <percent-encoded absolute path>" or "raise". The receiver answers "ok".
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace shelfwise {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `profileDir`: the folder the program keeps its files in (one instance per folder).
    explicit SingleInstance(const QString& profileDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's path for a profile folder.
    static QString socketPath(const QString& profileDir);

    // Hands `file` (empty: only bring the window forward) to a running instance; true when it took it.
    bool forward(const QString& file, int timeoutMs = 3000);
    // Starts listening; false when the socket cannot be made (the program then runs on alone). A
    // socket left behind by a crashed run is replaced.
    bool listen();

    // Longest message accepted, in bytes: a path and its command.
    static constexpr qint64 kMaxMessage = 16 * 1024;

signals:
    // Another start asked this one to open `file` (empty: only to come forward).
    void activationRequested(const QString& file);

private:
    void acceptConnection();

    QString m_path;
    QLocalServer* m_server = nullptr;
    bool m_otherAlive = false;   // forward() reached a running instance (that may not have answered)
};

} // namespace shelfwise
