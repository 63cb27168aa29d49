// What recording tests run against: a private PipeWire with wireplumber (and a session bus
// of its own when the runner gave none) on a runtime folder of their own, GStreamer test
// nodes standing in for the virtual camera and the virtual microphone, and the recording
// service as a child process with state and videos folders of its own (and a temporary
// folder it must not record into).
#pragma once

#include "recording-service/ReelkeepProtocol.h"
#include "tests/recording-service/support/PrivateSessionBus.h"
#include "tests/support/PipeWireDaemon.h"
#include "tests/support/SessionSuite.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSize>

#include <cstdlib>
#include <memory>

namespace vantle::test {

class RecordingTestSession {
public:
    static constexpr int toneHz = 440;
    static constexpr double toneLevel = 0.8;

    static QString missingPrograms()
    {
        return test::missingPrograms({QStringLiteral("pipewire"), QStringLiteral("wireplumber"), QStringLiteral("pw-cli"),
                                      QStringLiteral("dbus-daemon"), QStringLiteral("gst-launch-1.0"), QStringLiteral("ffprobe")});
    }

    // `joinThisProcess`: the test process itself records from this PipeWire too.
    explicit RecordingTestSession(bool joinThisProcess = false)
    {
        // A bus of this process's own: parallel tests each run a service by the same name.
        ready_ = daemon_.start({{QStringLiteral("gst-launch-1.0")}, joinThisProcess, PrivateSessionBus::address(),
                                QProcess::ForwardedChannels})
                     .ready();
        QDir(daemon_.path(QStringLiteral("tmp"))).mkpath(QStringLiteral("."));
        daemon_.setVariable(QStringLiteral("TMPDIR"), temporaryFolder());
        daemon_.setVariable(QStringLiteral("XDG_STATE_HOME"), daemon_.path(QStringLiteral("state")));
        daemon_.setVariable(QStringLiteral("XDG_VIDEOS_DIR"), daemon_.path(QStringLiteral("videos")));
    }

    ~RecordingTestSession()
    {
        for (auto* process : {service_.get(), camera_.get(), otherCamera_.get(), microphone_.get()}) stop(process);
    }

    bool isReady() const { return ready_; }
    QString temporaryFolder() const { return daemon_.path(QStringLiteral("tmp")); }
    // Where the service writes its movies.
    QString workingFolder() const { return daemon_.path(QStringLiteral("state/oskavel.Vantle.Reelkeep")); }
    // The service's recordings folder, where it brings the movies an earlier run left.
    QString recordingsFolder() const { return daemon_.path(QStringLiteral("videos/Vantle Kestrune Recordings")); }

    QByteArray run(const QString& program, const QStringList& arguments) const { return daemon_.run(program, arguments, 20000); }

    // A test pattern published as a video source node by that description and node name
    // (the camera helper's, unless told otherwise).
    bool startCamera(const QString& description = QStringLiteral("Vantle Kestrune Stream"),
                     const QString& node = QStringLiteral("vantle-kestrune-stream"))
    {
        stopCamera();
        cameraNode_ = node;
        camera_ = startTestPattern(description, node, QSize(640, 360));
        return waitForNode(node);
    }
    // A second test pattern of `size` beside the camera, published by that description and
    // node name, until stopOtherCamera() or the session's end.
    bool startOtherCamera(const QString& description, const QString& node, QSize size)
    {
        stopOtherCamera();
        otherCameraNode_ = node;
        otherCamera_ = startTestPattern(description, node, size);
        return waitForNode(node);
    }
    void stopOtherCamera()
    {
        if (!otherCamera_) return;
        stop(otherCamera_.get());
        otherCamera_.reset();
        daemon_.waitForNode(otherCameraNode_, false);
    }
    void stopCamera()
    {
        if (!camera_) return;
        stop(camera_.get());
        camera_.reset();
        daemon_.waitForNode(cameraNode_, false);
    }

    // A test tone published as an audio source node named `uid`: a sine of toneHz at
    // toneLevel of full scale.
    bool startMicrophone(const QString& uid = QStringLiteral("VantleAudioDevice_UID"))
    {
        stop(microphone_.get());
        // A source of the tests' own: GStreamer's, in its provide mode, now and then
        // crashes on a loaded machine as a reader links to it.
        microphone_ = start(QStringLiteral(VANTLE_TONE_SOURCE), {uid, QString::number(toneHz), QString::number(toneLevel)});
        return waitForNode(uid);
    }

