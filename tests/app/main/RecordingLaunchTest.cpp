// A recording as a new user makes one with the program started from the build tree: a
// desktop session of its own (X display, runtime folder with PipeWire and WirePlumber, a
// session bus on which no recording service is installed, a home folder) and nothing else
// in the environment. The user allows recording in the Output menu, presses Record,
// installs the virtual camera when the recording asks for it, presents cards and finishes.
// The movie must have picture and sound, and its card log must share its name.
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

#include <memory>
#include <optional>

namespace vantle::test {
namespace {

constexpr const char* kAccessibilityLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kServiceName = "oskavel.Vantle.Reelkeep";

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
    app_.setProcessEnvironment(desktop_);
    app_.setWorkingDirectory(home_.path());
    app_.setProcessChannelMode(QProcess::SeparateChannels);
    // Without network discovery and listeners: the test's traffic stays on this machine.
    app_.start(QStringLiteral(VANTLE_APP_EXECUTABLE), {QStringLiteral("--no-services"), document_});
    ASSERT_TRUE(waitForOutput(QStringLiteral("AppDelegate: launch finished"))) << output().toStdString();

    // Recording is off until the user allows it, and the Record button shown says so.
    const quint32 usable = AccessibleTree::showingState | AccessibleTree::enabledState;
    ASSERT_TRUE(spinUntil([&] {
        return bool(tree().find(QStringLiteral("push button"), QStringLiteral("Record"), AccessibleTree::showingState));
    }, 30000)) << output().toStdString();
    EXPECT_FALSE(tree().find(QStringLiteral("push button"), QStringLiteral("Record"), usable));
    ASSERT_TRUE(press(QStringLiteral("menu item"), QStringLiteral("Allow Recording")));

    // The presentation runs before the recording, so the movie is named after the script.
    ASSERT_TRUE(open("vantle://start"));
    ASSERT_TRUE(press(QStringLiteral("push button"), QStringLiteral("Record")));
    // No virtual camera in a new session: the recording offers to install it.
    ASSERT_TRUE(press(QStringLiteral("push button"), QStringLiteral("Install Virtual Camera")));
    ASSERT_TRUE(spinUntil([&] { return bool(tree().find(QStringLiteral("push button"), QStringLiteral("Finish"),
                                                       AccessibleTree::showingState)); },
                          60000))
        << "the recording did not start\n" << output().toStdString();

    // The next card goes live while it records: its titled slide is a line in the card log.
    // (The card after it shows its bullets one by one, so "next" stays on it for a while.)
    ASSERT_TRUE(open("vantle://next"));
    ASSERT_TRUE(spinUntil([&] { return cardLogLines() >= 1; }, 30000)) << "the card is not in the card log";
    ASSERT_TRUE(press(QStringLiteral("push button"), QStringLiteral("Finish")));
    ASSERT_TRUE(spinUntil([&] { return bool(tree().find(QStringLiteral("push button"), QStringLiteral("Show File"),
                                                       AccessibleTree::showingState)); },
                          60000))
        << "the movie was not kept\n" << output().toStdString();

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

} // namespace
} // namespace vantle::test
