/*
 * Decides at start whether this process becomes the listening instance or passes its documents and
 * URLs to one already listening. start() checks the socket's folder, then tries forward(), and
 * only when nobody listens goes on to listen(). The sending side blocks on its socket and needs no
 * event loop, whereas the listening side runs on signals: accept() takes connections and
 * readFrom() collects one framed request from each, answers it and emits requestReceived.
 */
#include "app/shell/SingleInstance.h"

#include "app/shell/InstanceRequest.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace vantle {

namespace {
// These limits apply to each wait, not to the whole exchange.
constexpr int kConnectTimeoutMs = 2000;
constexpr int kAnswerTimeoutMs = 10000;
// A client that sends nothing useful is dropped after this long.
constexpr int kIdleClientMs = 10000;
constexpr char kAcknowledge = 'k';

// Whether only this user can put a file into `folder`: another user who could would be
// able to listen in the instance's place and receive the documents and URLs it is handed.
bool isPrivateFolder(const QString& folder)
{
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test. Only write bits matter for the mode: 0700 and 0755 pass, 0770 and 0777 do not.
    struct stat info {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
} // namespace

QString SingleInstance::defaultSocketPath()
{
    // The first non-empty folder wins. For user id 1000 with no runtime folder and /tmp as the
    // temporary folder, the path is /tmp/vantle-kestrune-1000/vantle-kestrune.socket. The result
    // of mkdir goes unchecked because the folder may exist from an earlier start.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        // The temporary folder is everybody's: the socket goes into a folder of this user's
        // own there, which start() refuses unless it is private.
        runtime = QDir(QDir::tempPath()).filePath(QStringLiteral("vantle-kestrune-%1").arg(::getuid()));
        ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    }
    return QDir(runtime).filePath(QStringLiteral("vantle-kestrune.socket"));
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), socketPath_(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    // server_ is null unless listen() succeeded, so an instance that only forwarded leaves the
    // running one's socket file alone.
    if (server_) server_->close();   // removes the socket file
}

SingleInstance::Role SingleInstance::start(const QStringList& documentPaths, const QStringList& urlTexts, QString* error)
{
    const QString folder = QFileInfo(socketPath_).absolutePath();
    if (!isPrivateFolder(folder)) {
        if (error)
            *error = QStringLiteral("Cannot keep to one instance: the folder %1 is not this user's own, so another user "
                                    "could pose as the running instance")
                         .arg(folder);
        return Role::failed;
    }
    // Two starts racing for the socket: the loser of the listen forwards after all.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Connecting comes first because a socket file alone does not show whether its owner still
        // lives.
        switch (forward(documentPaths, urlTexts, error)) {
        case Forward::delivered: return Role::forwarded;
        case Forward::failed: return Role::failed;
        case Forward::nobodyListening: break;
        }
        if (listen(error)) return Role::primary;
    }
    return Role::failed;
}

SingleInstance::Forward SingleInstance::forward(const QStringList& documentPaths, const QStringList& urlTexts,
                                                QString* error)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        const auto failure = socket.error();
        // No socket file, or a file nobody listens on, means the place is free. Other errors, such
        // as a timeout, may come from a busy instance, so they count as failures and never lead on
        // to listen(), which could remove its socket.
        if (failure == QLocalSocket::ServerNotFoundError || failure == QLocalSocket::ConnectionRefusedError)
            return Forward::nobodyListening;
        if (error) *error = QStringLiteral("Could not reach the running instance: ") + socket.errorString();
        return Forward::failed;
    }
    socket.write(InstanceRequest{documentPaths, urlTexts}.frame());
    if (!socket.waitForBytesWritten(kAnswerTimeoutMs)) {
        if (error) *error = QStringLiteral("Could not send to the running instance: ") + socket.errorString();
        return Forward::failed;
    }
    // The byte may already be buffered, so the count is tested before waiting for more.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAnswerTimeoutMs)) {
            if (error) *error = QStringLiteral("The running instance did not answer: ") + socket.errorString();
            return Forward::failed;
        }
    }
    // Stays 0, which is no acknowledgement, should the read yield nothing.
    char answer = 0;
    socket.getChar(&answer);
    if (answer != kAcknowledge) {
        if (error) *error = QStringLiteral("The running instance refused the request");
        return Forward::failed;
    }
    return Forward::delivered;
}

bool SingleInstance::listen(QString* error)
{
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool listening = server->listen(socketPath_);
    // Nobody answered on the path (checked just before), so a file there is left over
    // from an instance that died.
    if (!listening && server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(socketPath_);
        listening = server->listen(socketPath_);
    }
    if (!listening) {
        if (error) *error = QStringLiteral("Could not listen on ") + socketPath_ + QStringLiteral(": ") + server->errorString();
        return false;
    }
    // Until here the unique_ptr deletes the server on a failed return; from now on its QObject
    // parent, this object, owns it.
    server_ = server.release();
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept()
{
    // One newConnection signal can stand for several waiting clients, so the queue is drained.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The socket is the timer's context, so the callback is dropped if the socket is deleted
        // first.
        QTimer::singleShot(kIdleClientMs, socket, [socket] { socket->abort(); });
        // Bytes that arrived before readyRead was connected would raise no signal here, so they
        // are looked for at once.
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    // Runs again from the start whenever data arrives. The header is only peeked at until the
    // whole body is here: with 120 of 300 body bytes received, it returns with nothing consumed.
    if (socket->bytesAvailable() < InstanceRequest::headerSize) return;
    const quint32 length = InstanceRequest::bodyLength(socket->peek(InstanceRequest::headerSize));
    // Tested before waiting for the body, so an excessive announced length is not buffered up to.
    if (length > quint32(InstanceRequest::maximumSize)) {
        logLine(QStringLiteral("SingleInstance: dropped an oversized request"));
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(InstanceRequest::headerSize + length)) return;
    socket->skip(InstanceRequest::headerSize);
    const auto request = InstanceRequest::decode(socket->read(length));
    if (!request) {
        logLine(QStringLiteral("SingleInstance: dropped a malformed request"));
        socket->abort();
        return;
    }
    // Answering before the signal keeps the sender from waiting on the receivers' work; the byte
    // means the request was decoded, not that its documents were opened. disconnectFromServer()
    // still lets pending bytes go out.
    socket->putChar(kAcknowledge);
    socket->flush();
    socket->disconnectFromServer();
    emit requestReceived(request->documentPaths, request->urlTexts);
}

} // namespace vantle
