// Installs and uninstalls the camera helper process "oskavel.Vantle.Kestrune.Camera":
// as a systemd user service where the user's service manager runs (the unit is written
// into the user's unit folder, enabled and started; uninstalling stops, disables and
// removes it), or else as a child process of the application, which ends with the
// application and writes to a log file of its own.
// It keeps the last known status across launches and publishes the progress and the
// error text of the request in flight. It is the shared `ExtensionState` once installed
// as such. Used on the main thread; requests finish there too.
#pragma once

#include "app/shell/ExtensionState.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace vantle {

class Defaults;

class CameraExtensionInstaller : public ExtensionState {
    Q_OBJECT
public:
    using Status = ExtensionState::Status;
    using Progress = ExtensionState::Progress;
    // How a request ends, as the request itself reports it.
    enum class Result { completed, willCompleteAfterReboot, other };
    enum class Mode { Automatic, UserService, ChildProcess };

    static constexpr const char* kStatusKey = "installation-status-2";
    static constexpr const char* kUnitName = "oskavel.VantleKestrune.Camera.service";
    // How long a helper we stop may take to end before it is killed.
    static constexpr int kStopGracePeriodMs = 3000;
    // A helper started by the service manager counts as installed once its unit has been
    // running this long; its state is looked at every `kServicePollMs` until then.
    static constexpr int kServiceSettleMs = 1500;
    static constexpr int kServicePollMs = 100;

    static CameraExtensionInstaller& shared();
    explicit CameraExtensionInstaller(Defaults& store, QObject* parent = nullptr);
    ~CameraExtensionInstaller() override;

    static QString statusText(Status status);
    static Status statusFromText(const QString& text);   // unknown for any other text
    static QString progressText(Progress progress);

    void install() override;
    void uninstall() override;
    using ExtensionState::install;   // the seam's static install(ExtensionState*)

    // The request's outcome (public: the service and child-process paths, and tests, end
    // requests through these).
    void requestNeedsUserApproval();
    void requestFinished(Result result);
    void requestFailed(const QString& message);

    // Where the helper is; by default $VANTLE_CAMERA_HELPER, else beside the application
    // (the build tree's bin folder) or in its libexec folder (an installed tree).
    void setHelperExecutable(QString path) { helperExecutable_ = std::move(path); }
    QString helperExecutable() const;
    // The folder the helper is looked for from; by default the running executable's.
    void setApplicationDirectory(QString path) { applicationDirectory_ = std::move(path); }
    // At start-up: a helper installed as our child in an earlier run ended with that run,
    // so it is started again (a user service is the service manager's to start).
    void startInstalledHelper();
    // Arguments for the helper run as a child process (tests point it at their socket).
    void setHelperArguments(QStringList arguments) { helperArguments_ = std::move(arguments); }
    void setMode(Mode mode) { mode_ = mode; }
    bool usesUserService() const;
    // Asked 0.3 s after every finished request: look for the camera again.
    void setRescan(std::function<void()> rescan) { rescan_ = std::move(rescan); }
    QProcess* childProcess() const { return child_.get(); }
    // The user service's unit that runs `executable`: its path quoted and escaped as the
    // service manager reads a command line (spaces, quotes, backslashes, "%" and "$" kept
    // as they are). Nothing for a path no unit line can hold (a control character).
    static std::optional<QString> unitText(const QString& executable);

private:
    void setStatus(Status value);
    bool helperFound();
    void startChild();
    void launchChild();
    void uninstallChild();
    // Asks the running helper to end and returns at once; `stopped` runs once it has ended
    // (at once when none runs). The helper is killed when it has not ended in time.
    void stopChild(std::function<void()> stopped = {});
    // Runs `systemctl --user` with each step's arguments in turn; `done` gets the last
    // step's standard output. A step that fails fails the request.
    void runSystemctl(const QList<QStringList>& steps, std::function<void(const QString& output)> done,
                      const QString& output = {});
    void watchService(QDeadlineTimer settled);
    QString unitPath() const;

    Defaults& store_;
    Mode mode_ = Mode::Automatic;
    QString helperExecutable_;
    QString applicationDirectory_;
    QStringList helperArguments_;
    std::function<void()> rescan_;
    std::unique_ptr<QProcess> child_;
    int generation_ = 0;   // requests that were overtaken by a newer one end silently
};

} // namespace vantle
