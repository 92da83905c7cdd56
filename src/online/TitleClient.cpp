/*
 * Talks to the title service one request at a time. searchUrl and titleUrl build addresses under
 * the base that baseUrl normalizes. start sends a GET or POST with fixed headers and limits on
 * time, redirects and body size. onFinished turns the reply into a Reply whose Failure replyOf
 * chooses from flags set by the timer, cancel, the size check and the proxy handler, then emits
 * finished. failureText maps failures to user texts.
 */
#include "TitleClient.h"

#include "program/ProgramSettings.h"

#include <QAuthenticator>
#include <QNetworkProxy>

namespace shelfwise {

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("Shelfwise/1.0.2a");
const QByteArray kAccept = QByteArrayLiteral("text/html, */*");
constexpr int kMaxRedirects = 5;

// The base address's encoded form followed by an already encoded path and query.
QUrl joined(const QUrl& base, const QByteArray& pathAndQuery)
{
    return QUrl::fromEncoded(base.toEncoded() + pathAndQuery, QUrl::StrictMode);
}

} // namespace

ServiceOptions ServiceOptions::fromProgram(const ProgramSettings& s)
{
    ServiceOptions o;
    o.base = baseUrl(s.serviceUrl);
    o.useProxy = s.useProxy;
    o.proxyServer = s.proxyServer;
    o.proxyPort = s.proxyPort;
    o.proxyAuthenticate = s.proxyAuthenticate;
    o.proxyUsername = s.proxyUsername;
    o.proxyPassword = s.proxyPassword;
    return o;
}

QUrl ServiceOptions::baseUrl(const QString& text)
{
    // fromUserInput adds a scheme to input like "host/svc"; invalid or hostless text falls back to
    // the program's default address.
    QUrl url = QUrl::fromUserInput(text.trimmed());
    if (!url.isValid() || url.host().isEmpty())
        url = QUrl(ProgramSettings::defaultServiceUrl());
    url.setQuery(QString());
    url.setFragment(QString());
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

TitleClient::TitleClient(ServiceOptions options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    if (m_options.useProxy) {
        QNetworkProxy proxy(QNetworkProxy::HttpProxy, m_options.proxyServer,
                            static_cast<quint16>(m_options.proxyPort));
        m_manager.setProxy(proxy);
    } else {
        m_manager.setProxy(QNetworkProxy::NoProxy);
    }
    // The credentials of the options are offered once a request; a proxy that asks again has refused
    // them, and the request fails instead of asking in a loop.
    connect(&m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy&, QAuthenticator* authenticator) {
                // The flag makes replyOf report ProxyRefused; leaving the authenticator empty lets
                // the request fail.
                if (!m_options.proxyAuthenticate || m_credentialsOffered) {
                    m_proxyRefused = true;
                    return;
                }
                m_credentialsOffered = true;
                authenticator->setUser(m_options.proxyUsername);
                authenticator->setPassword(m_options.proxyPassword);
            });
    // One shot per request: on expiry the running reply is aborted and marked as timed out.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (QNetworkReply* reply = m_reply.data()) {
            m_timedOut = true;
            reply->abort();
        }
    });
}

