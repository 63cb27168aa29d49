#include "recording-service/Reelkeep.h"

#include "camera-extension/protocol/CameraProtocol.h"
#include "platform/core/Log.h"
#include "platform/media/PipeWireConnection.h"
#include "recording-service/MovieRecording.h"
#include "recording-service/ReelkeepProtocol.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QUuid>

namespace vantle {

namespace {

const PipeWireConnection::Node* findCamera(const std::vector<PipeWireConnection::Node>& nodes)
{
    // The helper's own node, told by its node name, carries the program picture and wins
    // over any other. Without it, the first video source whose name shown to users holds
    // the product's name (letter case counting) is taken, in the order PipeWire lists them.
    const auto video = [](const PipeWireConnection::Node& node) { return node.mediaClass == QLatin1String("Video/Source"); };
    for (const auto& node : nodes)
        if (video(node) && node.name == QLatin1String(camera::kStreamNodeName)) return &node;
    for (const auto& node : nodes)
        if (video(node) && node.description.contains(QLatin1String("Vantle"), Qt::CaseSensitive)) return &node;
    return nullptr;
}

const PipeWireConnection::Node* findMicrophone(const std::vector<PipeWireConnection::Node>& nodes, const QString& uid)
{
    for (const auto& node : nodes)
        if (node.mediaClass.startsWith(QLatin1String("Audio/Source")) && node.name == uid) return &node;
    return nullptr;
}

} // namespace

Reelkeep::Reelkeep(QString owner, QDir folder, MovieWriter::VideoCodec codec, QObject* parent)
    : QObject(parent), owner_(std::move(owner)), folder_(std::move(folder)), codec_(codec)
{
}

Reelkeep::~Reelkeep()
{
    discard();
    logLine(QStringLiteral("Recording service gone"));
}

bool Reelkeep::fromOwner()
{
    if (!calledFromDBus() || message().service() == owner_) return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("This recording belongs to another caller"));
    return false;
}

QString Reelkeep::StartRecording(const QString& audioDeviceUID)
{
    if (!fromOwner()) return {};
    // One recording per session: a second start would orphan a movie being written.
    if (recording_) return QString::fromLatin1(ReelkeepProtocol::alreadyRecording);

    PipeWireConnection connection;
    const auto nodes = connection.open("reelkeep-lookup") ? connection.nodes() : std::vector<PipeWireConnection::Node>{};
    connection.close();
    const auto* camera = findCamera(nodes);
    if (!camera) return QString::fromLatin1(ReelkeepProtocol::noCamera);
    const auto* microphone = findMicrophone(nodes, audioDeviceUID);
    if (!microphone) return QString::fromLatin1(ReelkeepProtocol::noMicrophone);

    logLine(QStringLiteral("Start capture session..."));
    moviePath_ = folder_.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".mov"));
    recording_ = std::make_unique<MovieRecording>(moviePath_, codec_);
    QPointer<Reelkeep> self(this);
    QString error;
    const bool ok = recording_->start(
        camera->serial, microphone->serial,
        [self] {
            QMetaObject::invokeMethod(qApp, [self] {
                if (self) self->recordingStarted();
            }, Qt::QueuedConnection);
        },
        [self](const QString& path, const QString& failure) {
            QMetaObject::invokeMethod(qApp, [self, path, failure] {
                if (self) self->recordingFinished(path, failure);
            }, Qt::QueuedConnection);
        },
        &error);
    if (!ok) {
        logLine(QStringLiteral("Cannot record: ") + error);
        recording_.reset();
        return QString::fromLatin1(ReelkeepProtocol::cannotAdd);
    }
    logLine(QStringLiteral("Start recording to ") + moviePath_);
    setDelayedReply(true);
    startedCallback_ = message();
    return {};
}

QString Reelkeep::StopRecording(QString& errorText)
{
    if (!fromOwner()) return {};
    if (!recording_) {
        errorText = QString::fromLatin1(ReelkeepProtocol::notRecording);
        return {};
    }
    if (finished_) {
        // The recording ended by itself: answer with what it left.
        errorText = finishedError_;
        return finishedPath_.isEmpty() ? QString() : QUrl::fromLocalFile(finishedPath_).toString();
    }
    // A later stop replaces an earlier one's reply; that one is answered with nothing.
    if (completionCallback_) reply(completionCallback_, {QString(), QString::fromLatin1(ReelkeepProtocol::notRecording)});
    setDelayedReply(true);
    completionCallback_ = message();
    recording_->stop();
    return {};
}

void Reelkeep::Close()
{
    if (!fromOwner()) return;
    // Closed while it still records and before any stop: the caller threw the recording
    // away (the user deleted it). It is finished and set aside under its discarded name,
    // so that the next start does not bring it back as a recovered movie.
    const bool thrownAway = recording_ && !finished_ && !completionCallback_;
    const QString movie = moviePath_;
    discard();
    if (thrownAway) setAside(movie);
    emit closed();
}

void Reelkeep::Discard()
{
    if (!fromOwner()) return;
    // The caller threw the recording away, whatever became of it by now: still recording,
    // stopping, or finished and not yet taken. It is finished and set aside all the same.
    const QString movie = moviePath_;
    discard();
    setAside(movie);
    emit closed();
}

void Reelkeep::setAside(const QString& movie)
{
    if (movie.isEmpty() || !QFileInfo::exists(movie)) return;
    if (QFile::rename(movie, movie + QString::fromLatin1(discardedSuffix)))
        logLine(QStringLiteral("Recording discarded by its caller: ") + movie);
    else
        logLine(QStringLiteral("Cannot set aside the discarded recording ") + movie);
}

const char* const Reelkeep::discardedSuffix = ".discarded";

QString Reelkeep::callerGone()
{
    const QString movie = recording_ ? moviePath_ : QString();
    discard();
    emit closed();
    return movie;
}

void Reelkeep::recordingStarted()
{
    logLine(QStringLiteral("Started recording to ") + QUrl::fromLocalFile(moviePath_).toString());
    reply(startedCallback_, {QString::fromLatin1(ReelkeepProtocol::recordingReply)});
}

void Reelkeep::recordingFinished(const QString& path, const QString& error)
{
    logLine(QStringLiteral("Finished recording to ") + QUrl::fromLocalFile(moviePath_).toString() + QLatin1Char(' ') + error);
    finished_ = true;
    finishedPath_ = path;
    finishedError_ = error;
    // Ended before it ever started: the start is answered with the failure.
    if (startedCallback_) reply(startedCallback_, {error.isEmpty() ? QString::fromLatin1(ReelkeepProtocol::cannotAdd) : error});
    reply(completionCallback_, {path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(), error});
}

void Reelkeep::reply(std::optional<QDBusMessage>& pending, const QList<QVariant>& arguments)
{
    if (!pending) return;
    QDBusMessage answer = pending->createReply(arguments);
    pending.reset();
    QDBusConnection::sessionBus().send(answer);
}

void Reelkeep::discard()
{
    if (recording_) recording_->stopAndWait();
    recording_.reset();
    startedCallback_.reset();
    completionCallback_.reset();
    // The movie is the caller's to read where it was written; ending the session finishes
    // it and never takes it away.
    moviePath_.clear();
}

} // namespace vantle
