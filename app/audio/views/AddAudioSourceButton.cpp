#include "app/audio/views/AddAudioSourceButton.h"

#include "app/audio/AudioCaptureSource.h"
#include "app/audio/AudioRouter.h"
#include "app/audio/AudioState.h"
#include "app/audio/AvailableAudioInputDevice.h"
#include "app/control/views/MenuItemText.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/AppIcon.h"
#include "platform/dispatch/MainQueue.h"

#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantle {

namespace {
// Dimmed while the pointer is elsewhere, yet plain to see on a light pane.
constexpr qreal restingOpacity = 0.55;
constexpr int plusArm = 5;
constexpr int plusGap = 6;   // between the plus and the lines beside it

std::function<void()>& refreshShareableContent()
{
    static std::function<void()> refresh;
    return refresh;
}
} // namespace

void AddAudioSourceButton::setRefreshShareableContent(std::function<void()> refresh)
{
    refreshShareableContent() = std::move(refresh);
}

AddAudioSourceButton::AddAudioSourceButton(AudioPadLayout layout, AudioState& audioState,
                                           ScreenCaptureState& screenCaptureState, QWidget* parent)
    : QToolButton(parent), layout_(layout), audioState_(audioState), screenCaptureState_(screenCaptureState)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setToolTip(tr("Add Audio Source"));
    setAccessibleName(tr("Add Audio Source"));
    if (layout_ == AudioPadLayout::pad) {
        // A quiet bar across the cell, a plus between two lines, that lights up under the
        // pointer; all of it takes the click.
        setText(QStringLiteral("+"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(std::max(24, fontMetrics().height() + 6));
        opacity_ = new QGraphicsOpacityEffect(this);
        opacity_->setOpacity(restingOpacity);
        setGraphicsEffect(opacity_);
    } else {
        setIcon(QIcon::fromTheme(QStringLiteral("audio-input-microphone")));
        setText(tr("Add Audio Source"));
    }
    setMenu(new QMenu(this));
    connect(menu(), &QMenu::aboutToShow, this, &AddAudioSourceButton::rebuildMenu);
    rebuildMenu();
}

QString AddAudioSourceButton::displayName(const ShareableWindow& window)
{
    const QString application = window.owningApplication ? window.owningApplication->name : QString();
    return application + QStringLiteral(": ") + window.title;
}

bool AddAudioSourceButton::windowIsCaptured(const ShareableWindow& window)
{
    // By the window's id, as windows of one name are each their own source; the registry
    // holds the live routers.
    const auto& routers = audioState_.knownRouters();
    return std::any_of(routers.begin(), routers.end(), [&](const std::weak_ptr<AudioRouter>& entry) {
        const auto router = entry.lock();
        if (!router || router->source().kind() != AudioSourceSelection::Kind::screen) return false;
        const auto capture = router->source().screen();
        return capture && capture->capturedWindowId() == window.windowId;
    });
}

void AddAudioSourceButton::rebuildMenu()
{
    QMenu* items = menu();
    items->clear();
    const auto& selected = audioState_.selectedDevices.get();
    for (const auto& device : audioState_.availableInputDevices.get()) {
        if (std::find(selected.begin(), selected.end(), device) != selected.end()) continue;
        QAction* action = items->addAction(QIcon::fromTheme(QStringLiteral("audio-input-microphone")), menuItemText(device->name()));
        connect(action, &QAction::triggered, this, [this, weak = std::weak_ptr(device)] {
            if (const auto chosen = weak.lock()) addMicrophone(chosen);
        });
    }
    items->addSeparator();
    items->addAction(tr("App Audio"))->setEnabled(false);
    if (const auto reason = screenCaptureState_.windowAudioUnavailableReason()) {
        QAction* unavailable = items->addAction(*reason);
        unavailable->setEnabled(false);
        return;
    }
    for (const ShareableWindow& window : screenCaptureState_.allWindows.get().value_or(std::vector<ShareableWindow>{})) {
        if (windowIsCaptured(window)) continue;
        const QIcon icon = window.owningApplication ? AppIcon::icon(window.owningApplication->bundleIdentifier) : QIcon();
        QAction* action = items->addAction(icon, menuItemText(displayName(window)));
        action->setData(QVariant::fromValue(window.windowId));
        connect(action, &QAction::triggered, this, [this, window] { addWindowAudio(window); });
    }
}

void AddAudioSourceButton::addMicrophone(const std::shared_ptr<AvailableAudioInputDevice>& device)
{
    auto devices = audioState_.selectedDevices.get();
    devices.push_back(device);
    audioState_.selectedDevices = std::move(devices);
    // A microphone switched away from as the main source was turned off: turning it on
    // gives it a router that reaches the mix. One that is still the main source keeps
    // the router it has, since a second would fight the first for the device's channel.
    device->setRecordingEnabled(true);
    if (!device->audioRouter())
        device->setAudioRouter(AudioRouter::make(device->name(), AudioSourceSelection::device(device), true,
                                                 audioState_.audioController()));
}

void AddAudioSourceButton::addWindowAudio(const ShareableWindow& window)
{
    MainQueue::async([capture = &screenCaptureState_, window] { capture->captureAudio(window, {}); });
}

void AddAudioSourceButton::paintEvent(QPaintEvent* event)
{
    if (layout_ != AudioPadLayout::pad) return QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    QPen pen(palette().color(QPalette::WindowText), 1);
    painter.setPen(pen);
    const qreal lineY = std::floor(centre.y()) + 0.5;
    painter.drawLine(QPointF(4, lineY), QPointF(centre.x() - plusArm - plusGap, lineY));
    painter.drawLine(QPointF(centre.x() + plusArm + plusGap, lineY), QPointF(width() - 4, lineY));
    pen.setWidthF(2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(centre - QPointF(plusArm, 0), centre + QPointF(plusArm, 0));
    painter.drawLine(centre - QPointF(0, plusArm), centre + QPointF(0, plusArm));
}

void AddAudioSourceButton::enterEvent(QEnterEvent* event)
{
    // On a later turn: the pointer's arrival is not held up by the window listing.
    if (refreshShareableContent()) MainQueue::async([] {
            if (const auto& refresh = refreshShareableContent()) refresh();
        });
    setHovering(true);
    QToolButton::enterEvent(event);
}

void AddAudioSourceButton::leaveEvent(QEvent* event)
{
    setHovering(false);
    QToolButton::leaveEvent(event);
}

void AddAudioSourceButton::setHovering(bool hovering)
{
    hovering_ = hovering;
    if (opacity_) opacity_->setOpacity(hovering ? 1.0 : restingOpacity);
}

} // namespace vantle
