// The recording service's object for one recording, exported on the session bus for the
// caller that opened it. It answers a start once the movie has its first video packet and
// a stop once the file is complete; a request that cannot be served is answered at once,
// so no call waits for ever. Each reply is sent at most once.
#pragma once

#include "platform/media/MovieWriter.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QObject>

#include <memory>
#include <optional>

namespace vantle {

class MovieRecording;

class Reelkeep : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "oskavel.Vantle.Reelkeep1.Session")
public:
    Reelkeep(QString owner, QDir folder, MovieWriter::VideoCodec codec, QObject* parent = nullptr);
    ~Reelkeep() override;

    const QString& owner() const { return owner_; }
    // Ends the recording (the file is finished and left in place): the caller went away.
    // Answers the movie it leaves, if it made one.
    QString callerGone();

    // What a movie its caller threw away is renamed with: such movies are never recovered.
    static const char* const discardedSuffix;

public slots:
    Q_SCRIPTABLE QString StartRecording(const QString& audioDeviceUID);
    Q_SCRIPTABLE QString StopRecording(QString& errorText);
    Q_SCRIPTABLE void Close();
    Q_SCRIPTABLE void Discard();

signals:
    void closed();

private:
    bool fromOwner();
    void recordingStarted();
    void recordingFinished(const QString& path, const QString& error);
    void reply(std::optional<QDBusMessage>& pending, const QList<QVariant>& arguments);
    void discard();
    // Renames the movie at `movie` with discardedSuffix, if there is one.
    static void setAside(const QString& movie);

    QString owner_;
    QDir folder_;
    MovieWriter::VideoCodec codec_;
    std::unique_ptr<MovieRecording> recording_;
    QString moviePath_;
    std::optional<QDBusMessage> startedCallback_;
    std::optional<QDBusMessage> completionCallback_;
    bool finished_ = false;
    QString finishedPath_, finishedError_;
};

} // namespace vantle
