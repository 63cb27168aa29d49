// A private PipeWire daemon and session manager for one test suite, in a runtime folder
// of their own, plus test cameras made with GStreamer. Everything it starts is stopped
// when the fixture goes; the test process talks only to this daemon.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vantle::test {

class PrivatePipeWire {
public:
    ~PrivatePipeWire() { stop(); }

    // Empty on success, else why the daemon cannot run here.
    QString start()
    {
        for (const char* tool : {"pipewire", "wireplumber", "gst-launch-1.0", "pw-cli"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
        if (!runtime_.isValid()) return QStringLiteral("no temporary folder");
        QDir(runtime_.path()).mkpath(QStringLiteral("state"));
        QDir(runtime_.path()).mkpath(QStringLiteral("config"));
        // The test process itself connects to this daemon.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        qputenv("PIPEWIRE_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("XDG_STATE_HOME"), runtime_.filePath(QStringLiteral("state")));
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime_.filePath(QStringLiteral("config")));
        environment_.remove(QStringLiteral("PIPEWIRE_REMOTE"));

        daemon_ = launch(QStringLiteral("pipewire"), {});
        if (!waitUntil([&] { return QFile::exists(runtime_.filePath(QStringLiteral("pipewire-0"))); }))
            return QStringLiteral("pipewire did not start");
        manager_ = launch(QStringLiteral("wireplumber"), {});
        if (!waitUntil([&] { return listing(QStringLiteral("Client")).toLower().contains("wireplumber"); }))
            return QStringLiteral("wireplumber did not start");
        return {};
    }

    void stop()
    {
        for (auto& p : cameras_) end(p.get());
        cameras_.clear();
        end(manager_.get());
        end(daemon_.get());
        manager_.reset();
        daemon_.reset();
    }

    // A camera node of one solid colour (0xAARRGGBB) until stopCamera().
    QProcess* startCamera(const QString& nodeName, const QString& description, quint32 argb, int width = 640,
                          int height = 480)
    {
        QString escaped = description;
        escaped.replace(QLatin1Char(' '), QStringLiteral("\\ "));
        auto process = launch(QStringLiteral("gst-launch-1.0"),
                              {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("pattern=solid-color"),
                               QStringLiteral("foreground-color=0x%1").arg(argb, 8, 16, QLatin1Char('0')), QStringLiteral("!"),
                               QStringLiteral("video/x-raw,format=BGRx,width=%1,height=%2,framerate=30/1").arg(width).arg(height),
                               QStringLiteral("!"), QStringLiteral("pipewiresink"),
                               QStringLiteral("stream-properties=props,media.class=Video/Source,node.name=%1,node.description=\"%2\"")
                                   .arg(nodeName, escaped)});
        QProcess* raw = process.get();
        cameras_.push_back(std::move(process));
        return raw;
    }

    void stopCamera(QProcess* camera) { end(camera); }

    // Waits for `done` while the Qt event loop runs; false after `timeoutMs`.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return true;
    }

    QByteArray listing(const QString& type) const
    {
        QProcess cli;
        cli.setProcessEnvironment(environment_);
        cli.start(QStringLiteral("pw-cli"), {QStringLiteral("ls"), type});
        cli.waitForFinished(5000);
        return cli.readAllStandardOutput();
    }

private:
    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment_);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, arguments);
        process->waitForStarted(5000);
        return process;
    }

    static void end(QProcess* process)
    {
        if (!process || process->state() == QProcess::NotRunning) return;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }

    QTemporaryDir runtime_;
    QProcessEnvironment environment_;
    std::unique_ptr<QProcess> daemon_;
    std::unique_ptr<QProcess> manager_;
    std::vector<std::unique_ptr<QProcess>> cameras_;
};

} // namespace vantle::test