    // A clap test played live by one pipeline, so that picture and sound keep their timing:
    // raw BGRx frames of `size` at 30 frames a second (played from running time 0) as the
    // camera helper's video source, and a short 1500 Hz tick at every whole second of the
    // same clock as the virtual microphone.
    bool startClapPlayback(const QString& rawVideo, QSize size, const QString& uid = QStringLiteral("VantleAudioDevice_UID"))
    {
        stopCamera();
        stop(microphone_.get());
        microphone_.reset();
        cameraNode_ = QStringLiteral("vantle-kestrune-stream");
        const QStringList ticks = audioSourceNode({QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("is-live=true"),
                                                   QStringLiteral("wave=ticks"), QStringLiteral("freq=1500"),
                                                   QStringLiteral("volume=0.8")},
                                                  uid);
        const QStringList frames = videoSourceNode({QStringLiteral("filesrc"), QStringLiteral("location=") + rawVideo, QStringLiteral("!"),
                                                    QStringLiteral("rawvideoparse"), QStringLiteral("width=%1").arg(size.width()),
                                                    QStringLiteral("height=%1").arg(size.height()), QStringLiteral("format=bgrx"),
                                                    QStringLiteral("framerate=30/1")},
                                                   cameraNode_, QStringLiteral("Vantle Kestrune Stream"), {QStringLiteral("async=false")});
        camera_ = start(QStringLiteral("gst-launch-1.0"), ticks + frames);
        return waitForNode(cameraNode_) && waitForNode(uid);
    }

    // The recording service, owning its name on the bus; `variables` are added to its
    // environment (a bus of its own in DBUS_SESSION_BUS_ADDRESS, a short idle time).
    bool startService(const QMap<QString, QString>& variables = {})
    {
        stop(service_.get());
        QMap<QString, QString> earlier;
        for (auto it = variables.begin(); it != variables.end(); ++it) {
            earlier.insert(it.key(), daemon_.environment().value(it.key()));
            daemon_.setVariable(it.key(), it.value());
        }
        service_ = start(QStringLiteral(VANTLE_REELKEEP), {});
        for (auto it = earlier.begin(); it != earlier.end(); ++it) daemon_.setVariable(it.key(), it.value());
        const QString bus = variables.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return spinUntil([&] {
            return service_->state() != QProcess::Running ||
                   run(QStringLiteral("dbus-send"), {bus.isEmpty() ? QStringLiteral("--session") : QStringLiteral("--bus=") + bus,
                                                     QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                                                     QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                                     QStringLiteral("string:oskavel.Vantle.Reelkeep")})
                       .contains("true");
        }, 10000) && service_->state() == QProcess::Running;
    }
    QProcess* service() const { return service_.get(); }
    bool serviceRunning() const { return service_ && service_->state() == QProcess::Running; }
    void killService()
    {
        if (!service_) return;
        service_->kill();
        service_->waitForFinished(5000);
    }
    // Sends SIGTERM, as the session does; true when the service then exits by itself, with 0.
    bool terminateService()
    {
        if (!service_) return false;
        service_->terminate();
        return service_->waitForFinished(30000) && service_->exitStatus() == QProcess::NormalExit &&
               service_->exitCode() == 0;
    }

    // The movies in the service's working folder but for those in `earlier` (what an
    // earlier test of this process may have left).
    QStringList movies(const QStringList& earlier = {}) const { return filesIn(workingFolder(), QStringLiteral("*.mov"), earlier); }
    // The movies their callers threw away, set aside so that no start brings them back.
    QStringList discardedMovies(const QStringList& earlier = {}) const
    {
        return filesIn(workingFolder(), QStringLiteral("*.mov.discarded"), earlier);
    }
    // The movies the service brought back into its recordings folder.
    QStringList recoveredMovies(const QStringList& earlier = {}) const
    {
        return filesIn(recordingsFolder(), QStringLiteral("* (recovered)*.mov"), earlier);
    }

    // Whether the service has no recording session left on the bus: a session leaves it
    // only once its recording has ended.
    bool sessionsEnded() const
    {
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(ReelkeepProtocol::serviceName), QString::fromLatin1(ReelkeepProtocol::objectPath),
            QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        return reply.isValid() && !reply.value().contains(QLatin1String("<node name=\"session\""));
    }

