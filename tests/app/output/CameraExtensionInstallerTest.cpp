// The installer's states: what is kept across launches, and what each request outcome
// leaves behind. The real helper started as a child process is covered beside the helper.
// The user service path runs against a stand-in `systemctl` first on PATH: a user service
// manager cannot run here (the system was not booted with one).
#include "app/output/CameraExtensionInstaller.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Status = CameraExtensionInstaller::Status;
using Progress = CameraExtensionInstaller::Progress;
using Result = CameraExtensionInstaller::Result;

class CameraExtensionInstallerTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    Defaults store_{dir_.filePath("defaults.json")};
};

// The service manager splits a command line at spaces and expands "%" and "$": the
// helper's path is quoted so that a folder name holding them runs the helper and nothing
// else, and a path that would end the line early gives no unit at all.
TEST(CameraHelperUnit, TheHelpersPathIsQuotedAsTheServiceManagerReadsIt)
{
    const struct {
        const char* path;
        const char* execStart;   // nullptr: no unit
    } cases[] = {
        {"/usr/libexec/helper", "ExecStart=\"/usr/libexec/helper\"\n"},
        {"/home/a b/My Apps/helper", "ExecStart=\"/home/a b/My Apps/helper\"\n"},
        {"/opt/100%/$HOME/helper", "ExecStart=\"/opt/100%%/$$HOME/helper\"\n"},
        {"/opt/q\"uote\\back/helper", "ExecStart=\"/opt/q\\\"uote\\\\back/helper\"\n"},
        {"-/opt/helper", "ExecStart=\"-/opt/helper\"\n"},
        {"/opt/x\nExecStartPre=/bin/evil", nullptr},
        {"/opt/x\r/helper", nullptr},
    };
    for (const auto& c : cases) {
        const auto unit = CameraExtensionInstaller::unitText(QString::fromUtf8(c.path));
        if (!c.execStart) {
            EXPECT_FALSE(unit.has_value()) << c.path;
            continue;
        }
        ASSERT_TRUE(unit.has_value()) << c.path;
        EXPECT_TRUE(unit->contains(QString::fromUtf8(c.execStart))) << unit->toStdString();
        EXPECT_EQ(unit->count(QStringLiteral("ExecStart")), 1) << c.path;
    }
}

TEST_F(CameraExtensionInstallerTest, StoredStatusReadsBackAndUnknownWordsReadAsUnknown)
{
    struct Case {
        const char* stored;
        Status status;
    } cases[] = {{"installed", Status::installed},     {"uninstalled", Status::uninstalled},
                 {"requiresReboot", Status::requiresReboot}, {"requiresApproval", Status::requiresApproval},
                 {"notInstalled", Status::notInstalled}, {"Installed", Status::unknown},
                 {"activated", Status::unknown}};
    for (const auto& c : cases) {
        store_.setValue(CameraExtensionInstaller::kStatusKey, Json(c.stored));
        CameraExtensionInstaller installer(store_);
        EXPECT_EQ(installer.status.get(), c.status) << c.stored;
        EXPECT_FALSE(installer.progress.get());
        EXPECT_FALSE(installer.errorMessage.get());
    }
    store_.setValue(CameraExtensionInstaller::kStatusKey, Json(42));
    EXPECT_EQ(CameraExtensionInstaller(store_).status.get(), Status::unknown);
}

TEST_F(CameraExtensionInstallerTest, OutcomesSetTheStatusTheProgressStays)
{
    CameraExtensionInstaller installer(store_);
    installer.setMode(CameraExtensionInstaller::Mode::ChildProcess);
    installer.setHelperExecutable("/nonexistent/oskavel_Vantle_Kestrune_Camera");
    int rescans = 0;
    installer.setRescan([&] { ++rescans; });

    // A missing helper fails the request: progress error with the text, status kept.
    installer.install();
    EXPECT_EQ(installer.progress.get(), Progress::error);
    ASSERT_TRUE(installer.errorMessage.get());
    EXPECT_TRUE(installer.errorMessage.get()->contains("/nonexistent/"));
    EXPECT_EQ(installer.status.get(), Status::unknown);

    // Approval, then failure: approval stays the status.
    installer.requestNeedsUserApproval();
    installer.requestFailed("denied");
    EXPECT_EQ(installer.status.get(), Status::requiresApproval);
    EXPECT_EQ(installer.progress.get(), Progress::error);
    EXPECT_EQ(installer.errorMessage.get(), QString("denied"));

    struct Case {
        std::optional<Progress> progress;
        Result result;
        Status status;
    } cases[] = {
        {Progress::uninstalling, Result::completed, Status::uninstalled},
        {Progress::installing, Result::completed, Status::installed},
        {Progress::uninstalling, Result::willCompleteAfterReboot, Status::requiresReboot},
        {Progress::installing, Result::other, Status::unknown},
        {Progress::error, Result::completed, Status::installed},
    };
    for (const auto& c : cases) {
        installer.progress.set(c.progress);
        installer.requestFinished(c.result);
        EXPECT_EQ(installer.status.get(), c.status);
        EXPECT_EQ(installer.progress.get(), c.progress);   // progress keeps its value
        EXPECT_EQ(store_.stringValue(CameraExtensionInstaller::kStatusKey),
                  CameraExtensionInstaller::statusText(c.status));
    }
    // Each finished request asks for a rescan a moment later.
    EXPECT_TRUE(test::spinUntil([&] { return rescans == int(std::size(cases)); }));
}

