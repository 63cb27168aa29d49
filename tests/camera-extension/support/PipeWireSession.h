// A private PipeWire for one test suite: pipewire and wireplumber on a runtime directory
// of their own (and a D-Bus session bus of their own when none is given), started for the
// suite and killed after it; plus the camera helper and GStreamer clients run in it.
#pragma once

#include "app/output/VirtualCameraSink.h"
#include "platform/core/Sanitizers.h"
#include "tests/support/PipeWireDaemon.h"
#include "tests/support/SessionSuite.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vantle::test {

class PipeWireSession {
public:
    // Empty when every program is there, else what is missing.
    static QString missingPrograms()
    {
        return test::missingPrograms({QStringLiteral("pipewire"), QStringLiteral("wireplumber"), QStringLiteral("pw-cli"),
                                      QStringLiteral("dbus-daemon"), QStringLiteral("gst-launch-1.0")});
    }

    // `joinThisProcess`: the test process talks to this PipeWire too (as when it runs the
    // helper's parts itself).
    explicit PipeWireSession(bool joinThisProcess = false)
    {
        ready_ = daemon_.start({{QStringLiteral("gst-launch-1.0")}, joinThisProcess, {}, QProcess::MergedChannels}).ready();
    }

    ~PipeWireSession()
    {
        for (auto* process : {gst_.get(), helper_.get()}) stop(process);
    }

    bool isReady() const { return ready_; }
    QString path(const QString& name) const { return daemon_.path(name); }
    QString socketPath() const { return path(QStringLiteral("vantle-kestrune-camera.sock")); }
    const QProcessEnvironment& environment() const { return daemon_.environment(); }

    QByteArray run(const QString& program, const QStringList& arguments) const { return daemon_.run(program, arguments); }
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments) const
    {
        return daemon_.launch(program, arguments);
    }

    // The camera helper, serving socketPath(), with the library `preload` loaded into it
    // when one is named; true once it listens.
    bool startHelper(const QString& preload = {})
    {
        stop(helper_.get());
        QFile::remove(socketPath());
        daemon_.setVariable(QStringLiteral("LD_PRELOAD"), preload);
#if defined(VANTLE_ADDRESS_SANITIZER)
        // A preloaded library comes before the sanitizer's runtime, which the helper still
        // loads itself; the sanitizer only has to be told not to insist on being first.
        const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
        if (!preload.isEmpty())
            daemon_.setVariable(QStringLiteral("ASAN_OPTIONS"),
                                sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
#endif
        helper_ = start(QStringLiteral(VANTLE_CAMERA_HELPER), {QStringLiteral("--socket"), socketPath()});
        daemon_.setVariable(QStringLiteral("LD_PRELOAD"), {});
#if defined(VANTLE_ADDRESS_SANITIZER)
        daemon_.setVariable(QStringLiteral("ASAN_OPTIONS"), sanitizer);
#endif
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

    static void stop(QProcess* process) { PipeWireDaemon::end(process); }

private:
    PipeWireDaemon daemon_;
    std::unique_ptr<QProcess> helper_, gst_;
    mutable QString helperLog_;
    bool ready_ = false;
};

// Feeds a frame, painted by `paint`, whenever the sink has a buffer free, until `done`
// holds or `maxMs` have passed.
inline bool feedSinkUntil(VirtualCameraSink& sink, const std::function<void(PixelBuffer&)>& paint,
                          const std::function<bool()>& done, int maxMs = 20000)
{
    return spinUntil(
        [&] {
            if (auto frame = sink.acquireBuffer()) {
                paint(*frame);
                sink.enqueue(frame);
            }
            return done();
        },
        maxMs);
}

// A test suite with one private PipeWire and the camera helper started afresh for each
// test; the tests skip, saying why, when the programs are missing.
class CameraHelperSuite : public SessionSuite<PipeWireSession> {
protected:
    void SetUp() override
    {
        SessionSuite::SetUp();
        if (!mayGoOn()) return;
        ASSERT_TRUE(session_->startHelper()) << session_->helperOutput().toStdString();
    }
    void TearDown() override
    {
        if (session_) {
            session_->stopReader();
            session_->stopHelper();
        }
    }

    static bool feedUntil(VirtualCameraSink& sink, const std::function<void(PixelBuffer&)>& paint,
                          const std::function<bool()>& done, int maxMs = 20000)
    {
        return feedSinkUntil(sink, paint, done, maxMs);
    }
};

} // namespace vantle::test
