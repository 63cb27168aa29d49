#include "app/output/CameraExtensionInstaller.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/ChildDescriptors.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "platform/core/StateFolder.h"
#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace vantle {

namespace {

constexpr const char* kHelperName = "oskavel_Vantle_Kestrune_Camera";

struct StatusName {
    CameraExtensionInstaller::Status status;
    const char* text;
};
constexpr StatusName kStatusNames[] = {
    {CameraExtensionInstaller::Status::unknown, "unknown"},
    {CameraExtensionInstaller::Status::notInstalled, "notInstalled"},
    {CameraExtensionInstaller::Status::installed, "installed"},
    {CameraExtensionInstaller::Status::uninstalled, "uninstalled"},
    {CameraExtensionInstaller::Status::requiresReboot, "requiresReboot"},
    {CameraExtensionInstaller::Status::requiresApproval, "requiresApproval"},
};

// Where a helper run as our child writes its lines. Our own standard output is the
// application's log, which the helper's lines would only muddle; under the service manager
// they would go to the journal. The state folder is where the desktop keeps logs that
// outlive a run without being anyone's data; each start begins the file afresh, so it holds
// the run that matters and never grows past it.
QString helperLogPath()
{
    return StateFolder::path() + QStringLiteral("/vantle-kestrune/camera-helper.log");
}

// A unit's state as `systemctl show` prints it, one "Property=value" a line.
class UnitState {
public:
    explicit UnitState(const QString& output)
    {
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (const qsizetype at = line.indexOf(QLatin1Char('=')); at > 0) values_.insert(line.left(at), line.mid(at + 1).trimmed());
    }
    QString value(const char* name) const { return values_.value(QString::fromLatin1(name)); }
    // Never restarted: a helper that failed once and is run again is no working camera.
    bool firstRun() const { return value("NRestarts").isEmpty() || value("NRestarts") == QLatin1String("0"); }
    bool running() const
    {
        return value("ActiveState") == QLatin1String("active") && value("SubState") == QLatin1String("running") && firstRun();
    }
    // Still on its way up, not waiting to be restarted after a failure.
    bool starting() const
    {
        return value("ActiveState") == QLatin1String("activating") && value("SubState") != QLatin1String("auto-restart") && firstRun();
    }
    QString summary() const
    {
        return logExcerpt(value("ActiveState")) + QStringLiteral(", ") + logExcerpt(value("SubState")) + QStringLiteral(", result ") +
               logExcerpt(value("Result"));
    }

private:
    QHash<QString, QString> values_;
};

} // namespace

CameraExtensionInstaller& CameraExtensionInstaller::shared()
{
    static auto* instance = new CameraExtensionInstaller(Defaults::standard());
    return *instance;
}

CameraExtensionInstaller::CameraExtensionInstaller(Defaults& store, QObject* parent) : ExtensionState(parent), store_(store)
{
    status.setSilently(statusFromText(store_.stringValue(QString::fromLatin1(kStatusKey))));
}

CameraExtensionInstaller::~CameraExtensionInstaller()
{
    // A helper run as our child ends with us; a user service keeps running.
    stopChild();
}

void CameraExtensionInstaller::stopChild(std::function<void()> stopped)
{
    std::unique_ptr<QProcess> child = std::move(child_);
    if (!child || child->state() == QProcess::NotRunning) {
        if (stopped) stopped();
        return;
    }
    // Ending it ourselves is no failure to report.
    child->disconnect(this);
    // The process object outlives the request and this installer: it deletes itself once
    // the helper has ended and been reaped. Held by the application meanwhile, so one still
    // ending when the application quits is killed and reaped with it.
    QProcess* ending = child.release();
    ending->setParent(QCoreApplication::instance());
    connect(ending, &QProcess::stateChanged, ending, [ending, stopped = std::move(stopped)](QProcess::ProcessState state) {
        if (state != QProcess::NotRunning) return;
        ending->deleteLater();
        if (stopped) stopped();
    });
    // A helper that ignores the request to end is killed after a grace period.
    QTimer::singleShot(kStopGracePeriodMs, ending, [ending] { ending->kill(); });
    ending->terminate();
}

QString CameraExtensionInstaller::statusText(Status value)
{
    for (const auto& entry : kStatusNames)
        if (entry.status == value) return QString::fromLatin1(entry.text);
    return QStringLiteral("unknown");
}

CameraExtensionInstaller::Status CameraExtensionInstaller::statusFromText(const QString& text)
{
    for (const auto& entry : kStatusNames)
        if (text == QLatin1String(entry.text)) return entry.status;
    return Status::unknown;
}

QString CameraExtensionInstaller::progressText(Progress value)
{
    switch (value) {
    case Progress::installing: return QStringLiteral("installing");
    case Progress::uninstalling: return QStringLiteral("uninstalling");
    case Progress::error: return QStringLiteral("error");
    }
    return {};
}

