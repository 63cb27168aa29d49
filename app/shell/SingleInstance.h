// Keeps one running instance per user. The first start listens on a local socket in the
// user's runtime directory; a later start hands its documents and URLs to that instance
// and exits. A socket left behind by an instance that died is cleaned up and taken over.
// A request goes in the form of InstanceRequest; the listener answers one byte once it
// has taken it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace vantle {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { primary, forwarded, failed };

    // $XDG_RUNTIME_DIR/vantle-kestrune.socket (or the per-user runtime fallback, else a
    // folder of the user's own in the temporary folder).
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Forwards the request to a running instance, or, when none runs, starts listening
    // and becomes the primary one. Fails when the socket's folder is not private to this
    // user (owned by another, or writable by others). `error` explains a failure.
    Role start(const QStringList& documentPaths, const QStringList& urlTexts, QString* error);

signals:
    void requestReceived(const QStringList& documentPaths, const QStringList& urlTexts);

private:
    enum class Forward { delivered, nobodyListening, failed };
    Forward forward(const QStringList& documentPaths, const QStringList& urlTexts, QString* error);
    bool listen(QString* error);
    void accept();
    void readFrom(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};

} // namespace vantle
