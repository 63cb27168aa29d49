/*
 * Answers five yes-or-no questions about the machine by trying things out: connecting to a Unix
 * socket, opening device nodes, reading the environment and asking other objects. The constructor
 * takes the first answers and leaves one of them to a later main-queue turn. From then on a timer
 * runs poll(), which publishes only answers that changed, until needsAttention() turns false and
 * the timer is given up.
 */
#include "app/output/InstallationState.h"

#include "app/audio/AudioState.h"
#include "app/output/CameraExtensionDevice.h"
#include "app/shell/Settings.h"
#include "platform/dispatch/MainQueue.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace vantle {

namespace {

bool canConnect(const QString& path)
{
    const QByteArray bytes = path.toLocal8Bit();
    sockaddr_un address{};
    // On Linux sun_path holds 108 bytes, so a path of 107 bytes fits with its terminator and one
    // of 108 is refused.
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Connecting needs a listening process, so a socket file left behind by a dead daemon counts
    // as unreachable.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool pipeWireReachable()
{
    QByteArray dir = qgetenv("PIPEWIRE_RUNTIME_DIR");
    // With only XDG_RUNTIME_DIR=/run/user/1000 set, the path tried is /run/user/1000/pipewire-0.
    if (dir.isEmpty()) dir = qgetenv("XDG_RUNTIME_DIR");
    QByteArray name = qgetenv("PIPEWIRE_REMOTE");
    if (name.isEmpty()) name = "pipewire-0";
    return !dir.isEmpty() && canConnect(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QString::fromLocal8Bit(name));
}

bool videoDeviceOpenable()
{
    // QDir::System is what makes the listing include device nodes.
    for (const QString& name : QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System)) {
        const int fd = ::open(QStringLiteral("/dev/%1").arg(name).toLocal8Bit().constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

} // namespace

InstallationState::Checks InstallationState::systemChecks()
{
    // Filled by position: the order must match the fields of Checks. All five have the same type,
    // so a swapped pair would still compile.
    return {
        [] { return pipeWireReachable() || videoDeviceOpenable(); },
        [] { return pipeWireReachable(); },
        [] { return QGuiApplication::platformName() == QLatin1String("xcb") || !qgetenv("DISPLAY").isEmpty(); },
        [] { return CameraExtensionDevice::extensionDevice() != nullptr; },
        // The application publishes the virtual microphone itself: it is there while that
        // node is up.
        [] { return AudioState::shared().isVirtualMicPublished(); },
    };
}

InstallationState& InstallationState::shared()
{
    static auto* instance = new InstallationState(systemChecks(), Settings::shared());
    return *instance;
}

InstallationState::InstallationState(Checks checks, Settings& settings, QObject* parent)
    : ObservableObject(parent), checks_(std::move(checks)), settings_(settings)
{
    auto check = [](const std::function<bool()>& fn) { return fn && fn(); };
    cameraAccess.setSilently(check(checks_.cameraAccess));
    micAccess.setSilently(check(checks_.micAccess));
    screenRecordingAccess.setSilently(check(checks_.screenRecordingAccess));
    virtualMicInstalled.setSilently(check(checks_.virtualMicInstalled));
    // The observer's presence is read on the main thread, on the next turn, as every
    // other write to this object is.
    QPointer<InstallationState> self(this);
    MainQueue::async([self, check] {
        // The flag is flipped only when it differs from the check, so the negated value is the
        // check's answer.
        if (self && check(self->checks_.cameraExtensionInstalled) != self->cameraExtensionInstalled.get())
            self->cameraExtensionInstalled.set(!self->cameraExtensionInstalled.get());
    });
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(1000);
    connect(timer_.get(), &QTimer::timeout, this, &InstallationState::poll);
    timer_->start();
}

bool InstallationState::needsAttention() const
{
    // A missing virtual microphone stops counting once the user has declined the prompt; the other
    // four have no such exception.
    return !cameraAccess.get() || !micAccess.get() || !screenRecordingAccess.get() || !cameraExtensionInstalled.get() ||
           !(virtualMicInstalled.get() || settings_.doNotPromptVirtualMic.get());
}

void InstallationState::poll()
{
    auto refresh = [](Published<bool>& flag, const std::function<bool()>& fn) {
        const bool value = fn && fn();
        // Setting only on a difference spares observers a change notice every second.
        if (value != flag.get()) flag.set(value);
    };
    refresh(cameraAccess, checks_.cameraAccess);
    refresh(micAccess, checks_.micAccess);
    refresh(screenRecordingAccess, checks_.screenRecordingAccess);
    refresh(cameraExtensionInstalled, checks_.cameraExtensionInstalled);
    refresh(virtualMicInstalled, checks_.virtualMicInstalled);
    // poll() is public and may run again after the timer is gone, hence the test of timer_.
    if (!needsAttention() && timer_) {
        // Polling does not start again. The timer may be the caller: let it go later.
        timer_->stop();
        // release() empties timer_ at once, so isPolling() is false before the timer is actually
        // deleted.
        timer_.release()->deleteLater();
    }
}

} // namespace vantle