void CameraExtensionInstaller::setStatus(Status value)
{
    store_.setValue(QString::fromLatin1(kStatusKey), Json(statusText(value).toStdString()));
    status.set(value);
}

QString CameraExtensionInstaller::helperExecutable() const
{
    if (!helperExecutable_.isEmpty()) return helperExecutable_;
    if (const QByteArray fromEnv = qgetenv("VANTLE_CAMERA_HELPER"); !fromEnv.isEmpty()) return QString::fromLocal8Bit(fromEnv);
    const QDir app(applicationDirectory_.isEmpty() ? QCoreApplication::applicationDirPath() : applicationDirectory_);
    for (const QString& candidate : {app.filePath(QString::fromLatin1(kHelperName)),
                                     app.filePath(QStringLiteral("../libexec/") + QString::fromLatin1(kHelperName))})
        if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    return app.filePath(QString::fromLatin1(kHelperName));
}

bool CameraExtensionInstaller::usesUserService() const
{
    if (mode_ != Mode::Automatic) return mode_ == Mode::UserService;
    // A user service manager listens on its private socket in the runtime directory.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime) + QStringLiteral("/systemd/private")) &&
           !QStandardPaths::findExecutable(QStringLiteral("systemctl")).isEmpty();
}

QString CameraExtensionInstaller::unitPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/systemd/user/") +
           QString::fromLatin1(kUnitName);
}

std::optional<QString> CameraExtensionInstaller::unitText(const QString& executable)
{
    QString quoted;
    for (const QChar c : executable) {
        if (c.category() == QChar::Other_Control) return std::nullopt;
        if (c == u'\\' || c == u'"') quoted += u'\\';
        if (c == u'%' || c == u'$') quoted += c;   // "%%" and "$$" stand for themselves
        quoted += c;
    }
    return QStringLiteral("[Unit]\nDescription=Vantle Kestrune virtual camera\nAfter=pipewire.service\n\n"
                          "[Service]\nType=simple\nExecStart=\"%1\"\nRestart=on-failure\nRestartSec=1\n\n"
                          "[Install]\nWantedBy=default.target\n")
        .arg(quoted);
}

void CameraExtensionInstaller::install()
{
    ++generation_;
    errorMessage.set(std::nullopt);
    progress.set(Progress::installing);
    if (!helperFound()) return;
    if (!usesUserService()) return startChild();
    const auto text = unitText(helperExecutable());
    if (!text) return requestFailed(QStringLiteral("The camera helper's path cannot go into a service unit: ") + logExcerpt(helperExecutable()));
    QDir().mkpath(QFileInfo(unitPath()).absolutePath());
    // Written whole or not at all: the service manager never reads half a unit.
    try {
        writeFileAtomically(unitPath(), text->toUtf8(), 0644);
    } catch (const std::runtime_error& e) {
        return requestFailed(QString::fromLocal8Bit(e.what()));
    }
    runSystemctl({{QStringLiteral("daemon-reload")},
                  {QStringLiteral("enable"), QStringLiteral("--now"), QString::fromLatin1(kUnitName)}},
                 [this](const QString&) { watchService(QDeadlineTimer(kServiceSettleMs)); });
}

void CameraExtensionInstaller::watchService(QDeadlineTimer settled)
{
    // The service manager has started the helper, which may still fail as it sets up (no
    // PipeWire, no runtime folder): the unit is watched until the helper has stayed up for a
    // moment, and a helper that failed or waits to be restarted is reported.
    runSystemctl({{QStringLiteral("show"), QStringLiteral("--property=ActiveState,SubState,Result,NRestarts"),
                   QString::fromLatin1(kUnitName)}},
                 [this, settled](const QString& output) {
                     const UnitState unit(output);
                     if (unit.running() && settled.hasExpired()) return requestFinished(Result::completed);
                     if (!unit.running() && (!unit.starting() || settled.hasExpired()))
                         return requestFailed(QStringLiteral("The camera helper is not running under the service manager (") +
                                              unit.summary() + QStringLiteral("); see journalctl --user -u ") +
                                              QString::fromLatin1(kUnitName));
                     const int generation = generation_;
                     QTimer::singleShot(kServicePollMs, this, [this, settled, generation] {
                         if (generation == generation_) watchService(settled);
                     });
                 });
}

void CameraExtensionInstaller::startInstalledHelper()
{
    if (status.get() != Status::installed || usesUserService()) return;
    ++generation_;
    logLine(QStringLiteral("Virtual camera: starting the camera helper installed earlier"));
    if (helperFound()) startChild();
}

bool CameraExtensionInstaller::helperFound()
{
    if (QFileInfo(helperExecutable()).isExecutable()) return true;
    requestFailed(QStringLiteral("The camera helper is missing: ") + helperExecutable());
    return false;
}