    struct Probe {
        bool readable = false;
        QStringList codecTypes;
        QStringList codecNames;
        double duration = 0;
        QSize videoSize;
    };
    Probe probe(const QString& file) const
    {
        Probe result;
        const QByteArray output = run(QStringLiteral("ffprobe"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("stream=codec_type,codec_name,width,height:format=duration"), QStringLiteral("-of"),
                                       QStringLiteral("json"), file});
        const QJsonObject root = QJsonDocument::fromJson(output).object();
        for (const auto& stream : root.value(QStringLiteral("streams")).toArray()) {
            result.codecTypes << stream.toObject().value(QStringLiteral("codec_type")).toString();
            result.codecNames << stream.toObject().value(QStringLiteral("codec_name")).toString();
            if (stream.toObject().value(QStringLiteral("codec_type")) == QLatin1String("video"))
                result.videoSize = QSize(stream.toObject().value(QStringLiteral("width")).toInt(),
                                         stream.toObject().value(QStringLiteral("height")).toInt());
        }
        result.duration = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        result.readable = !result.codecTypes.isEmpty();
        return result;
    }

    // How many packets the movie's sound track holds.
    int audioPacketCount(const QString& file) const
    {
        const QByteArray output = run(QStringLiteral("ffprobe"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                       QStringLiteral("a"), QStringLiteral("-show_entries"), QStringLiteral("packet=stream_index"),
                                       QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
        return int(output.count('\n'));
    }
    // The movie's sound decoded to a 16-bit 48 kHz stereo WAV.
    QByteArray soundAsWav(const QString& file) const
    {
        return run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                              QStringLiteral("-map"), QStringLiteral("0:a"), QStringLiteral("-ac"), QStringLiteral("2"),
                                              QStringLiteral("-ar"), QStringLiteral("48000"), QStringLiteral("-c:a"),
                                              QStringLiteral("pcm_s16le"), QStringLiteral("-f"), QStringLiteral("wav"), QStringLiteral("-")});
    }

    static void stop(QProcess* process) { PipeWireDaemon::end(process, 5000); }

private:
    static QStringList filesIn(const QString& folder, const QString& pattern, const QStringList& earlier)
    {
        QStringList found;
        for (const QFileInfo& file : QDir(folder).entryInfoList({pattern}, QDir::Files))
            if (!earlier.contains(file.filePath())) found << file.filePath();
        return found;
    }
    // gst-launch elements that publish what `source` plays as an Audio/Source node named `uid`.
    static QStringList audioSourceNode(QStringList source, const QString& uid)
    {
        return source << QStringLiteral("!") << QStringLiteral("audio/x-raw,format=F32LE,rate=48000,channels=2") << QStringLiteral("!")
                      << QStringLiteral("pipewiresink") << QStringLiteral("mode=provide")
                      << QStringLiteral("stream-properties=\"p,media.class=Audio/Source,node.name=%1\"").arg(uid);
    }
    // gst-launch elements that publish what `source` plays as a Video/Source node.
    static QStringList videoSourceNode(QStringList source, const QString& node, const QString& description,
                                       const QStringList& sinkOptions = {})
    {
        return source << QStringLiteral("!") << QStringLiteral("pipewiresink") << QStringLiteral("mode=provide") << sinkOptions
                      << QStringLiteral("stream-properties=\"p,media.class=Video/Source,node.name=%1,"
                                        "node.description=(string)\\\"%2\\\"\"").arg(node, description);
    }
    // A live test pattern of BGRx frames of `size` at 30 frames a second, as a video source node.
    std::unique_ptr<QProcess> startTestPattern(const QString& description, const QString& node, QSize size) const
    {
        return start(QStringLiteral("gst-launch-1.0"),
                     videoSourceNode({QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("is-live=true"),
                                      QStringLiteral("!"),
                                      QStringLiteral("video/x-raw,format=BGRx,width=%1,height=%2,framerate=30/1")
                                          .arg(size.width())
                                          .arg(size.height())},
                                     node, description));
    }
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const
    {
        return daemon_.launch(program, arguments);
    }
    bool waitForNode(const QString& name) const { return daemon_.waitForNode(name); }

    PipeWireDaemon daemon_;
    std::unique_ptr<QProcess> camera_, otherCamera_, microphone_, service_;
    QString cameraNode_, otherCameraNode_;
    bool ready_ = false;
};

// A suite of tests against the running recording service, with the camera and the
// microphone nodes up.
class RecordingServiceSuite : public SessionSuite<RecordingTestSession> {
protected:
    void SetUp() override
    {
        SessionSuite::SetUp();
        if (!mayGoOn()) return;
        ASSERT_TRUE(session_->startCamera());
        ASSERT_TRUE(session_->startMicrophone());
        if (!session_->serviceRunning()) {
            ASSERT_TRUE(session_->startService());
        }
    }
};

} // namespace vantle::test
