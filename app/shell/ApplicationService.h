// The desktop's standard way of handing the program URLs and documents on the session
// bus: interface "org.freedesktop.Application" on the program's bus object. Open takes
// "vantle://" command URLs and file URIs of documents, and carries them out as a second
// start of the executable does; it never brings a window forward by itself (only what a
// URL or document opens is shown), so a remote control can send commands while another
// program stays in front. Activate shows the program as a bare second start does. The
// program has no actions: ActivateAction is not served, and a call of it is answered
// with the bus's unknown-method error.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace vantle {

class ApplicationService : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    // What a call asks for: documents to open and "vantle" URLs (as written) to follow;
    // both empty for Activate.
    using Request = std::function<void(const QStringList& documentPaths, const QStringList& urlTexts)>;

    // Serves the interface on `busObject`, whose registration exports its adaptors.
    ApplicationService(QObject* busObject, Request request);

public slots:
    // --- The interface ----------------------------------------------------------------
    void Activate(const QVariantMap& platformData);
    // URIs of other schemes, and files given by relative paths, are left out.
    void Open(const QStringList& uris, const QVariantMap& platformData);

private:
    Request request_;
};

} // namespace vantle