void CameraExtensionInstaller::uninstall()
{
    ++generation_;
    errorMessage.set(std::nullopt);
    progress.set(Progress::uninstalling);
    if (!usesUserService()) return uninstallChild();
    runSystemctl({{QStringLiteral("disable"), QStringLiteral("--now"), QString::fromLatin1(kUnitName)}}, [this](const QString&) {
        QFile::remove(unitPath());
        runSystemctl({{QStringLiteral("daemon-reload")}}, [this](const QString&) { requestFinished(Result::completed); });
    });
}

void CameraExtensionInstaller::runSystemctl(const QList<QStringList>& steps, std::function<void(const QString&)> done,
                                            const QString& output)
{
    if (steps.isEmpty()) return done(output);
    auto* process = new QProcess(this);
    const int generation = generation_;
    QStringList arguments{QStringLiteral("--user")};
    arguments += steps.first();
    const QList<QStringList> rest = steps.mid(1);
    connect(process, &QProcess::finished, this, [=, this](int code, QProcess::ExitStatus exit) {
        process->deleteLater();
        if (generation != generation_) return;
        if (exit != QProcess::NormalExit || code != 0) {
            const QString output = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
            return requestFailed(QStringLiteral("systemctl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed") +
                                 (output.isEmpty() ? QString() : QStringLiteral(": ") + output));
        }
        runSystemctl(rest, done, QString::fromLocal8Bit(process->readAllStandardOutput()));
    });
    connect(process, &QProcess::errorOccurred, this, [=, this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || generation != generation_) return;
        process->deleteLater();
        requestFailed(QStringLiteral("Cannot run systemctl: ") + process->errorString());
    });
    process->start(QStringLiteral("systemctl"), arguments);
}

void CameraExtensionInstaller::startChild()
{
    // Installing over a running helper replaces it, once the old one has let go of the
    // camera. A newer request in the meantime overtakes this one.
    QPointer<CameraExtensionInstaller> self(this);
    stopChild([self, generation = generation_] {
        if (self && generation == self->generation_) self->launchChild();
    });
}

void CameraExtensionInstaller::launchChild()
{
    child_ = std::make_unique<QProcess>();
    child_->setProcessChannelMode(QProcess::MergedChannels);
    child_->setStandardInputFile(QProcess::nullDevice());   // it reads nothing from us
    const QString log = helperLogPath();
    child_->setStandardOutputFile(QDir().mkpath(QFileInfo(log).absolutePath()) ? log : QProcess::nullDevice(),
                                  QIODevice::Truncate);
    // The helper ends with us even when we are killed: the next start would otherwise find
    // the old one still serving the camera, and start a second.
    const pid_t parent = ::getpid();
    child_->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
        // It needs its standard channels and nothing else of ours.
        closeInheritedDescriptors();
    });
    const int generation = generation_;
    QProcess* child = child_.get();
    connect(child, &QProcess::started, this, [this, generation] {
        if (generation == generation_) requestFinished(Result::completed);
    });
    connect(child, &QProcess::errorOccurred, this, [this, child, generation](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && generation == generation_)
            requestFailed(QStringLiteral("The camera helper could not be started: ") + child->errorString());
    });
    // A helper that ends on its own (it could not reach PipeWire, or it crashed) leaves
    // no camera behind: that is reported like a failed request, whenever it happens.
    connect(child, &QProcess::finished, this, [this](int code, QProcess::ExitStatus exit) {
        const QString how = exit == QProcess::NormalExit ? QStringLiteral("status %1").arg(code) : QStringLiteral("crashed");
        requestFailed(QStringLiteral("The camera helper ended unexpectedly (") + how + QStringLiteral(")"));
    });
    child->start(helperExecutable(), helperArguments_);
}

void CameraExtensionInstaller::uninstallChild()
{
    // Uninstalled once the helper has ended; a newer request in the meantime overtakes it.
    QPointer<CameraExtensionInstaller> self(this);
    stopChild([self, generation = generation_] {
        if (self && generation == self->generation_) self->requestFinished(Result::completed);
    });
}

void CameraExtensionInstaller::requestNeedsUserApproval()
{
    setStatus(Status::requiresApproval);
}

void CameraExtensionInstaller::requestFinished(Result result)
{
    switch (result) {
    case Result::completed:
        setStatus(progress.get() == Progress::uninstalling ? Status::uninstalled : Status::installed);
        break;
    case Result::willCompleteAfterReboot: setStatus(Status::requiresReboot); break;
    case Result::other: setStatus(Status::unknown); break;
    }
    QPointer<CameraExtensionInstaller> self(this);
    MainQueue::asyncAfter(300, [self] {
        if (self && self->rescan_) self->rescan_();
    });
}

void CameraExtensionInstaller::requestFailed(const QString& message)
{
    logLine(QStringLiteral("Virtual camera: ") + message);
    progress.set(Progress::error);
    errorMessage.set(message);
}

} // namespace vantle
