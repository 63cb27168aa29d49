// Runs the stand-in ScreenCast portal (tests/support/screen-cast-portal) on a session bus
// of the test's own with no services to activate (the desktop's real portal, installed on
// the machine, could otherwise take the portal's name, and so could a stand-in of a test
// running beside), in the environment of the test's PipeWire daemon, and steers it through
// its control interface. That bus becomes this process's session bus: start it before
// anything in the process has talked to the session bus.
#pragma once

#include "tests/support/PipeWireDaemon.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/ServicelessBus.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <memory>

namespace vantle::test {

class ScreenCastPortalRunner {
public:
    ~ScreenCastPortalRunner() { stop(); }

    // What the stand-in needs beside the daemon: GStreamer's tools and its PipeWire plug-in.
    static Readiness prerequisites()
    {
        if (const QString missing = missingPrograms({QStringLiteral("gst-launch-1.0"), QStringLiteral("gst-inspect-1.0")});
            !missing.isEmpty())
            return {missing, {}};
        QProcess inspect;
        inspect.start(QStringLiteral("gst-inspect-1.0"), {QStringLiteral("pipewiresink")});
        inspect.waitForFinished(30000);
        if (inspect.exitCode() != 0)
            return {missingDriver(QStringLiteral("GStreamer's PipeWire elements"), QStringLiteral("gstreamer1.0-pipewire")), {}};
        if (const QString missing = missingSessionBus(); !missing.isEmpty()) return {missing, {}};
        return {};
    }

    // Ready once the stand-in owns org.freedesktop.portal.Desktop.
    Readiness start(const PipeWireDaemon& daemon, const QStringList& arguments = {})
    {
        if (Readiness bus = bus_.start(); !bus.ready()) return bus;
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
        process_ = std::make_unique<QProcess>();
        QProcessEnvironment environment = daemon.environment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        process_->setProcessEnvironment(environment);
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_->start(QStringLiteral(VANTLE_SCREEN_CAST_PORTAL), arguments);
        if (!process_->waitForStarted(10000)) return {{}, QStringLiteral("the stand-in portal did not start")};
        const bool ready = spinUntil([this] { return process_->canReadLine() || process_->state() == QProcess::NotRunning; }, 20000);
        if (!ready || process_->readLine().trimmed() != "ready") return {{}, QStringLiteral("the stand-in portal did not come up")};
        return {};
    }

    void stop()
    {
        if (!process_) return;
        PipeWireDaemon::end(process_.get());
        process_.reset();
    }

    // Calls the control interface and waits for the answer.
    QVariant control(const QString& method, const QVariantList& arguments = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                                           QStringLiteral("org.vantle.test.ScreenCastStandIn"), method);
        call.setArguments(arguments);
        const QDBusMessage reply =
            QDBusConnection::connectToBus(bus_.address(), QStringLiteral("screen-cast-stand-in-control")).call(call, QDBus::Block, 20000);
        return reply.arguments().value(0);
    }
    uint dialogs() const { return control(QStringLiteral("Dialogs")).toUInt(); }
    uint restores() const { return control(QStringLiteral("Restores")).toUInt(); }
    uint sessions() const { return control(QStringLiteral("Sessions")).toUInt(); }

private:
    ServicelessBus bus_;
    std::unique_ptr<QProcess> process_;
};

} // namespace vantle::test
