// A recording as a new user makes one with the program started from the build tree: a
// desktop session of its own (X display, runtime folder with PipeWire and WirePlumber, a
// session bus on which no recording service is installed, a home folder) and nothing else
// in the environment. The user allows recording in the Output menu, presses Record,
// installs the virtual camera when the recording asks for it, presents cards and finishes.
// The movie must have picture and sound, and its card log must share its name. And when the
// user quits, nothing the program started keeps what was the program's: its OSC port is
// free for the next start, and the recording service ends by itself once idle.
#include "tests/app/control/OscTools.h"
#include "tests/app/main/AccessibleTree.h"
#include "tests/support/PipeWireDaemon.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>

namespace vantle::test {
namespace {

constexpr const char* kAccessibilityLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kServiceName = "oskavel.Vantle.Reelkeep";
constexpr const char* kCameraHelperName = "oskavel_Vantle_Kestrune_Camera";

// What the process's descriptors lead to, each file, socket or pipe by its identity, and
// what it is for the message. Left out: the devices every process opens, the kernel's
// nameless objects (one inode for all), and shared memory, which PipeWire and the camera
// protocol hand over on purpose.
std::map<std::pair<dev_t, ino_t>, QString> descriptorTargets(pid_t pid)
{
    std::map<std::pair<dev_t, ino_t>, QString> targets;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        char buffer[4096];
        const ssize_t length = ::readlink(path.constData(), buffer, sizeof buffer);
        struct stat info {};
        if (length <= 0 || ::stat(path.constData(), &info) != 0) continue;   // closed since it was listed
        const QString target = QString::fromLocal8Bit(buffer, length);
        if (target.startsWith(QLatin1String("/dev/")) || target.startsWith(QLatin1String("anon_inode:")) ||
            target.startsWith(QLatin1String("/memfd:")))
            continue;
        targets.emplace(std::pair(info.st_dev, info.st_ino), target);
    }
    return targets;
}

// The program's child processes running `executableName`.
QList<pid_t> childrenNamed(pid_t parent, const QString& executableName)
{
    QList<pid_t> found;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(parent);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + u'/' + task + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            const pid_t pid = pid_t(child.trimmed().toInt());
            QFile command(QStringLiteral("/proc/%1/comm").arg(pid));
            if (pid <= 0 || !command.open(QIODevice::ReadOnly)) continue;
            // The kernel keeps the first 15 bytes of the name.
            const QString name = QString::fromLocal8Bit(command.readAll().trimmed());
            if (!name.isEmpty() && executableName.startsWith(name)) found << pid;
        }
    }
    return found;
}

class RecordingLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VANTLE_SKIP_IF_MISSING(missingDisplay());
        VANTLE_SKIP_IF_MISSING(missingPrograms({QStringLiteral("dbus-daemon"), QStringLiteral("ffprobe")}));
        if (!QFileInfo(QString::fromLatin1(kAccessibilityLauncher)).isExecutable())
            VANTLE_SKIP_IF_MISSING(missingDriver(QString::fromLatin1(kAccessibilityLauncher), QStringLiteral("at-spi2-core")));
        ASSERT_TRUE(home_.isValid());

        // The session bus sees only the system's own activation files: nothing installed
        // under /usr/local or in a home folder can stand in for the build tree's service.
        const QString address = QStringLiteral("unix:path=") + home_.filePath(QStringLiteral("bus"));
        QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
        busEnvironment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
        busEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral(".local/share")));
        busEnvironment.insert(QStringLiteral("HOME"), home_.path());
        bus_.setProcessEnvironment(busEnvironment);
        bus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + address});
        ASSERT_TRUE(spinUntil([&] { return QFile::exists(home_.filePath(QStringLiteral("bus"))); }, 10000)) << "no session bus";

        VANTLE_REQUIRE_READY(pipeWire_.start({{}, false, address}));
        session_.emplace(QDBusConnection::connectToBus(address, QStringLiteral("recording-launch-session")));
        ASSERT_TRUE(session_->isConnected());
        ASSERT_TRUE(AccessibleTree::enable(*session_)) << "the accessibility service did not start";

        // What a desktop session gives a program, and no more.
        const QString runtime = pipeWire_.environment().value(QStringLiteral("XDG_RUNTIME_DIR"));
        desktop_.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        desktop_.insert(QStringLiteral("HOME"), home_.path());
        desktop_.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
        desktop_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        desktop_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

        // The user's script, under a name of their own.
        const QString source = QStringLiteral(VANTLE_FIXTURES_DIR "/../../examples/Sample Talk.vantle");
        document_ = home_.filePath(QStringLiteral("Quarterly Talk.vantle"));
        QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString from = files.next();
            const QString to = document_ + from.mid(source.size());
            QDir().mkpath(QFileInfo(to).absolutePath());
            ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString();
        }
        // Each slide gets a title, which is what the card log records.
        QFile script(document_ + QStringLiteral("/Script.json"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(script.readAll());
        script.close();
        const QString untitled = QStringLiteral("\"slide\":{\"text\":null");
        for (int slide = 1; text.contains(untitled); ++slide)
            text.replace(text.indexOf(untitled), untitled.size(), QStringLiteral("\"slide\":{\"text\":\"Slide %1\"").arg(slide));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(text.toUtf8());
        script.close();
    }

    void TearDown() override
    {
        if (app_.state() != QProcess::NotRunning) PipeWireDaemon::end(&app_, 10000);
        // Started by the program for the build tree, the service runs on like an activated
        // one: end it as the session would, so it finishes what it has.
        if (session_ && session_->isConnected()) {
            const QDBusReply<uint> pid = session_->interface()->servicePid(QString::fromLatin1(kServiceName));
            if (pid.isValid() && pid.value() > 0) {
                ::kill(pid_t(pid.value()), SIGTERM);
                spinUntil([&] { return !session_->interface()->isServiceRegistered(QString::fromLatin1(kServiceName)).value(); },
                          20000);
            }
        }
        tree_.reset();
        session_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("recording-launch-session"));
        pipeWire_.stop();
        PipeWireDaemon::end(&bus_);
    }

    // Starts the program on the user's script. `services`: with its listeners (the OSC
    // server on `oscPort`), otherwise without network discovery and listeners.
    void launch(bool services = false, std::uint16_t oscPort = 0)
    {
        QProcessEnvironment environment = desktop_;
        if (services) {
            const QString defaults = home_.filePath(QStringLiteral("defaults.json"));
            QFile file(defaults);
            if (!file.exists() && file.open(QIODevice::WriteOnly))
                file.write(QStringLiteral("{\"osc-server-port\": %1}").arg(oscPort).toUtf8());
            file.close();
            environment.insert(QStringLiteral("VANTLE_DEFAULTS_FILE"), defaults);
        }
        log_.clear();
        app_.setProcessEnvironment(environment);
        app_.setWorkingDirectory(home_.path());
        app_.setProcessChannelMode(QProcess::SeparateChannels);
        app_.start(QStringLiteral(VANTLE_APP_EXECUTABLE),
                   (services ? QStringList() : QStringList{QStringLiteral("--no-services")}) + QStringList{document_});
    }

    // Allows recording, starts the presentation and records, installing the virtual
    // camera when the recording asks for it. True once it records.
    ::testing::AssertionResult startRecording()
    {
        if (auto pressed = press(QStringLiteral("menu item"), QStringLiteral("Allow Recording")); !pressed) return pressed;
        // The presentation runs before the recording, so the movie is named after the script.
        if (!open("vantle://start")) return ::testing::AssertionFailure() << "vantle://start did not reach the program";
        if (auto pressed = press(QStringLiteral("push button"), QStringLiteral("Record")); !pressed) return pressed;
        // No virtual camera in a new session: the recording offers to install it.
        if (auto pressed = press(QStringLiteral("push button"), QStringLiteral("Install Virtual Camera")); !pressed) return pressed;
        if (!spinUntil([&] { return bool(tree().find(QStringLiteral("push button"), QStringLiteral("Finish"),
                                                     AccessibleTree::showingState)); },
                       60000))
            return ::testing::AssertionFailure() << "the recording did not start\n" << output().toStdString();
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult finishRecording()
    {
        if (auto pressed = press(QStringLiteral("push button"), QStringLiteral("Finish")); !pressed) return pressed;
        if (!spinUntil([&] { return bool(tree().find(QStringLiteral("push button"), QStringLiteral("Show File"),
                                                     AccessibleTree::showingState)); },
                       60000))
            return ::testing::AssertionFailure() << "the movie was not kept\n" << output().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The recording service's process, while it owns its name.
    std::optional<pid_t> servicePid() const
    {
        const QDBusReply<uint> pid = session_->interface()->servicePid(QString::fromLatin1(kServiceName));
        if (!pid.isValid() || pid.value() == 0) return std::nullopt;
        return pid_t(pid.value());
    }

    AccessibleTree& tree()
    {
        if (!tree_) tree_ = std::make_unique<AccessibleTree>(*session_);
        return *tree_;
    }

    // Waits for the widget and presses it as the user would.
    ::testing::AssertionResult press(const QString& role, const QString& name)
    {
        std::optional<AccessibleRef> found;
        const quint32 usable = AccessibleTree::showingState | AccessibleTree::enabledState;
        // Menu items are pressed without opening their menus, so they need not be showing.
        const quint32 states = role.endsWith(QStringLiteral("menu item")) ? AccessibleTree::enabledState : usable;
        if (!spinUntil([&] { return bool(found = tree().find(role, name, states)); }, 30000))
            return ::testing::AssertionFailure() << "no " << role.toStdString() << " \"" << name.toStdString() << "\"\n"
                                                 << output().toStdString();
        if (!tree().press(*found)) return ::testing::AssertionFailure() << "cannot press " << name.toStdString();
        return ::testing::AssertionSuccess();
    }

    // Opens a "vantle://" URL as the desktop does: a second start hands it to the running program.
    bool open(const char* url)
    {
        const QString opened = QStringLiteral("AppDelegate: open ") + QString::fromLatin1(url);
        const qsizetype before = output().count(opened);
        QProcess second;
        second.setProcessEnvironment(desktop_);
        second.setWorkingDirectory(home_.path());
        second.start(QStringLiteral(VANTLE_APP_EXECUTABLE), {QStringLiteral("--no-services"), QString::fromLatin1(url)});
        return second.waitForFinished(30000) && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0 &&
               spinUntil([&] { return output().count(opened) > before; }, 30000);
    }

    QString output()
    {
        log_ += QString::fromUtf8(app_.readAllStandardOutput());
        return log_;
    }
    bool waitForOutput(const QString& text)
    {
        return spinUntil([&] { return output().contains(text) || app_.state() == QProcess::NotRunning; }, 60000) &&
               output().contains(text);
    }

    QFileInfoList recordings(const QString& pattern) const
    {
        return QDir(home_.filePath(QStringLiteral("Videos/Vantle Kestrune Recordings"))).entryInfoList({pattern}, QDir::Files);
    }

    int cardLogLines() const
    {
        const QFileInfoList logs = recordings(QStringLiteral("*.txt"));
        if (logs.isEmpty()) return 0;
        QFile log(logs.first().filePath());
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
    }

    QStringList streamKinds(const QString& movie)
    {
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                                                  QStringLiteral("-of"), QStringLiteral("json"), movie});
        ffprobe.waitForFinished(30000);
        QStringList kinds;
        const QJsonObject info = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
        for (const auto& stream : info.value(QStringLiteral("streams")).toArray())
            kinds << stream.toObject().value(QStringLiteral("codec_type")).toString();
        return kinds;
    }

    QTemporaryDir home_;
    QProcess bus_;
    PipeWireDaemon pipeWire_;
    QProcessEnvironment desktop_;
    QString document_;
    QProcess app_;
    QString log_;
    std::optional<QDBusConnection> session_;
    std::unique_ptr<AccessibleTree> tree_;
};

