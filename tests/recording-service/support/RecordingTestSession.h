// What recording tests run against: a private PipeWire with wireplumber (and a session bus
// of its own when the runner gave none) on a runtime folder of their own, GStreamer test
// nodes standing in for the virtual camera and the virtual microphone, and the recording
// service as a child process with its own temporary folder.
#pragma once

#include "tests/recording-service/support/PrivateSessionBus.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace vantle::test {

class RecordingTestSession {
public:
    static QString missingPrograms()
    {
        QStringList missing;
        for (const char* program : {"pipewire", "wireplumber", "pw-cli", "dbus-daemon", "gst-launch-1.0", "ffprobe"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) missing << QString::fromLatin1(program);
        return missing.join(QStringLiteral(", "));
    }

    RecordingTestSession() : dir_(QDir::tempPath() + QStringLiteral("/vantle-rec-XXXXXX"))
    {
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir_.path()).mkpath(QStringLiteral("tmp"));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("TMPDIR"), dir_.filePath(QStringLiteral("tmp")));
        env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        // A bus of this process's own: parallel tests each run a service by the same name.
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), PrivateSessionBus::address());
        pipewire_ = start(QStringLiteral("pipewire"), {});
        ready_ = spinUntil([&] { return QFile::exists(dir_.filePath(QStringLiteral("pipewire-0"))); }, 10000);
        wireplumber_ = start(QStringLiteral("wireplumber"), {});
        ready_ = ready_ && spinUntil([&] { return run(QStringLiteral("pw-cli"), {QStringLiteral("ls"), QStringLiteral("Client")})
                                                      .contains("WirePlumber"); },
                                     10000);
    }

    ~RecordingTestSession()
    {
        for (auto* process : {service_.get(), camera_.get(), microphone_.get(), wireplumber_.get(), pipewire_.get()})
            stop(process);
    }

    bool isReady() const { return ready_; }
    QString temporaryFolder() const { return dir_.filePath(QStringLiteral("tmp")); }

    QByteArray run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.start(program, arguments);
        process.waitForFinished(20000);
        return process.readAllStandardOutput();
    }

    // A test pattern published as a video source node by that name and description.
    bool startCamera(const QString& description = QStringLiteral("Vantle Kestrune Stream"))
    {
        stop(camera_.get());
        camera_ = start(QStringLiteral("gst-launch-1.0"),
                        {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("is-live=true"), QStringLiteral("!"),
                         QStringLiteral("video/x-raw,format=BGRx,width=640,height=360,framerate=30/1"), QStringLiteral("!"),
                         QStringLiteral("pipewiresink"), QStringLiteral("mode=provide"),
                         QStringLiteral("stream-properties=\"p,media.class=Video/Source,node.name=vantle-kestrune-stream,"
                                        "node.description=(string)\\\"%1\\\"\"").arg(description)});
        return waitForNode(QStringLiteral("vantle-kestrune-stream"));
    }
    void stopCamera()
    {
        stop(camera_.get());
        spinUntil([&] { return !hasNode(QStringLiteral("vantle-kestrune-stream")); }, 10000);
    }

    // A test tone published as an audio source node named `uid`.
    bool startMicrophone(const QString& uid = QStringLiteral("VantleAudioDevice_UID"))
    {
        stop(microphone_.get());
        microphone_ = start(QStringLiteral("gst-launch-1.0"),
                            {QStringLiteral("-q"), QStringLiteral("audiotestsrc"), QStringLiteral("is-live=true"), QStringLiteral("!"),
                             QStringLiteral("audio/x-raw,format=F32LE,rate=48000,channels=2"), QStringLiteral("!"),
                             QStringLiteral("pipewiresink"), QStringLiteral("mode=provide"),
                             QStringLiteral("stream-properties=\"p,media.class=Audio/Source,node.name=%1\"").arg(uid)});
        return waitForNode(uid);
    }

    // The recording service, owning its name on the bus.
    bool startService()
    {
        stop(service_.get());
        service_ = start(QStringLiteral(VANTLE_REELKEEP), {});
        return spinUntil([&] {
            return service_->state() != QProcess::Running ||
                   run(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                     QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                                                     QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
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

    struct Probe {
        bool readable = false;
        QStringList codecTypes;
        QStringList codecNames;
        double duration = 0;
    };
    Probe probe(const QString& file) const
    {
        Probe result;
        const QByteArray output = run(QStringLiteral("ffprobe"),
                                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                       QStringLiteral("stream=codec_type,codec_name:format=duration"), QStringLiteral("-of"),
                                       QStringLiteral("json"), file});
        const QJsonObject root = QJsonDocument::fromJson(output).object();
        for (const auto& stream : root.value(QStringLiteral("streams")).toArray()) {
            result.codecTypes << stream.toObject().value(QStringLiteral("codec_type")).toString();
            result.codecNames << stream.toObject().value(QStringLiteral("codec_name")).toString();
        }
        result.duration = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
        result.readable = !result.codecTypes.isEmpty();
        return result;
    }

    static void stop(QProcess* process)
    {
        if (!process || process->state() == QProcess::NotRunning) return;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }

private:
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(program, arguments);
        process->waitForStarted(5000);
        return process;
    }
    bool hasNode(const QString& name) const
    {
        return run(QStringLiteral("pw-cli"), {QStringLiteral("ls"), QStringLiteral("Node")})
            .contains(QStringLiteral("node.name = \"%1\"").arg(name).toUtf8());
    }
    bool waitForNode(const QString& name) const { return spinUntil([&] { return hasNode(name); }, 10000); }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
    std::unique_ptr<QProcess> pipewire_, wireplumber_, camera_, microphone_, service_;
    bool ready_ = false;
};

} // namespace vantle::test
