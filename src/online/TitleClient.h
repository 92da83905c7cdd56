// TitleClient: one request at a time to the title service, asynchronously, over a
// QNetworkAccessManager of its own (one per window), never through a nested event loop.
//
// States: Idle -> Running -> Idle. A request started while one runs is refused (false). The result
// arrives as finished(Reply) once per request, from the event loop, whatever ends it:
//   - the answer (HTTP status < 400, the body complete);
//   - an HTTP status >= 400 (Failure::Http), a connection closed by the server (Failure::Closed);
//   - no answer within the timeout (60 s for the whole transfer; Failure::Timeout) or cancel()
//     (Failure::Cancelled), both through QNetworkReply::abort();
//   - a host that cannot be resolved (Failure::HostNotFound), another socket error (Failure::Socket);
//   - a proxy that refuses the credentials of the program options (Failure::ProxyRefused): they are
//     offered once, never retried in a loop;
//   - a redirect from https to http (Failure::Socket with Qt's InsecureRedirectError);
//   - a body past kMaxBody (Failure::TooLarge).
// Requests carry the user agent "Shelfwise/1.0.2a" and accept "text/html, */*"; redirects are
// followed (at most 5) and cookies kept in the manager's jar for the life of the client. The proxy of
// the program options is set on this client's manager only, never application-wide.
#pragma once

#include "online/FormEncoding.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <optional>

namespace shelfwise {

class ProgramSettings;

struct ServiceOptions {
    QUrl base{QStringLiteral("http://localhost:8642/")};   // ends with "/"
    bool useProxy = false;
    QString proxyServer;
    int proxyPort = 80;
    bool proxyAuthenticate = false;
    QString proxyUsername;
    QString proxyPassword;
    int timeoutMs = 60000;

    static ServiceOptions fromProgram(const ProgramSettings& settings);
    // A base address as typed ("host:8642", "http://host/db") made absolute, ending in "/".
    static QUrl baseUrl(const QString& text);
};

class TitleClient : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 8 * 1024 * 1024;

    enum class State { Idle, Running };
    enum class Failure { None, HostNotFound, Socket, Http, Closed, Timeout, Cancelled, ProxyRefused, TooLarge };
    struct Reply {
        Failure failure = Failure::None;
        int httpStatus = 0;
        int networkError = 0;   // QNetworkReply::NetworkError
        QByteArray body;
        bool ok() const { return failure == Failure::None; }
    };
    enum class SearchBy { Title, Barcode };

    explicit TitleClient(ServiceOptions options, QObject* parent = nullptr);
    ~TitleClient() override;

    State state() const { return m_reply ? State::Running : State::Idle; }
    const ServiceOptions& options() const { return m_options; }
    QNetworkAccessManager& manager() { return m_manager; }

    bool search(const QString& text, SearchBy by);
    bool fetchTitle(const QString& titleId);
    bool post(const QString& path, const FormFieldList& fields);
    // Aborts the running request; finished() then reports Failure::Cancelled.
    void cancel();

    // The addresses, for tests and the command line.
    static QUrl searchUrl(const QUrl& base, const QString& text, SearchBy by);
    static QUrl titleUrl(const QUrl& base, const QString& titleId);

    // The message a failure shows, nothing for those that show none (HTTP status, closed connection,
    // cancelled).
    static std::optional<QString> failureText(const Reply& reply);
    static QString cannotConnectText();
    static QString errorCodeText(int code);

signals:
    void finished(const shelfwise::TitleClient::Reply& reply);

private:
    bool start(QNetworkRequest request, const QByteArray* body);
    void onFinished();
    Reply replyOf(QNetworkReply& reply) const;

    ServiceOptions m_options;
    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    bool m_cancelled = false;
    bool m_timedOut = false;
    bool m_tooLarge = false;
    bool m_credentialsOffered = false;
    bool m_proxyRefused = false;
};

} // namespace shelfwise