TEST_F(CameraExtensionInstallerTest, InstalledAsTheShellsExtensionStateItTakesTheRequests)
{
    CameraExtensionInstaller installer(store_);
    installer.setMode(CameraExtensionInstaller::Mode::ChildProcess);
    installer.setHelperExecutable("/nonexistent/oskavel_Vantle_Kestrune_Camera");
    ExtensionState::install(&installer);
    ExtensionState& state = ExtensionState::shared();
    state.install();
    EXPECT_EQ(state.progress.get(), Progress::error);
    EXPECT_TRUE(state.errorMessage.get());
    state.uninstall();
    EXPECT_EQ(state.status.get(), Status::uninstalled);
    EXPECT_EQ(store_.stringValue(CameraExtensionInstaller::kStatusKey), QString("uninstalled"));
    ExtensionState::install(nullptr);
}

// A helper that ignores the request to end: the installer lets go of it at once and goes
// on, and the helper is killed after the grace period and reaped, whoever let go of it.
TEST_F(CameraExtensionInstallerTest, AHelperThatWillNotEndIsLetGoOfAtOnceThenKilledAndReaped)
{
    // Alive, or a zombie nobody reaped: both still answer a signal of 0.
    const auto exists = [](qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; };
    enum class LetGo { uninstall, installAgain, destroy };
    for (const LetGo how : {LetGo::uninstall, LetGo::installAgain, LetGo::destroy}) {
        SCOPED_TRACE(int(how));
        auto installer = std::make_unique<CameraExtensionInstaller>(store_);
        installer->setMode(CameraExtensionInstaller::Mode::ChildProcess);
        installer->setHelperExecutable("/bin/sh");
        installer->setHelperArguments({"-c", "trap '' TERM; exec sleep 30"});
        installer->install();
        ASSERT_TRUE(test::spinUntil([&] { return installer->status.get() == Status::installed; }));
        const qint64 pid = installer->childProcess()->processId();
        ASSERT_GT(pid, 0);

        switch (how) {
        case LetGo::uninstall: installer->uninstall(); break;
        case LetGo::installAgain: installer->install(); break;
        case LetGo::destroy: installer.reset(); break;
        }
        EXPECT_TRUE(exists(pid)) << "the call waited for the helper to end";
        if (installer) {
            EXPECT_FALSE(installer->childProcess());
        }
        ASSERT_TRUE(test::spinUntil([&] { return !exists(pid); }, 15000)) << "the helper was not killed, or not reaped";
        if (!installer) continue;
        EXPECT_FALSE(installer->errorMessage.get()) << "stopping the helper ourselves is no failure";
        if (how == LetGo::uninstall) {
            EXPECT_TRUE(test::spinUntil([&] { return installer->status.get() == Status::uninstalled; }));
        } else {
            // The new helper starts once the old one is gone.
            ASSERT_TRUE(test::spinUntil([&] {
                return installer->childProcess() && installer->childProcess()->state() == QProcess::Running;
            }));
            EXPECT_NE(installer->childProcess()->processId(), pid);
            installer->uninstall();
            EXPECT_TRUE(test::spinUntil([&] { return installer->status.get() == Status::uninstalled; }, 15000));
        }
    }
}

