// A small HTTP/1.1 server on 127.0.0.1 (or ::1) for tests of the HTTP clients: it records every
// request (method, path, query, headers in the order sent) and answers each one from a
// handler, closing the connection after the answer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace vantle::test {

// Works entirely through signals, so the thread that owns it must run an event loop while a client
// waits. Each connection gets its own buffer in serve(), which collects the bytes until a request
// is whole, records it, asks the handler and closes.
class LoopbackHttpPeer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;   // as sent: path and query
        QString path;
        // "/a?" gives an empty string here and "/a" gives none, so a test can tell the two apart.
        std::optional<QString> query;   // none when the target has no "?"
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;   // as many bytes as Content-Length says

        // The first header of that name wins, in any letter case, as HTTP names are compared. A
        // missing one gives an empty array, which reads as 0 for Content-Length.
        QByteArray header(const QByteArray& name) const
        {
            for (const auto& [key, value] : headers)
                if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
            return {};
        }
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool closeWithoutAnswer = false;   // as a service that drops the connection
        static Response json(QByteArray body, int status = 200) { return {status, std::move(body)}; }
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpPeer(Handler handler, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost))
        : handler_(std::move(handler))
    {
        // Port 0 lets the system pick a free port, so peers do not compete for a fixed one; port()
        // and url() tell which it was.
        server_.listen(address, 0);
        // One signal can stand for several waiting connections, hence the loop until none is left.
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
        });
    }

    // False where the address cannot be bound (a kernel without IPv6 loopback).
    bool isListening() const { return server_.isListening(); }
    QHostAddress address() const { return server_.serverAddress(); }
    quint16 port() const { return server_.serverPort(); }
    QUrl url() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(server_.serverAddress().toString());   // in brackets for IPv6
        url.setPort(server_.serverPort());
        return url;
    }
    const QList<Request>& requests() const { return requests_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

private:
    void serve(QTcpSocket* socket)
    {
        // A request may arrive in pieces over several readyRead signals. The buffer is on the heap
        // because it must outlive this call; both lambdas share it, and the disconnect frees it.
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // The blank line ends the head; until it has arrived, the bytes stay in the buffer for
            // the next signal.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            Request request = parse(buffer->left(end));
            const qsizetype length = request.header("Content-Length").toLongLong();
            // With a head of 50 bytes and Content-Length 10, the request is whole at 50 + 4 + 10 =
            // 64 bytes, the 4 being the blank line's "\r\n\r\n".
            if (buffer->size() < end + 4 + length) return;
            request.body = buffer->mid(end + 4, length);
            // Emptied before the answer, so that a later signal does not read the same request
            // again.
            buffer->clear();
            // Recorded before the handler runs, so requests() also holds those whose connection is
            // then dropped.
            requests_.append(request);
            const Response response = handler_(request);
            if (response.closeWithoutAnswer) {
                socket->disconnectFromHost();
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reason(response.status) + "\r\n";
            out += "Content-Type: " + response.contentType + "\r\n";
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n";
            out += response.body;
            socket->write(out);
            // Qt sends what is still waiting to be written before it closes the connection.
            socket->disconnectFromHost();
        });
    }

    // Takes the head without its closing blank line. Splitting at "\n" leaves a "\r" that
    // trimmed() removes, and value() gives an empty array for a missing part instead of reading
    // out of range.
    static Request parse(const QByteArray& head)
    {
        Request request;
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        // "/a%20b?x=%31" gives the path "/a b" and the query "x=%31": the path is decoded, the
        // query stays as sent.
        const qsizetype mark = request.target.indexOf('?');
        request.path = QUrl::fromPercentEncoding(mark < 0 ? request.target : request.target.left(mark));
        if (mark >= 0) request.query = QString::fromUtf8(request.target.mid(mark + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        return request;
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
        }
    }

    Handler handler_;
    QTcpServer server_;
    QList<Request> requests_;
};

} // namespace vantle::test