TitleClient::~TitleClient()
{
    // Disconnecting first keeps the abort's finished signal from reaching onFinished and emitting
    // from a client that is being destroyed.
    if (QNetworkReply* reply = m_reply.data()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

QUrl TitleClient::searchUrl(const QUrl& base, const QString& text, SearchBy by)
{
    const QByteArray path = by == SearchBy::Title ? QByteArrayLiteral("online/keyword.php?keyword=")
                                                  : QByteArrayLiteral("online/partial_upc.php?BARCODE=");
    return joined(base, path + FormEncoding::encode(text.trimmed()));
}

QUrl TitleClient::titleUrl(const QUrl& base, const QString& titleId)
{
    return joined(base, QByteArrayLiteral("online/single.php?title_id=") + FormEncoding::encode(titleId));
}

bool TitleClient::search(const QString& text, SearchBy by)
{
    return start(QNetworkRequest(searchUrl(m_options.base, text, by)), nullptr);
}

bool TitleClient::fetchTitle(const QString& titleId)
{
    return start(QNetworkRequest(titleUrl(m_options.base, titleId)), nullptr);
}

bool TitleClient::post(const QString& path, const FormFieldList& fields)
{
    // The path is used as already encoded bytes; only the form fields are encoded.
    QNetworkRequest request(joined(m_options.base, path.toUtf8()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = FormEncoding::encodeForm(fields);
    return start(request, &body);
}

bool TitleClient::start(QNetworkRequest request, const QByteArray* body)
{
    // While a reply is outstanding nothing is sent and false is returned.
    if (m_reply)
        return false;
    request.setRawHeader("User-Agent", kUserAgent);
    request.setRawHeader("Accept", kAccept);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    m_cancelled = false;
    m_timedOut = false;
    m_tooLarge = false;
    m_credentialsOffered = false;
    m_proxyRefused = false;
    QNetworkReply* reply = body ? m_manager.post(request, *body) : m_manager.get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &TitleClient::onFinished);
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        QNetworkReply* running = m_reply.data();
        // Going past kMaxBody aborts the reply, which then finishes as TooLarge.
        if (received > kMaxBody && running) {
            m_tooLarge = true;
            running->abort();
        }
    });
    m_timer.start(m_options.timeoutMs);
    return true;
}

void TitleClient::cancel()
{
    QNetworkReply* reply = m_reply.data();
    if (!reply)
        return;
    // Set before abort so that the finished reply is classified as Cancelled, unless a timeout or
    // size flag is also set.
    m_cancelled = true;
    reply->abort();
}

TitleClient::Reply TitleClient::replyOf(QNetworkReply& reply) const
{
    Reply r;
    r.httpStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.networkError = reply.error();
    // The client's own flags come first, because abort() leaves OperationCanceledError, which
    // would otherwise count as Socket; HTTP 4xx and 5xx are checked before the generic network
    // error that Qt also sets for them.
    if (m_tooLarge)
        r.failure = Failure::TooLarge;
    else if (m_timedOut)
        r.failure = Failure::Timeout;
    else if (m_cancelled)
        r.failure = Failure::Cancelled;
    else if (m_proxyRefused || reply.error() == QNetworkReply::ProxyAuthenticationRequiredError)
        r.failure = Failure::ProxyRefused;
    else if (reply.error() == QNetworkReply::HostNotFoundError)
        r.failure = Failure::HostNotFound;
    else if (reply.error() == QNetworkReply::RemoteHostClosedError)
        r.failure = Failure::Closed;
    else if (r.httpStatus >= 400)
        r.failure = Failure::Http;
    else if (reply.error() != QNetworkReply::NoError)
        r.failure = Failure::Socket;
    if (r.failure == Failure::None)
        r.body = reply.readAll();
    return r;
}

void TitleClient::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_timer.stop();
    const Reply result = replyOf(*reply);
    // Cleared before emitting so that a slot receiving finished can start the next request at
    // once.
    m_reply = nullptr;
    reply->deleteLater();
    emit finished(result);
}

QString TitleClient::cannotConnectText()
{
    return QStringLiteral("Shelfwise cannot connect to the Brightloom server.\r\n\r\nThis may be caused by the server "
                          "being offline, problems with your internet connection\r\nor incorrect firewall settings. "
                          "For more information, see the Shelfwise FAQ.");
}

QString TitleClient::errorCodeText(int code)
{
    return QStringLiteral("An error has occurred.\r\n\r\nTry the search again, or try modifying your search terms & "
                          "verifying your Internet connection.\r\nIf this error continues, report this problem on the "
                          "Brightloom support forums, quoting Error Code:")
           + QString::number(code) + u'.';
}

std::optional<QString> TitleClient::failureText(const Reply& reply)
{
    // Http, Closed, Cancelled and None give no text here; the other failures quote a Qt error
    // number as the code, so a timeout quotes TimeoutError's value.
    switch (reply.failure) {
    case Failure::HostNotFound:
        return cannotConnectText();
    case Failure::Socket:
        return errorCodeText(reply.networkError);
    case Failure::ProxyRefused:
        return errorCodeText(QNetworkReply::ProxyAuthenticationRequiredError);
    case Failure::Timeout:
        return errorCodeText(QNetworkReply::TimeoutError);
    case Failure::TooLarge:
        return errorCodeText(QNetworkReply::UnknownContentError);
    case Failure::None:
    case Failure::Http:
    case Failure::Closed:
    case Failure::Cancelled:
        break;
    }
    return std::nullopt;
}

} // namespace shelfwise
