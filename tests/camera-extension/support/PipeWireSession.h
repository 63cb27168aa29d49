// A private PipeWire for one test suite: pipewire and wireplumber on a runtime directory
// of their own (and a D-Bus session bus of their own when none is given), started for the
// suite and killed after it; plus the camera helper and GStreamer clients run in it.
#pragma once

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace vantle::test {

class PipeWireSession {
public:
    // Empty when every program is there, else what is missing.
    static QString missingPrograms()
    {
        QStringList missing;
        for (const char* program : {"pipewire", "wireplumber", "pw-cli", "dbus-daemon", "gst-launch-1.0"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) missing << QString::fromLatin1(program);
        return missing.join(QStringLiteral(", "));
    }

    PipeWireSession() : dir_(QDir::tempPath() + QStringLiteral("/vantle-pw-XXXXXX"))
    {
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir_.path());
        env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        if (!env_.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"))) {
            const QString address = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("bus"));
            dbus_ = start(QStringLiteral("dbus-daemon"),
                          {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + address});
            spinUntil([&] { return QFile::exists(dir_.filePath(QStringLiteral("bus"))); }, 5000);
            env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        }
        pipewire_ = start(QStringLiteral("pipewire"), {});
        ready_ = spinUntil([&] { return QFile::exists(dir_.filePath(QStringLiteral("pipewire-0"))); }, 10000);
        wireplumber_ = start(QStringLiteral("wireplumber"), {});
        // The session manager is up once it is a client of the daemon.
        ready_ = ready_ && spinUntil([&] { return run(QStringLiteral("pw-cli"), {QStringLiteral("ls"), QStringLiteral("Client")})
                                                      .contains("WirePlumber"); },
                                     10000);
    }

    ~PipeWireSession()
    {
        for (auto* process : {gst_.get(), helper_.get(), wireplumber_.get(), pipewire_.get(), dbus_.get()}) stop(process);
    }

    bool isReady() const { return ready_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString socketPath() const { return path(QStringLiteral("vantle-kestrune-camera.sock")); }
    const QProcessEnvironment& environment() const { return env_; }

    // Runs a short command in the session and returns its standard output.
    QByteArray run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(env_);
        process.start(program, arguments);
        process.waitForFinished(5000);
        return process.readAllStandardOutput();
    }

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(program, arguments);
        process->waitForStarted(5000);
        return process;
    }

    // The camera helper, serving socketPath(); true once it listens.
    bool startHelper()
    {
        stop(helper_.get());
        QFile::remove(socketPath());
        helper_ = start(QStringLiteral(VANTLE_CAMERA_HELPER), {QStringLiteral("--socket"), socketPath()});
        return spinUntil([&] { return QFile::exists(socketPath()) || helper_->state() == QProcess::NotRunning; }, 10000) &&
               helper_->state() == QProcess::Running;
    }
    void stopHelper() { stop(helper_.get()); }
    QProcess* helper() const { return helper_.get(); }
    QString helperOutput() const
    {
        if (helper_) helperLog_ += QString::fromUtf8(helper_->readAll());
        return helperLog_;
    }

    // A GStreamer reader of the camera writing `count` raw BGRx frames to `file`.
    QProcess* startReader(int count, const QString& file)
    {
        stop(gst_.get());
        gst_ = start(QStringLiteral("gst-launch-1.0"),
                     {QStringLiteral("-q"), QStringLiteral("pipewiresrc"), QStringLiteral("target-object=vantle-kestrune-stream"),
                      QStringLiteral("stream-properties=p,media.class=Stream/Input/Video,media.type=Video"),
                      QStringLiteral("num-buffers=%1").arg(count), QStringLiteral("!"),
                      QStringLiteral("video/x-raw,format=BGRx,width=1920,height=1080"), QStringLiteral("!"),
                      QStringLiteral("filesink"), QStringLiteral("location=") + file});
        return gst_.get();
    }
    void stopReader() { stop(gst_.get()); }

    static void stop(QProcess* process)
    {
        if (!process || process->state() == QProcess::NotRunning) return;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }

private:
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    std::unique_ptr<QProcess> dbus_, pipewire_, wireplumber_, helper_, gst_;
    mutable QString helperLog_;
    bool ready_ = false;
};

} // namespace vantle::test
