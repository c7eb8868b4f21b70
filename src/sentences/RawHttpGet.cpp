/*
 * Sends one HTTP/1.1 GET over a plain or TLS socket and reads the answer by hand. start() checks
 * the address, builds the request text with the target cut byte for byte from the given address,
 * and connects the socket. The request is written only once the connection, or the TLS handshake,
 * is up. Each arrival of data is appended to m_data and handed to tryComplete(), which waits for
 * the whole header and then for the body, framed by chunks, by Content-Length or by the close of
 * the connection. m_done makes fail() and a completed answer emit finished() at most once, and
 * lets abort() end the request with no emit at all.
 */
#include "RawHttpGet.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace vezi {

RawHttpGet::RawHttpGet(QObject *parent)
    : QObject(parent)
{
}

RawHttpGet::~RawHttpGet() = default;

void RawHttpGet::start(const QByteArray &url)
{
    const QUrl parsed = QUrl::fromEncoded(url, QUrl::StrictMode);
    const bool tls = parsed.scheme() == QLatin1String("https");
    // Only absolute http or https addresses with a host are accepted; anything else ends at once
    // with an error and opens no socket.
    if (!parsed.isValid() || parsed.host().isEmpty() || (!tls && parsed.scheme() != QLatin1String("http"))) {
        fail(QStringLiteral("服务地址无效：%1").arg(QString::fromLatin1(url)));
        return;
    }
    if (tls && !QSslSocket::supportsSsl()) {
        fail(QStringLiteral("此系统不支持 HTTPS 连接。"));
        return;
    }
    // The request target is the address from the path on, exactly as built.
    const qsizetype authority = url.indexOf("//") + 2;
    const qsizetype slash = url.indexOf('/', authority);
    const qsizetype question = url.indexOf('?', authority);
    qsizetype from = slash;
    if (from < 0 || (question >= 0 && question < from))
        from = question;
    QByteArray target = from < 0 ? QByteArray("/") : url.mid(from);
    if (target.startsWith('?'))
        target.prepend('/');
    const int port = parsed.port(tls ? 443 : 80);
    QByteArray host = parsed.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal host must be bracketed in the Host header.
    if (host.contains(':'))
        host = '[' + host + ']';
    // The Host header carries the port only when the address named one, even if it equals the
    // scheme's default.
    if (parsed.port() != -1)
        host += ':' + QByteArray::number(port);
    // With "Connection: close" the server ends the connection after its answer, which is what ends
    // a body that has no length.
    m_request = "GET " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nAccept: application/xml, text/xml, */*\r\nConnection: close\r\n\r\n";

    auto *socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this] {
        m_data += m_socket->readAll();
        tryComplete(false);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { tryComplete(true); });
    // A remote close is left to the disconnected handler, which judges whether the answer is
    // complete.
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            return; // the answer ends with the connection
        fail(m_socket->errorString());
    });
    if (tls) {
        auto *ssl = static_cast<QSslSocket *>(socket);
        connect(ssl, &QSslSocket::encrypted, this, [this] { m_socket->write(m_request); });
        ssl->connectToHostEncrypted(parsed.host(), quint16(port));
    } else {
        connect(socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_request); });
        socket->connectToHost(parsed.host(), quint16(port));
    }
}

void RawHttpGet::abort()
{
    // Setting m_done first makes the errors that the abort triggers call fail() for nothing, so no
    // finished() follows.
    m_done = true;
    if (m_socket)
        m_socket->abort();
}

void RawHttpGet::fail(const QString &error)
{
    if (m_done)
        return;
    m_done = true;
    if (m_socket)
        m_socket->abort();
    // Status 0 with an empty reason and an empty body marks the error case.
    emit finished(0, {}, {}, error);
}

// Parses what has arrived; at the end of the connection an incomplete
// answer is an error.
void RawHttpGet::tryComplete(bool closed)
{
    if (m_done)
        return;
    // Bytes that arrived with the close are taken in before the answer is judged.
    if (closed && m_socket)
        m_data += m_socket->readAll();
    const qsizetype headerEnd = m_data.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (closed)
            fail(QStringLiteral("服务器在应答前关闭了连接。"));
        return;
    }
    // The header lines are split on '\n' only; trimmed() later drops each '\r'.
    const QList<QByteArray> lines = m_data.left(headerEnd).split('\n');
    const QList<QByteArray> statusParts = lines.first().trimmed().split(' ');
    bool ok = false;
    // For "HTTP/1.1 404 Not Found", status is 404 and the reason is "Not Found".
    const int status = statusParts.value(1).toInt(&ok);
    if (!statusParts.first().startsWith("HTTP/") || !ok) {
        fail(QStringLiteral("服务器的应答不是 HTTP。"));
        return;
    }
    const QByteArray reason = lines.first().trimmed().split(' ').mid(2).join(' ');
    qint64 length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // A later Content-Length overrides an earlier one; a value that cannot be read gives 0.
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            chunked = true;
    }
    const QByteArray rest = m_data.mid(headerEnd + 4);
    QByteArray body;
    // Chunked framing is checked before Content-Length, so it wins when both are given.
    if (chunked) {
        qsizetype pos = 0;
        for (;;) {
            // For "5\r\nhello\r\n0\r\n\r\n": eol is 1, size is 5, at least 10 bytes are needed,
            // the body takes "hello" and pos becomes 10; at the next line the size is 0 and the
            // answer is complete.
            const qsizetype eol = rest.indexOf("\r\n", pos);
            if (eol < 0)
                break;
            bool sizeOk = false;
            // A chunk size is hexadecimal, and any extension after ';' is ignored.
            const qint64 size = rest.mid(pos, eol - pos).split(';').first().trimmed().toLongLong(&sizeOk, 16);
            if (!sizeOk || size < 0) {
                fail(QStringLiteral("服务器的应答格式错误。"));
                return;
            }
            // The zero chunk ends the body without waiting for trailers or for the close.
            if (size == 0) {
                m_done = true;
                emit finished(status, reason, body, {});
                return;
            }
            // A chunk with its closing CRLF not fully here yet waits for more data; the loop
            // starts again from the top on each arrival.
            if (rest.size() < eol + 2 + size + 2)
                break;
            body += rest.mid(eol + 2, size);
            pos = eol + 2 + size + 2;
        }
        if (closed)
            fail(QStringLiteral("服务器的应答不完整。"));
        return;
    }
    if (length >= 0) {
        if (rest.size() < length) {
            if (closed)
                fail(QStringLiteral("服务器的应答不完整。"));
            return;
        }
        // Bytes past Content-Length are dropped.
        body = rest.left(length);
    } else if (!closed) {
        return; // the body ends with the connection
    } else {
        body = rest;
    }
    // m_done is set before the emit, so handlers that trigger socket signals cannot complete the
    // answer a second time.
    m_done = true;
    if (m_socket)
        m_socket->disconnectFromHost();
    emit finished(status, reason, body, {});
}

} // namespace vezi
