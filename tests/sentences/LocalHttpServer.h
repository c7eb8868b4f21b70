#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vezi::test {

// A one-answer-per-connection HTTP server on the loopback address: records
// each request line and answers with the canned response, after delayMs when
// set, or never when the response is empty.
class LocalHttpServer : public QObject
{
public:
    QByteArray response;
    int delayMs = 0;
    QList<QByteArray> requestLines;

    LocalHttpServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    buffer[socket] += socket->readAll();
                    if (!buffer[socket].contains("\r\n\r\n"))
                        return;
                    requestLines << buffer[socket].left(buffer[socket].indexOf("\r\n"));
                    buffer.remove(socket);
                    if (response.isEmpty())
                        return; // a server that never answers
                    const QByteArray answer = response;
                    auto send = [socket = QPointer<QTcpSocket>(socket), answer] {
                        if (!socket)
                            return;
                        socket->write(answer);
                        socket->disconnectFromHost();
                    };
                    if (delayMs > 0)
                        QTimer::singleShot(delayMs, socket, send);
                    else
                        send();
                });
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    static QByteArray http(const QByteArray &status, const QByteArray &type, const QByteArray &body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // The value of a query key of the last request, still encoded.
    QByteArray lastParam(const QByteArray &key) const
    {
        if (requestLines.isEmpty())
            return "<no request>";
        const QByteArray line = requestLines.last();
        const QByteArray target = line.split(' ').value(1);
        for (const QByteArray &pair : target.mid(target.indexOf('?') + 1).split('&')) {
            if (pair.startsWith(key + '='))
                return pair.mid(key.size() + 1);
        }
        return "<missing>";
    }

private:
    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffer;
};

} // namespace vezi::test