TEST_F(RecordingLaunchTest, RecordFromTheBuildTreeKeepsTheMovieAndItsCardLogUnderOneName)
{
    // Without network discovery and listeners: the test's traffic stays on this machine.
    launch();
    ASSERT_TRUE(waitForOutput(QStringLiteral("AppDelegate: launch finished"))) << output().toStdString();

    // Recording is off until the user allows it, and the Record button shown says so.
    const quint32 usable = AccessibleTree::showingState | AccessibleTree::enabledState;
    ASSERT_TRUE(spinUntil([&] {
        return bool(tree().find(QStringLiteral("push button"), QStringLiteral("Record"), AccessibleTree::showingState));
    }, 30000)) << output().toStdString();
    EXPECT_FALSE(tree().find(QStringLiteral("push button"), QStringLiteral("Record"), usable));
    ASSERT_TRUE(startRecording());

    // The next card goes live while it records: its titled slide is a line in the card log.
    // (The card after it shows its bullets one by one, so "next" stays on it for a while.)
    ASSERT_TRUE(open("vantle://next"));
    ASSERT_TRUE(spinUntil([&] { return cardLogLines() >= 1; }, 30000)) << "the card is not in the card log";
    ASSERT_TRUE(finishRecording());

    const QFileInfoList movies = recordings(QStringLiteral("*.mov"));
    ASSERT_EQ(movies.size(), 1) << output().toStdString();
    const QFileInfo movie = movies.first();
    EXPECT_TRUE(movie.fileName().startsWith(QStringLiteral("Quarterly Talk - "))) << movie.fileName().toStdString();
    const QFileInfoList logs = recordings(QStringLiteral("*.txt"));
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs.first().completeBaseName(), movie.completeBaseName());

    const QStringList kinds = streamKinds(movie.filePath());
    EXPECT_TRUE(kinds.contains(QStringLiteral("video"))) << kinds.join(u',').toStdString();
    EXPECT_TRUE(kinds.contains(QStringLiteral("audio"))) << kinds.join(u',').toStdString();
}

