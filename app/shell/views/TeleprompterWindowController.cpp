#include "app/shell/views/TeleprompterWindowController.h"

#include "app/shell/views/DesktopHUD.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/WindowPlacement.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace vantle {

const QString TeleprompterWindowController::frameAutosaveName = QStringLiteral("teleprompter");

namespace {
TeleprompterWindowController::ContentMaker& contentMaker()
{
    static TeleprompterWindowController::ContentMaker maker;
    return maker;
}
} // namespace

void TeleprompterWindowController::setContentMaker(ContentMaker maker) { contentMaker() = std::move(maker); }

TeleprompterWindowController::TeleprompterWindowController(WindowState& windowState)
    : windowState_(windowState), window_(new TeleprompterWindow)
{
    connect(window_, &TeleprompterWindow::windowWillClose, this, &TeleprompterWindowController::windowWillClose);
    window_->setContentView(contentMaker() ? contentMaker()() : new DesktopHUD);

    // A window that opened at its zero creation size could not be seen or grabbed, and
    // one below its content's minimum would cut the content off: whatever frame it comes
    // back with, it opens at least that large.
    const QSize minimum = window_->minimumSizeHint();
    QRect frame = savedFrame(frameAutosaveName, Defaults::standard()).value_or(defaultFrame(minimum));
    frame.setSize(frame.size().expandedTo(minimum));
    window_->setGeometry(frame);
    // Where the compositor places windows (and may tile them), it floats one that belongs
    // with another of the program's windows.
    WindowPlacement::keepWithOwner(window_);
    window_->show();

    autosaving_ = true;
    connect(window_, &TeleprompterWindow::frameChanged, this, [this] {
        if (autosaving_ && window_) saveFrame(frameAutosaveName, window_->geometry(), Defaults::standard());
    });
    // The window takes no keyboard focus of its own until the user clicks into it.
    if (QWidget* focus = window_->focusWidget()) focus->clearFocus();
}

TeleprompterWindowController::~TeleprompterWindowController()
{
    if (window_) {
        autosaving_ = false;
        window_->deleteLater();
    }
}

void TeleprompterWindowController::windowWillClose()
{
    if (window_) saveFrame(frameAutosaveName, window_->geometry(), Defaults::standard());
    autosaving_ = false;
    windowState_.setTeleprompterWindowController(nullptr);
    windowState_.teleprompterWindowVisible.set(windowState_.teleprompterWindowController() != nullptr);
}

QString TeleprompterWindowController::frameKey(const QString& name) { return QStringLiteral("window-frame-") + name; }

std::optional<QRect> TeleprompterWindowController::savedFrame(const QString& name, const Defaults& store)
{
    const auto stored = store.value(frameKey(name));
    if (!stored || !stored->is_array() || stored->size() != 4) return std::nullopt;
    for (const Json& part : *stored)
        if (!part.is_number_integer()) return std::nullopt;
    const QRect frame((*stored)[0].get<int>(), (*stored)[1].get<int>(), (*stored)[2].get<int>(), (*stored)[3].get<int>());
    if (frame.width() < 1 || frame.height() < 1) return std::nullopt;
    // A frame on a screen that is no longer attached would open out of sight.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(frame)) return frame;
    return std::nullopt;
}

void TeleprompterWindowController::saveFrame(const QString& name, const QRect& frame, Defaults& store)
{
    if (frame.width() < 1 || frame.height() < 1) return;
    store.setValue(frameKey(name), Json::array({frame.x(), frame.y(), frame.width(), frame.height()}));
}

QRect TeleprompterWindowController::defaultFrame(const QSize& minimum)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int width = std::max(std::min(720, area.width()), minimum.width());
    const int height = std::max(std::min(240, area.height()), minimum.height());
    return QRect(area.x() + (area.width() - width) / 2, area.y() + area.height() / 8, width, height);
}

} // namespace vantle
