// Keeps one running instance per user. The first start listens on a local socket in the
// user's runtime directory; a later start hands its documents and URLs to that instance
// and exits. A socket left behind by an instance that died is cleaned up and taken over.
//
// Wire form of one request: a 4-byte big-endian length, then that many bytes of UTF-8
// JSON {"documents":[absolute paths],"urls":[URL texts]}. The listener answers one byte
// once it has taken the request. URLs travel as the text they were given in, since
// their commands are read from the text exactly as written (a parsed URL would have
// its host lower-cased).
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

    // $XDG_RUNTIME_DIR/vantle-kestrune.socket (or the per-user runtime fallback).
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Forwards the request to a running instance, or, when none runs, starts listening
    // and becomes the primary one. `error` explains a failure.
    Role start(const QStringList& documentPaths, const QStringList& urlTexts, QString* error);

    // Largest request accepted; anything longer is dropped.
    static constexpr qint32 maximumRequestSize = 1 << 20;

    // Encodes and decodes one request body (exposed for tests). Decoding keeps only
    // absolute paths and the texts of valid "vantle" URLs, and returns false for a
    // malformed body.
    static QByteArray encodeRequest(const QStringList& documentPaths, const QStringList& urlTexts);
    static bool decodeRequest(const QByteArray& body, QStringList* documentPaths, QStringList* urlTexts);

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