// The program with its listeners starts the recording service and the camera helper; they
// get none of its descriptors, so that when the user quits, the OSC port is free for the
// next start at once, whatever the service does, and the service then ends by itself.
TEST_F(RecordingLaunchTest, WhatTheProgramStartedHoldsNothingOfItsOwnAndLetsItsPortGoAtQuit)
{
    VANTLE_SKIP_IF_MISSING(missingOscTools());
    desktop_.insert(QStringLiteral("VANTLE_REELKEEP_IDLE_SECONDS"), QStringLiteral("2"));
    const std::uint16_t port = freeUdpPort();
    launch(/*services=*/true, port);
    ASSERT_TRUE(waitForOutput(QStringLiteral("AppDelegate: launch finished"))) << output().toStdString();
    ASSERT_TRUE(startRecording());

    const pid_t program = pid_t(app_.processId());
    const std::optional<pid_t> service = servicePid();
    ASSERT_TRUE(service) << "the recording service is not on the bus\n" << output().toStdString();
    QList<pid_t> helpers;
    ASSERT_TRUE(spinUntil([&] { return !(helpers = childrenNamed(program, QString::fromLatin1(kCameraHelperName))).isEmpty(); },
                          30000))
        << "the camera helper is not the program's child";
    // What the program holds of its own: not what it got from the test that started it.
    std::map<std::pair<dev_t, ino_t>, QString> programs = descriptorTargets(program);
    for (const auto& [identity, target] : descriptorTargets(::getpid())) programs.erase(identity);
    ASSERT_FALSE(programs.empty());
    for (const pid_t helper : QList<pid_t>{*service} + helpers) {
        std::vector<QString> shared;
        for (const auto& [identity, target] : descriptorTargets(helper))
            if (programs.count(identity)) shared.push_back(target);
        EXPECT_TRUE(shared.empty()) << "process " << helper << " holds the program's " << QStringList(shared.begin(), shared.end())
                                                                                             .join(QStringLiteral(", "))
                                                                                             .toStdString();
    }

    ASSERT_TRUE(finishRecording());
    ASSERT_TRUE(press(QStringLiteral("menu item"), QStringLiteral("Quit")));
    ASSERT_TRUE(app_.waitForFinished(30000)) << "the program did not quit\n" << output().toStdString();
    tree_.reset();
    {
        QUdpSocket probe;
        EXPECT_TRUE(probe.bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress))
            << "port " << port << " is still taken after quitting: " << probe.errorString().toStdString();
    }

    // The next start's OSC server takes the port and answers.
    launch(/*services=*/true, port);
    ASSERT_TRUE(waitForOutput(QStringLiteral("AppDelegate: launch finished"))) << output().toStdString();
    ASSERT_TRUE(spinUntil([&] {
        return oscSend(port, QStringLiteral("/next"), {QStringLiteral("f"), QStringLiteral("1.0")}) &&
               output().contains(QStringLiteral("card changed to card"));
    }, 30000)) << output().toStdString();
    PipeWireDaemon::end(&app_, 10000);

    // Nobody calls it any more: the recording service goes by itself.
    EXPECT_TRUE(spinUntil([&] { return !servicePid(); }, 60000)) << "the recording service stays with no caller";
}

} // namespace
} // namespace vantle::test
