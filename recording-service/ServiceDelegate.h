// The recording service's front door: hands every caller a recording session of its own
// (the counterpart of a connection per recording) and ends a caller's sessions when that
// caller leaves the bus. Owns the service's temporary folder, swept when it starts.
#pragma once

#include "platform/media/MovieWriter.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDir>
#include <QObject>

class QDBusServiceWatcher;

namespace vantle {

class Reelkeep;

class ServiceDelegate : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "oskavel.Vantle.Reelkeep1")
public:
    explicit ServiceDelegate(MovieWriter::VideoCodec codec, QObject* parent = nullptr);

    // A folder only this user can enter, under the system's temporary folder; movies
    // left by an earlier run are removed. False when it cannot be made safely.
    bool prepareFolder(QString* error);
    const QDir& folder() const { return folder_; }

    // Exports this object and takes the service name; false when either fails.
    bool listen(QString* error);

public slots:
    Q_SCRIPTABLE QDBusObjectPath OpenSession();

private:
    void remove(Reelkeep* session, const QString& path);

    MovieWriter::VideoCodec codec_;
    QDir folder_;
    QDBusServiceWatcher* watcher_;
    quint64 nextSession_ = 1;
};

} // namespace vantle
