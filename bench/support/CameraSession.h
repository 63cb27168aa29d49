// A virtual camera session private to a benchmark: a D-Bus session bus, a PipeWire daemon
// and its session manager on a runtime folder of their own, the camera helper process,
// the application's sink connected to it and a PipeWire reader linked to the camera's
// node. The reader notes the first arrival of each numbered frame (FrameNumberStamp).
//
// Made and used on the main thread; the arrivals may be read from any thread. While the
// session lives, this process's XDG_RUNTIME_DIR and PIPEWIRE_RUNTIME_DIR name its folder.
#pragma once

#include "app/output/CameraExtensionInstaller.h"
#include "app/output/VirtualCameraSink.h"
#include "platform/media/PipeWireConnection.h"
#include "platform/media/PipeWireVideoInput.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bench/support/FrameNumberStamp.h"
#include "bench/support/SpinUntil.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vantle::bench {

class CameraSession {
public:
    using Arrivals = std::map<std::uint32_t, std::int64_t>;

    // Starts everything and links the reader; error() says what did not come up.
    CameraSession()
    {
        startProcesses();
        if (error_.isEmpty()) connect();
    }

    ~CameraSession()
    {
        // The reader and the sink before the helper, the daemon's clients before the
        // daemon, the bus last.
        reader_.reset();
        sink_.reset();
        std::reverse(processes_.begin(), processes_.end());
        for (auto& process : processes_) {
            process->terminate();
            if (!process->waitForFinished(3000)) process->kill();
            process->waitForFinished(1000);
        }
        for (const auto& [name, value] : savedEnvironment_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    // Empty once the reader is linked to the camera.
    const QString& error() const { return error_; }
    VirtualCameraSink& sink() { return *sink_; }

    // Until the reader's stream runs, the helper's queue fills and stays full (it takes
    // one frame per tick, so a backlog never drains): sends single frames numbered 0,
    // each waited for, until the reader has one, then waits for the queue to empty so
    // that a measurement starts with none. False, with error() set, when it stays full.
    bool warmUp()
    {
        const auto idle = [this] {
            const auto c = sink_->counters();
            return c.sent == c.published + c.notConsumed + c.rejected;
        };
        for (int i = 0; i < 30; ++i) {
            if (PixelBufferRef frame = sink_->acquireBuffer()) {
                frame->fill(0xFF000000);
                FrameNumberStamp::write(*frame, 0);
                sink_->enqueue(frame);
            }
            if (!spinUntil(idle, 2000)) break;
            if (readerFrames() > 0) break;
        }
        if (!spinUntil(idle, 2000)) {
            error_ = QStringLiteral("the helper did not drain its queue");
            return false;
        }
        return true;
    }

    // Waits until the reader has a frame numbered `number` or later.
    bool waitForFrame(std::uint32_t number, int maxMs)
    {
        return spinUntil([&] {
            std::lock_guard lock(mutex_);
            return !arrival_.empty() && arrival_.rbegin()->first >= number;
        }, maxMs);
    }

    // Unlinks the reader: nothing arrives after.
    void stopReader() { reader_->stop(); }

    Arrivals arrivals() const
    {
        std::lock_guard lock(mutex_);
        return arrival_;
    }
    // Every frame the reader received, numbered or not.
    std::uint64_t readerFrames() const
    {
        std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QProcess* launch(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        // VANTLE_BENCH_VERBOSE set: the session's own lines too.
        if (qEnvironmentVariableIsEmpty("VANTLE_BENCH_VERBOSE")) {
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setStandardOutputFile(QProcess::nullDevice());
        } else {
            process->setProcessChannelMode(QProcess::ForwardedChannels);
        }
        process->start(program, arguments);
        process->waitForStarted(5000);
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }

    // `value` none: unset. The old value comes back when the session ends.
    void setOwnEnvironment(const char* name, const std::optional<QByteArray>& value)
    {
        savedEnvironment_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    void startProcesses()
    {
        for (const char* program : {"pipewire", "wireplumber", "dbus-daemon"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                error_ = QString::fromLatin1(program) + QStringLiteral(" is not installed (apt install pipewire wireplumber dbus)");
                return;
            }
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(dir_.path()).mkpath(QStringLiteral("state"));
        QDir(dir_.path()).mkpath(QStringLiteral("config"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir_.path());
        env_.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
        // The bench's own reader talks to this daemon too.
        setOwnEnvironment("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
        setOwnEnvironment("PIPEWIRE_RUNTIME_DIR", dir_.path().toLocal8Bit());
        setOwnEnvironment("PIPEWIRE_REMOTE", std::nullopt);
        const QString bus = QStringLiteral("unix:path=") + path(QStringLiteral("bus"));
        launch(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + bus});
        if (!spinUntil([&] { return QFile::exists(path(QStringLiteral("bus"))); }, 5000)) {
            error_ = QStringLiteral("dbus-daemon did not start");
            return;
        }
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        launch(QStringLiteral("pipewire"), {});
        if (!spinUntil([&] { return QFile::exists(path(QStringLiteral("pipewire-0"))); }, 10000)) {
            error_ = QStringLiteral("pipewire did not start");
            return;
        }
        launch(QStringLiteral("wireplumber"), {});
        const QString socket = path(QStringLiteral("camera.sock"));
        QProcess* helper = launch(CameraExtensionInstaller::shared().helperExecutable(), {QStringLiteral("--socket"), socket});
        if (!spinUntil([&] { return QFile::exists(socket) || helper->state() == QProcess::NotRunning; }, 10000) ||
            helper->state() != QProcess::Running)
            error_ = QStringLiteral("the camera helper did not start (set VANTLE_CAMERA_HELPER)");
    }

    void connect()
    {
        sink_ = std::make_unique<VirtualCameraSink>(path(QStringLiteral("camera.sock")));
        sink_->start();
        if (!spinUntil([&] { return sink_->isConnected() && sink_->isSinkRunning() && sink_->device() && sink_->device()->nodeSerial; },
                       10000)) {
            error_ = QStringLiteral("the sink did not connect to the helper");
            return;
        }
        reader_ = std::make_unique<PipeWireVideoInput>();
        QString why;
        if (!reader_->start(sink_->device()->nodeSerial,
                            [this](const PipeWireVideoInput::Frame& frame) {
                                const std::int64_t now = PipeWireConnection::monotonicNs();
                                const auto number = FrameNumberStamp::read(frame);
                                std::lock_guard lock(mutex_);
                                ++frames_;
                                if (number) arrival_.emplace(*number, now);
                            },
                            &why)) {
            error_ = why;
            return;
        }
        if (!spinUntil([&] { return sink_->activeStreamsCount() > 0; }, 10000))
            error_ = QStringLiteral("the reader did not link to the camera");
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/vantle-bench-XXXXXX")};
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
    std::vector<std::pair<const char*, std::optional<QByteArray>>> savedEnvironment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    std::unique_ptr<VirtualCameraSink> sink_;
    std::unique_ptr<PipeWireVideoInput> reader_;
    QString error_;

    mutable std::mutex mutex_;
    Arrivals arrival_;   // first arrival of each frame number
    std::uint64_t frames_ = 0;
};

} // namespace vantle::bench
