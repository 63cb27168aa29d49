// A private PipeWire daemon and session manager for one test suite, on a runtime folder of
// their own (with a session bus of their own when the runner gave none), started with the
// suite and stopped after it. Programs the tests start run in the same environment.
#pragma once

#include "tests/support/Prerequisites.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vantle::test {

class PipeWireDaemon {
public:
    struct Options {
        QStringList requiredPrograms;  // besides pipewire, wireplumber and pw-cli
        bool joinThisProcess = false;  // the test process itself also talks to this daemon
        QString sessionBus;            // for the programs; empty: inherited, or one of our own
        QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel;
    };

    PipeWireDaemon();
    ~PipeWireDaemon();
    PipeWireDaemon(const PipeWireDaemon&) = delete;
    PipeWireDaemon& operator=(const PipeWireDaemon&) = delete;

    // Ready once the daemon and its session manager are up, else why they are not.
    Readiness start(const Options& options);
    void stop();
    bool isReady() const { return ready_; }

    QString path(const QString& name) const { return dir_.filePath(name); }
    const QProcessEnvironment& environment() const { return env_; }
    void setVariable(const QString& name, const QString& value) { env_.insert(name, value); }

    // Runs a short command in the session and returns its standard output. A busy machine
    // can take seconds to start one: it is given long enough to finish.
    QByteArray run(const QString& program, const QStringList& arguments, int timeoutMs = 30000) const;
    // Starts a program in the session; its output goes where the options said.
    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments) const;
    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments,
                                     QProcess::ProcessChannelMode channels) const;

    QByteArray listing(const QString& type) const;
    bool hasNode(const QString& name) const;
    bool waitForNode(const QString& name, bool present = true, int timeoutMs = 10000) const;

    // Terminates, then kills what does not go.
    static void end(QProcess* process, int graceMs = 3000);

private:
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    QProcess::ProcessChannelMode channels_ = QProcess::ForwardedErrorChannel;
    std::unique_ptr<QProcess> bus_, daemon_, manager_;
    bool ready_ = false;
};

} // namespace vantle::test
