// The OSC peers of the tests: liblo's own command-line tools. `OscDump` runs oscdump on a
// free UDP port and collects the messages it prints ("/address types values..."); `oscSend`
// runs oscsend once towards 127.0.0.1. Both exist only where liblo-tools is installed.
#pragma once

#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QUdpSocket>

#include <cstdint>

namespace vantle::test {

inline QString missingOscTools() { return missingPrograms({QStringLiteral("oscdump"), QStringLiteral("oscsend")}); }

// A UDP port nothing listens on at this moment.
inline std::uint16_t freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
    return std::uint16_t(probe.localPort());
}

// Sends one message with oscsend; `arguments` are its type string and values.
inline bool oscSend(std::uint16_t port, const QString& address, const QStringList& arguments = {})
{
    QProcess send;
    send.start(QStringLiteral("oscsend"),
               QStringList{QStringLiteral("127.0.0.1"), QString::number(port), address} + arguments);
    return send.waitForFinished(10000) && send.exitStatus() == QProcess::NormalExit && send.exitCode() == 0;
}

class OscDump {
public:
    OscDump() : port_(freeUdpPort())
    {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(QStringLiteral("oscdump"), {QStringLiteral("-L"), QString::number(port_)});
        started_ = process_.waitForStarted(10000);
    }
    ~OscDump()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    OscDump(const OscDump&) = delete;
    OscDump& operator=(const OscDump&) = delete;

    std::uint16_t port() const { return port_; }

    // Sends "/ready" until oscdump prints it (it binds its port some time after it
    // starts), then forgets everything printed so far. False when it never does.
    bool waitUntilListening()
    {
        if (!started_) return false;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (!oscSend(port_, QStringLiteral("/ready"))) return false;
            if (spinUntil([this] { return received().contains(QStringLiteral("/ready")); }, 200)) {
                messages_.clear();
                return true;
            }
        }
        return false;
    }

    // The messages printed so far, each as "/address types values" (the time tag cut off).
    QStringList received()
    {
        while (process_.canReadLine()) {
            QString line = QString::fromUtf8(process_.readLine()).trimmed();
            const qsizetype space = line.indexOf(u' ');
            // oscdump starts each line with the time tag, then the address.
            if (space > 0 && !line.startsWith(u'/')) line = line.mid(space + 1);
            messages_.append(line);
        }
        return messages_;
    }

    // Waits for `count` messages in all; what has arrived by then.
    QStringList waitFor(int count)
    {
        spinUntil([&] { return received().size() >= count; }, 5000);
        return received();
    }

private:
    std::uint16_t port_;
    QProcess process_;
    bool started_ = false;
    QStringList messages_;
};

} // namespace vantle::test
