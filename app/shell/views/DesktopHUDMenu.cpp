/*
 * Fills a menu with the teleprompter window's toggle and a submenu for mirroring, text size and
 * background opacity. Choices are written to the window state, the defaults store or the HUD
 * service, and their notifications bring changes made elsewhere back to the check marks and the
 * slider. addItems() creates the actions, so it has to run before refreshOptions().
 */
#include "app/shell/views/DesktopHUDMenu.h"

#include "app/shell/HUDService.h"
#include "app/shell/KeyboardShortcutRecordingState.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QWidgetAction>

#include <cmath>

namespace vantle {

namespace {
// The slider's steps over the opacity's 0 to 1: fine enough to feel continuous.
constexpr int sliderSteps = 1000;
} // namespace

DesktopHUDMenu::DesktopHUDMenu(QObject* parent) : DesktopHUDMenu(WindowState::shared(), parent) {}

DesktopHUDMenu::DesktopHUDMenu(WindowState& windowState, QObject* parent)
    : DesktopHUDMenu(windowState, KeyboardShortcutRecordingState::shared(), HUDService::shared(), Defaults::standard(),
                     parent)
{
}

DesktopHUDMenu::DesktopHUDMenu(WindowState& windowState, KeyboardShortcutRecordingState& recording,
                               HUDService& hudService, Defaults& store, QObject* parent)
    : QObject(parent),
      windowState_(windowState),
      recording_(recording),
      hudService_(hudService),
      store_(store),
      flipDesktopHUD_(store, QStringLiteral("flipDesktopHUD"), false),
      desktopHUDFontSize_(store, QStringLiteral("desktopHUDFontSize"), 18)
{
}

void DesktopHUDMenu::addItems(QMenu* menu)
{
    menu->addSeparator();
    showWindow_ = menu->addAction(QStringLiteral("Show &Teleprompter Window (HUD)"));
    showWindow_->setCheckable(true);
    showWindow_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    // The check mark only mirrors the stored flag: choosing the item toggles the window,
    // and the mark follows what the window state then says.
    const auto mirror = [this] { showWindow_->setChecked(windowState_.teleprompterWindowVisible.get()); };
    // Qt flips the mark of a checkable action before triggered arrives. Calling mirror() right
    // after the toggle puts the mark back in line with the flag, even if the flag did not change.
    connect(showWindow_, &QAction::triggered, this, [this, mirror] {
        windowState_.toggleTeleprompterWindow();
        mirror();
    });
    connect(&windowState_, &ObservableObject::changed, showWindow_, mirror);
    mirror();

    options_ = menu->addMenu(QStringLiteral("Teleprompter &Options"));
    mirror_ = options_->addAction(QStringLiteral("&Mirror Text"));
    mirror_->setCheckable(true);
    // toggled also fires on setChecked(), which is why refreshOptions() blocks signals while it
    // sets the mark.
    connect(mirror_, &QAction::toggled, this, [this](bool on) { flipDesktopHUD_.set(on); });
    // The size is read at each press, so a step builds on the stored value: the default 18 becomes
    // 19.
    increase_ = options_->addAction(QStringLiteral("&Increase Text Size"), this,
                                    [this] { desktopHUDFontSize_.set(desktopHUDFontSize_.get() + 1); });
    // "+" is typed with Shift on most layouts; Ctrl+= is the same key without it.
    increase_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    decrease_ = options_->addAction(QStringLiteral("&Decrease Text Size"), this,
                                    [this] { desktopHUDFontSize_.set(desktopHUDFontSize_.get() - 1); });
    decrease_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));

    slider_ = new QSlider(Qt::Horizontal);
    slider_->setRange(0, sliderSteps);
    slider_->setMinimumWidth(160);
    slider_->setToolTip(QStringLiteral("Teleprompter background opacity"));
    auto* sliderAction = new QWidgetAction(options_);
    // The widget action owns the slider from here on.
    sliderAction->setDefaultWidget(slider_);
    options_->addAction(sliderAction);
    // Step 250 of 1000 is stored as 0.25.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { hudService_.teleprompterOpacity.set(double(value) / sliderSteps); });
    // Handed the new opacity before the service stores it.
    hudService_.teleprompterOpacity.sink(slider_, [this](const double& opacity) {
        // Without the blocker, setValue() would write the rounded step back to the service in the
        // middle of its announcement: 0.1234 becomes step 123 and would return as 0.123. The clamp
        // puts a value such as 1.2 at step 1000.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(int(std::lround(std::clamp(opacity, 0.0, 1.0) * sliderSteps)));
    });

    // A disabled action's shortcuts are inactive as well.
    recording_.isRecording.sink(options_, [this](const bool& recording) {
        increase_->setEnabled(!recording);
        decrease_->setEnabled(!recording);
    });
    // Only the mirror flag's key matters here, since the menu does not display the text size.
    connect(&store_, &Defaults::valueChanged, options_, [this](const QString& key) {
        if (key == flipDesktopHUD_.key()) refreshOptions();
    });
    refreshOptions();
}

void DesktopHUDMenu::refreshOptions()
{
    // Unblocked, a changed mark would emit toggled and store the flag that was just read.
    const QSignalBlocker quiet(mirror_);
    mirror_->setChecked(flipDesktopHUD_.get());
}

} // namespace vantle
