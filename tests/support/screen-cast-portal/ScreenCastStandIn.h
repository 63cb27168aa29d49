// A desktop portal's ScreenCast interface for the tests, written from the portal's
// published interface (org.freedesktop.portal.ScreenCast version 4, Request, Session):
// org.freedesktop.portal.Desktop at /org/freedesktop/portal/desktop with the properties
// version, AvailableSourceTypes and AvailableCursorModes; every method but
// OpenPipeWireRemote returns its Request path (the one a caller can predict) at once and
// answers later with Response, sent to the caller alone; sessions are objects with Close
// and end with their caller's connection. Like a compositor, it makes the screen's node
// only when a session starts: a GStreamer test source publishing a solid colour through
// PipeWire. OpenPipeWireRemote hands over a plain connection to the PipeWire daemon.
//
// In place of a dialog, Start answers as the control interface
// (org.vantle.test.ScreenCastStandIn, same path) says: share, cancel (1) or fail (2). A
// restore token it gave (one use each, as xdg-desktop-portal 1.16) restores the choice
// without a dialog; the control interface can make it refuse tokens (Start ends with 2)
// or forget them (the dialog comes again).
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QVariantMap>

#include <map>
#include <memory>
#include <set>

namespace vantle::test {

class ScreenCastStandIn : public QDBusVirtualObject {
    Q_OBJECT
public:
    struct Options {
        std::uint32_t version = 4;
        std::uint32_t sourceTypes = 1 | 2;
        std::uint32_t cursorModes = 1 | 2;
        int width = 640;
        int height = 360;
        QString colour = QStringLiteral("0xff00ff00");   // ARGB, as videotestsrc takes it
    };

    ScreenCastStandIn(QDBusConnection connection, Options options);
    ~ScreenCastStandIn() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Session {
        QString owner;   // the caller's unique name
        QVariantMap selected;
        bool started = false;
        std::unique_ptr<QProcess> source;
        QString nodeName;
    };

    void reply(const QDBusMessage& message, const QVariantList& arguments);
    void error(const QDBusMessage& message, const QString& name, const QString& text);
    // The Request path for the caller's token (one of its own for a token that cannot be a
    // path element).
    QString requestPath(const QDBusMessage& message, const QVariantMap& options);
    // That path, and its Response once the event loop runs.
    QString request(const QDBusMessage& message, const QVariantMap& options, uint response, const QVariantMap& results);
    void respond(const QString& caller, const QString& path, uint response, const QVariantMap& results);

    void createSession(const QDBusMessage& message);
    void selectSources(const QDBusMessage& message);
    void start(const QDBusMessage& message);
    void startNode(const QDBusMessage& message, const QString& sessionPath, const QString& requestPath);
    void openPipeWireRemote(const QDBusMessage& message);
    void closeSession(const QString& path);
    void control(const QDBusMessage& message);
    // The session at the call's first argument, when the caller owns it; else answers with an error.
    Session* ownedSession(const QDBusMessage& message, QString* path);

    QDBusConnection connection_;
    Options options_;
    QDBusServiceWatcher callers_;
    std::map<QString, Session> sessions_;
    std::set<QString> tokens_;
    uint startResponse_ = 0;
    QString tokenPolicy_ = QStringLiteral("honour");
    bool sessionHandleAsObjectPath_ = false;
    uint dialogs_ = 0;
    uint restores_ = 0;
    int nodeCounter_ = 0;
};

} // namespace vantle::test
