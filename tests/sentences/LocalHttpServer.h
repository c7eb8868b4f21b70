#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vezi::test {

// A one-answer-per-connection HTTP server on the loopback address: records
// each request (line and body) and answers with the canned response of its
// path (routes), else with `response`, after delayMs when set, or never when
// the answer is empty.
class LocalHttpServer : public QObject
{
public:
    QByteArray response;
    QHash<QByteArray, QByteArray> routes; // path ("/languages") -> answer
    int delayMs = 0;
    QList<QByteArray> requestLines;
    QList<QByteArray> bodies;

    LocalHttpServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    static QByteArray http(const QByteArray &status, const QByteArray &type, const QByteArray &body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray json(const QByteArray &status, const QByteArray &body)
    {
        return http(status, "application/json", body);
    }

    // What a LibreTranslate server answers: its languages (codes) and a translation.
    void speakLibreTranslate(const QStringList &codes, const QString &translation)
    {
        QByteArray list = "[";
        for (const QString &code : codes) {
            if (list.size() > 1)
                list += ',';
            list += "{\"code\":\"" + code.toUtf8() + "\",\"name\":\"" + code.toUtf8() + "\",\"targets\":[]}";
        }
        list += ']';
        routes["/languages"] = json("200 OK", list);
        routes["/translate"] = json("200 OK", QJsonDocument(QJsonObject{{QStringLiteral("translatedText"), translation}})
                                                  .toJson(QJsonDocument::Compact));
    }

    // The paths asked for, in order ("GET /languages", "POST /translate").
    QStringList asked() const
    {
        QStringList out;
        for (const QByteArray &line : requestLines) {
            const QList<QByteArray> parts = line.split(' ');
            out << QString::fromLatin1(parts.value(0) + ' ' + parts.value(1));
        }
        return out;
    }
    // The JSON body of the last request to a path.
    QJsonObject lastJson(const QByteArray &path) const
    {
        for (qsizetype i = requestLines.size() - 1; i >= 0; --i) {
            if (requestLines.at(i).split(' ').value(1) == path)
                return QJsonDocument::fromJson(bodies.at(i)).object();
        }
        return {};
    }

private:
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &data = buffer[socket];
        data += socket->readAll();
        const qsizetype headerEnd = data.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : data.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (data.size() < headerEnd + 4 + length)
            return;
        const QByteArray requestLine = data.left(data.indexOf("\r\n"));
        requestLines << requestLine;
        bodies << data.mid(headerEnd + 4, length);
        buffer.remove(socket);
        const QByteArray answer = routes.value(requestLine.split(' ').value(1), response);
        if (answer.isEmpty())
            return; // a server that never answers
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
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> buffer;
};

} // namespace vezi::test
