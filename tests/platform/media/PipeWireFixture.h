// A private PipeWire that the test process itself talks to, plus test cameras made with
// GStreamer. Everything it starts is stopped when the fixture goes.
#pragma once

#include "tests/support/PipeWireDaemon.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vantle::test {

class PrivatePipeWire : public PipeWireDaemon {
public:
    ~PrivatePipeWire()
    {
        for (auto& camera : cameras_) end(camera.get());
    }

    Readiness start() { return PipeWireDaemon::start({{QStringLiteral("gst-launch-1.0")}, true, {}, QProcess::ForwardedErrorChannel}); }

    // A camera node (media.role "Camera", as camera monitors mark theirs) of one solid
    // colour (0xAARRGGBB) until stopCamera(); an MJPEG camera sends its pictures as JPEGs
    // only, the way many USB cameras do at large sizes.
    enum class Encoding { raw, mjpeg };
    QProcess* startCamera(const QString& nodeName, const QString& description, quint32 argb, int width = 640,
                          int height = 480, Encoding encoding = Encoding::raw, const QString& pattern = QStringLiteral("solid-color"))
    {
        QString escaped = description;
        escaped.replace(QLatin1Char(' '), QStringLiteral("\\ "));
        const QString size = QStringLiteral("width=%1,height=%2,framerate=30/1").arg(width).arg(height);
        QStringList arguments{QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("pattern=") + pattern,
                              QStringLiteral("foreground-color=0x%1").arg(argb, 8, 16, QLatin1Char('0')), QStringLiteral("!")};
        if (encoding == Encoding::raw) {
            arguments << QStringLiteral("video/x-raw,format=BGRx,") + size;
        } else {
            // The JPEG encoder keeps the test source's limited range while JPEG means full
            // range, so colours come out up to a dozen levels off; BT.601 at least keeps
            // the matrix the one JPEG uses.
            arguments << QStringLiteral("video/x-raw,format=I420,colorimetry=bt601,") + size << QStringLiteral("!")
                      << QStringLiteral("jpegenc")
                      << QStringLiteral("!") << QStringLiteral("image/jpeg,") + size;
        }
        arguments << QStringLiteral("!") << QStringLiteral("pipewiresink")
                  << QStringLiteral("stream-properties=props,media.class=Video/Source,media.role=Camera,node.name=%1,node.description=\"%2\"")
                         .arg(nodeName, escaped);
        cameras_.push_back(launch(QStringLiteral("gst-launch-1.0"), arguments));
        return cameras_.back().get();
    }

    // A video source that is no camera, as a plain GStreamer pipeline makes it: no role, no
    // device, named after gst-launch-1.0 itself; `properties` adds to its stream's.
    QProcess* startVideoSource(const QString& properties = {})
    {
        QString streamProperties = QStringLiteral("stream-properties=props,media.class=Video/Source");
        if (!properties.isEmpty()) streamProperties += QLatin1Char(',') + properties;
        cameras_.push_back(launch(QStringLiteral("gst-launch-1.0"),
                                  {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("is-live=true"),
                                   QStringLiteral("!"), QStringLiteral("video/x-raw,format=BGRx,width=320,height=240"),
                                   QStringLiteral("!"), QStringLiteral("pipewiresink"), streamProperties}));
        return cameras_.back().get();
    }

    void stopCamera(QProcess* camera) { end(camera); }

    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) { return spinUntil(done, timeoutMs); }

private:
    std::vector<std::unique_ptr<QProcess>> cameras_;
};

// A test suite with one private PipeWire for all its tests; they skip, saying what to
// install, when a program it needs is missing, and fail when it does not come up.
class PrivatePipeWireSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        pipeWire = new PrivatePipeWire;
        readiness = pipeWire->start();
    }
    static void TearDownTestSuite()
    {
        delete pipeWire;
        pipeWire = nullptr;
    }
    void SetUp() override
    {
        VANTLE_REQUIRE_READY(readiness);
    }

    static inline PrivatePipeWire* pipeWire = nullptr;
    static inline Readiness readiness;
};

} // namespace vantle::test
