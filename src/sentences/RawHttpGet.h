#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;

namespace vezi {

// One HTTP/1.1 GET whose request target goes out exactly as given (no
// normalisation of its percent-encoding), over TCP or TLS.  Ends in exactly
// one finished(): the HTTP status, reason and body, or an error text (status
// 0).  abort() ends it silently.  No redirects, no time limit of its own.
class RawHttpGet : public QObject
{
    Q_OBJECT
public:
    explicit RawHttpGet(QObject *parent = nullptr);
    ~RawHttpGet() override;

    void start(const QByteArray &url); // "http://host[:port]/path?query" or https
    void abort();

signals:
    void finished(int status, const QByteArray &reason, const QByteArray &body, const QString &error);

private:
    void tryComplete(bool closed);
    void fail(const QString &error);

    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_data;
    bool m_done = false;
};

} // namespace vezi