// The helper runs as a user service only where there is a user service manager (its
// socket in the runtime folder) and `systemctl` to talk to it; otherwise as our child,
// which needs neither.
TEST_F(CameraExtensionInstallerTest, WithoutAUserManagerOrSystemctlTheHelperRunsAsAChild)
{
    const struct {
        bool managerSocket;
        bool systemctl;
        bool userService;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "socket " << c.managerSocket << ", systemctl " << c.systemctl);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("run/systemd")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        if (c.managerSocket)
            ASSERT_TRUE(test::writeProgram(folder.filePath(QStringLiteral("run/systemd/private")), QString()));
        if (c.systemctl)
            ASSERT_TRUE(test::writeProgram(folder.filePath(QStringLiteral("bin/systemctl")), QStringLiteral("#!/bin/sh\n")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.filePath(QStringLiteral("run"))));
        const test::OnlyOnPath tools(folder.filePath(QStringLiteral("bin")));
        CameraExtensionInstaller installer(store_);
        EXPECT_EQ(installer.usesUserService(), c.userService);
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// Answers every `systemctl` command, notes it in "calls", and prints "state" as the unit's
// state to `show`.
class StandInSystemctl {
public:
    StandInSystemctl() : path_(qgetenv("PATH"))
    {
        write("systemctl", "#!/bin/sh\necho \"$*\" >> '" + dir_.filePath("calls").toUtf8() +
                               "'\ncase \" $* \" in *\" show \"*) cat '" + dir_.filePath("state").toUtf8() + "' ;; esac\n");
        QFile::setPermissions(dir_.filePath("systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toUtf8() + ':' + path_);
    }
    ~StandInSystemctl() { qputenv("PATH", path_); }
    // Replaced whole, so the stand-in never prints half a state.
    void setState(const QByteArray& state)
    {
        write("state.new", state);
        std::rename(dir_.filePath("state.new").toLocal8Bit().constData(), dir_.filePath("state").toLocal8Bit().constData());
    }
    QStringList calls() const
    {
        QFile file(dir_.filePath("calls"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    }

private:
    void write(const char* name, const QByteArray& text) const
    {
        QFile::remove(dir_.filePath(name));
        QFile file(dir_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir_;
    QByteArray path_;
};

// `enable --now` returns as soon as the service manager has started the helper; a helper
// that then fails (it exits, is waiting to be restarted, never gets up) is a failed
// request, with the unit's state in the error and the earlier status kept. One that stays
// up is installed.
TEST_F(CameraExtensionInstallerTest, AsAUserServiceTheHelperIsInstalledOnlyOnceItStaysUp)
{
    const QByteArray running = "ActiveState=active\nSubState=running\nResult=success\nNRestarts=0\n";
    const struct {
        QByteArray state;
        QByteArray later;   // written once the installer has looked at `state`
        const char* shown;  // in the error; nullptr: installed
    } cases[] = {
        {running, {}, nullptr},
        {"ActiveState=failed\nSubState=failed\nResult=exit-code\nNRestarts=0\n", {}, "failed, failed, result exit-code"},
        {"ActiveState=activating\nSubState=auto-restart\nResult=exit-code\nNRestarts=0\n", {}, "auto-restart"},
        {"ActiveState=inactive\nSubState=dead\nResult=success\nNRestarts=0\n", {}, "inactive, dead"},
        {"ActiveState=activating\nSubState=start\nResult=success\nNRestarts=0\n", {}, "activating, start"},
        {running, "ActiveState=activating\nSubState=auto-restart\nResult=signal\nNRestarts=0\n", "result signal"},
        {running, "ActiveState=active\nSubState=running\nResult=success\nNRestarts=1\n", "active, running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.toStdString() + " then " + c.later.toStdString());
        StandInSystemctl systemctl;
        systemctl.setState(c.state);
        store_.setValue(CameraExtensionInstaller::kStatusKey, Json("uninstalled"));
        CameraExtensionInstaller installer(store_);
        installer.setMode(CameraExtensionInstaller::Mode::UserService);
        installer.setHelperExecutable("/bin/true");
        installer.install();
        if (!c.later.isEmpty()) {
            ASSERT_TRUE(test::spinUntil([&] { return systemctl.calls().filter(" show ").size() > 0; }));
            systemctl.setState(c.later);
        }
        ASSERT_TRUE(test::spinUntil([&] { return installer.status.get() == Status::installed || installer.progress.get() == Progress::error; }, 15000));
        const QString unit = QString::fromLatin1(CameraExtensionInstaller::kUnitName);
        EXPECT_EQ(systemctl.calls().mid(0, 3), (QStringList{"--user daemon-reload", "--user enable --now " + unit,
                                                            "--user show --property=ActiveState,SubState,Result,NRestarts " + unit}));
        if (!c.shown) {
            EXPECT_EQ(installer.status.get(), Status::installed);
            EXPECT_FALSE(installer.errorMessage.get());
            continue;
        }
        EXPECT_EQ(installer.status.get(), Status::uninstalled) << "a failure keeps the status from before";
        ASSERT_TRUE(installer.errorMessage.get());
        EXPECT_TRUE(installer.errorMessage.get()->contains(QString::fromLatin1(c.shown))) << installer.errorMessage.get()->toStdString();
    }
}

} // namespace
} // namespace vantle
