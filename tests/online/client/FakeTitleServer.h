// FakeTitleServer: an HTTP server on 127.0.0.1 inside the test process. It records the raw bytes of
// every request and answers each from a script: a whole response, a response cut off mid-body, or
// silence. Responses are given as raw bytes, so a test says exactly what the client receives.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>

namespace shelfwise::test {

class FakeTitleServer : public QObject {
public:
    enum class Behaviour { Answer, CloseMidBody, Silent };
    struct Step {
        QByteArray response;
        Behaviour behaviour = Behaviour::Answer;
        // When set, makes the response from the request.
        std::function<QByteArray(const QByteArray& request)> respond;
    };

    FakeTitleServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    while (const qsizetype length = completeRequest(*buffer)) {
                        const QByteArray request = buffer->left(length);
                        buffer->remove(0, length);
                        requests.append(request);
                        answer(*socket, request);
                    }
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    quint16 port() const { return m_server.serverPort(); }

    static Step say(const QByteArray& response) { return {response, Behaviour::Answer, {}}; }

    static QByteArray response(int status, const QByteArray& body, const QByteArray& extraHeaders = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/plain\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

    QQueue<Step> script;
    QList<QByteArray> requests;

private:
    // The length of the first complete request in `buffer` (headers and Content-Length body), or 0.
    static qsizetype completeRequest(const QByteArray& buffer)
    {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return 0;
        qsizetype body = 0;
        for (const QByteArray& line : buffer.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                body = line.mid(15).trimmed().toLongLong();
        }
        return buffer.size() >= end + 4 + body ? end + 4 + body : 0;
    }

    void answer(QTcpSocket& socket, const QByteArray& request)
    {
        const Step step = script.isEmpty() ? Step{response(404, "no script"), Behaviour::Answer, {}} : script.dequeue();
        const QByteArray bytes = step.respond ? step.respond(request) : step.response;
        switch (step.behaviour) {
        case Behaviour::Silent:
            return;
        case Behaviour::CloseMidBody:
            socket.write(bytes.left(bytes.size() - 10));
            socket.flush();
            socket.disconnectFromHost();
            return;
        case Behaviour::Answer:
            socket.write(bytes);
            socket.flush();
            if (bytes.contains("Connection: close"))
                socket.disconnectFromHost();
            return;
        }
    }

    QTcpServer m_server;
};

} // namespace shelfwise::test
