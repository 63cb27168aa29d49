// A private PipeWire session that the test process itself joins, with stand-in audio
// devices (null sinks and sources, made and removed as hardware would come and go), and
// a test suite sharing one such session among its tests. The suite's tests skip, saying
// what to install, when a program it needs is missing, and fail when the session does not
// come up.
#pragma once

#include "tests/support/PipeWireDaemon.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace vantle::test {

class AudioSession : public PipeWireDaemon {
public:
    Readiness start()
    {
        return PipeWireDaemon::start({{QStringLiteral("pw-record"), QStringLiteral("pw-metadata")}, true, {},
                                      QProcess::ForwardedErrorChannel});
    }

    // A device node of media class "Audio/Sink" or "Audio/Source" running at `rate`,
    // there until removeDevice(); true once the session lists it.
    bool addDevice(const QString& name, const QString& mediaClass, const QString& description = {},
                   int rate = 48000, int channels = 2)
    {
        const QString positions = channels == 1 ? QStringLiteral("[MONO]") : QStringLiteral("[FL FR]");
        QString label = description.isEmpty() ? name : description;
        label.replace(QLatin1Char('"'), QLatin1Char('\''));
        run(QStringLiteral("pw-cli"),
            {QStringLiteral("create-node"), QStringLiteral("adapter"),
             QStringLiteral("{ factory.name=support.null-audio-sink node.name=%1 node.description=\"%2\" media.class=%3 "
                            "object.linger=true audio.position=%4 audio.rate=%5 audio.channels=%6 }")
                 .arg(name, label, mediaClass, positions)
                 .arg(rate)
                 .arg(channels)});
        return waitForNode(name);
    }
    bool removeDevice(const QString& name)
    {
        run(QStringLiteral("pw-cli"), {QStringLiteral("destroy"), name});
        return waitForNode(name, false);
    }

    // Forces the graph's quantum (0 lets PipeWire choose again).
    void forceQuantum(int frames)
    {
        run(QStringLiteral("pw-metadata"),
            {QStringLiteral("-n"), QStringLiteral("settings"), QStringLiteral("0"), QStringLiteral("clock.force-quantum"),
             QString::number(frames)});
    }
    // Makes `nodeName` the default for `key` ("default.audio.sink" or "default.audio.source"):
    // the choice the session manager keeps (its "configured" key) and the current default,
    // then waits until the session holds it as the current default; false when it never does.
    bool setDefault(const QString& key, const QString& nodeName)
    {
        sayDefault(key, nodeName);
        return spinUntil([&] { return keepDefault(key, nodeName); }, 10000);
    }
    // Whether the session holds `nodeName` as the current default for `key`. A session
    // manager still settling an earlier choice (on a loaded machine) may write its own over
    // ours, so while it does not hold, ours is said again, at most once a second.
    bool keepDefault(const QString& key, const QString& nodeName)
    {
        const QByteArray quoted = QStringLiteral("\"%1\"").arg(nodeName).toUtf8();
        if (run(QStringLiteral("pw-metadata"), {QStringLiteral("0"), key}).contains(quoted)) return true;
        if (defaultSaid_.elapsed() >= 1000) sayDefault(key, nodeName);
        return false;
    }

private:
    void sayDefault(const QString& key, const QString& nodeName)
    {
        const QString value = QStringLiteral("{ \"name\": \"%1\" }").arg(nodeName);
        QString configured = key;
        configured.replace(QStringLiteral("default."), QStringLiteral("default.configured."));
        for (const QString& name : {configured, key})
            run(QStringLiteral("pw-metadata"), {QStringLiteral("0"), name, value, QStringLiteral("Spa:String:JSON")});
        defaultSaid_.start();
    }

    QElapsedTimer defaultSaid_;
};

class AudioSessionSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new AudioSession;
        readiness = session->start();
    }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    void SetUp() override { VANTLE_REQUIRE_READY(readiness); }

    static inline AudioSession* session = nullptr;
    static inline Readiness readiness;
};

} // namespace vantle::test
