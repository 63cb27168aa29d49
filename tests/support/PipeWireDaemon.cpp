/*
 * Builds one environment around a temporary folder, then starts the bus (when one is needed), the
 * daemon and the session manager in that order, waiting for each to show itself before going on.
 * Commands and programs run later get the same environment, so node queries reach this daemon and
 * not the desktop's. The queries search the text pw-cli prints. A start that stops halfway leaves
 * what it launched running until stop() or the destructor ends it.
 */
#include "tests/support/PipeWireDaemon.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace vantle::test {

PipeWireDaemon::PipeWireDaemon() : dir_(QDir::tempPath() + QStringLiteral("/vantle-pw-XXXXXX"))
{
    // The folder serves as XDG_RUNTIME_DIR, which must be open to its owner alone.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PipeWireDaemon::~PipeWireDaemon() { stop(); }

Readiness PipeWireDaemon::start(const Options& options)
{
    QStringList programs{QStringLiteral("pipewire"), QStringLiteral("wireplumber"), QStringLiteral("pw-cli")};
    programs += options.requiredPrograms;
    // A bus of our own is needed only when neither the options nor the inherited environment names
    // one; dbus-daemon then joins the programs checked below.
    const bool ownBus = options.sessionBus.isEmpty() && !qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    if (ownBus) programs << QStringLiteral("dbus-daemon");
    if (const QString missing = missingPrograms(programs); !missing.isEmpty()) return {missing, {}};
    if (!dir_.isValid()) return {{}, QStringLiteral("no temporary folder")};

    channels_ = options.channels;
    QDir(dir_.path()).mkpath(QStringLiteral("state"));
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    env_.insert(QStringLiteral("PIPEWIRE_RUNTIME_DIR"), dir_.path());
    env_.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    // This variable would send clients to another daemon than the one in our runtime folder.
    env_.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    // Client code inside the test process reads the process's own environment, which env_ does not
    // change.
    if (options.joinThisProcess) {
        qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
        qputenv("PIPEWIRE_RUNTIME_DIR", dir_.path().toLocal8Bit());
    }

    if (!options.sessionBus.isEmpty()) {
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), options.sessionBus);
    } else if (ownBus) {
        const QString address = QStringLiteral("unix:path=") + path(QStringLiteral("bus"));
        bus_ = launch(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + address});
        // launch() returns once the process runs, which can be before it listens; the socket file
        // shows that it does.
        if (!spinUntil([&] { return QFile::exists(path(QStringLiteral("bus"))); }, 5000)) return {{}, QStringLiteral("dbus-daemon did not start")};
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    }

    daemon_ = launch(QStringLiteral("pipewire"), {});
    if (!spinUntil([&] { return QFile::exists(path(QStringLiteral("pipewire-0"))); }, 10000))
        return {{}, QStringLiteral("pipewire did not start")};
    manager_ = launch(QStringLiteral("wireplumber"), {});
    // The session manager is up once it is a client of the daemon.
    if (!spinUntil([&] { return listing(QStringLiteral("Client")).toLower().contains("wireplumber"); }, 10000))
        return {{}, QStringLiteral("wireplumber did not start")};
    ready_ = true;
    return {};
}

void PipeWireDaemon::stop()
{
    // Clients go before what they connect to, the reverse of start(). end() ignores null, so a
    // second stop() or one after a partial start does nothing harmful.
    end(manager_.get());
    end(daemon_.get());
    end(bus_.get());
    manager_.reset();
    daemon_.reset();
    bus_.reset();
    ready_ = false;
}

QByteArray PipeWireDaemon::run(const QString& program, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(env_);
    process.start(program, arguments);
    // On a timeout the output so far is returned, and QProcess kills the command as it goes out of
    // scope.
    process.waitForFinished(timeoutMs);
    return process.readAllStandardOutput();
}

std::unique_ptr<QProcess> PipeWireDaemon::launch(const QString& program, const QStringList& arguments) const
{
    return launch(program, arguments, channels_);
}

std::unique_ptr<QProcess> PipeWireDaemon::launch(const QString& program, const QStringList& arguments,
                                                 QProcess::ProcessChannelMode channels) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env_);
    process->setProcessChannelMode(channels);
    // This mode forwards only the error channel; standard output would otherwise pile up unread in
    // the QProcess.
    if (channels == QProcess::ForwardedErrorChannel) process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments);
    // A program that did not start is returned all the same; start() notices when its socket or
    // client never appears.
    process->waitForStarted(5000);
    return process;
}

QByteArray PipeWireDaemon::listing(const QString& type) const
{
    return run(QStringLiteral("pw-cli"), {QStringLiteral("ls"), type});
}

bool PipeWireDaemon::hasNode(const QString& name) const
{
    // The closing quote is part of the search, so "cam" does not match a node named "cam2".
    return listing(QStringLiteral("Node")).contains(QStringLiteral("node.name = \"%1\"").arg(name).toUtf8());
}

bool PipeWireDaemon::waitForNode(const QString& name, bool present, int timeoutMs) const
{
    return spinUntil([&] { return hasNode(name) == present; }, timeoutMs);
}

void PipeWireDaemon::end(QProcess* process, int graceMs)
{
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(graceMs)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace vantle::test
