/*
 * A tool button whose menu picks what the desktop HUD shows: a transparent window, the virtual
 * camera or one of the shareable windows. Choosing an entry only sets the mode on the shared feed
 * state; its change signal leads back to refresh(), which sets the check marks and the button's
 * text. The window entries follow the capture state's list through rebuildWindowEntries(), which
 * ends in refresh() so that new entries get their marks.
 */
#include "app/dashboard/DesktopHUDBackgroundModeSelector.h"

#include "app/control/views/MenuItemText.h"
#include "app/output/ProgramFeedState.h"
#include "app/shell/ScreenCaptureState.h"
#include "app/shell/views/AppIcon.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>

namespace vantle {

DesktopHUDBackgroundModeSelector::DesktopHUDBackgroundModeSelector(ProgramFeedState& programFeedState, QWidget* parent)
    : DesktopHUDBackgroundModeSelector(programFeedState, ScreenCaptureState::shared(), parent)
{
}

DesktopHUDBackgroundModeSelector::DesktopHUDBackgroundModeSelector(ProgramFeedState& programFeedState,
                                                                   ScreenCaptureState& screenCaptureState,
                                                                   QWidget* parent)
    : QToolButton(parent),
      programFeedState_(programFeedState),
      screenCaptureState_(screenCaptureState),
      opacity_(new QGraphicsOpacityEffect(this))
{
    setAccessibleName(QStringLiteral("Mode"));
    // A click opens the menu at once; the button has no action of its own. Without a focus policy
    // it also leaves the keyboard focus where it was.
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    auto* menu = new QMenu(this);
    transparent_ = menu->addAction(QStringLiteral("Transparent Window"));
    menu->addSeparator();
    virtualCamera_ = menu->addAction(QStringLiteral("Vantle Virtual Camera"));
    menu->addSeparator();
    for (QAction* entry : {transparent_, virtualCamera_}) entry->setCheckable(true);
    setMenu(menu);
    connect(transparent_, &QAction::triggered, this,
            [this] { programFeedState_.setMode(DesktopHUDMode::transparentWindow()); });
    connect(virtualCamera_, &QAction::triggered, this, [this] {
        programFeedState_.setMode(DesktopHUDMode::programFeed(QString::fromLatin1(DesktopHUDMode::kVirtualCamera)));
    });
    setGraphicsEffect(opacity_);
    setHovering(false);
    connect(&programFeedState_, &ObservableObject::changed, this, &DesktopHUDBackgroundModeSelector::refresh);
    // Handed the new list before it is stored; the entries are made from the stored one.
    connect(&screenCaptureState_, &ObservableObject::changed, this,
            &DesktopHUDBackgroundModeSelector::rebuildWindowEntries);
    rebuildWindowEntries();
}

void DesktopHUDBackgroundModeSelector::rebuildWindowEntries()
{
    // The entries' texts, the names as a menu shows them.
    std::vector<QString> names;
    const auto& windows = screenCaptureState_.allWindows.get();
    if (windows)
        for (const ShareableWindow& window : *windows) names.push_back(menuItemText(ProgramFeedState::displayName(window)));
    std::vector<QString> shown;
    for (QAction* entry : windowEntries_) shown.push_back(entry->text());
    // Only a changed list rebuilds, so an open menu keeps its entries.
    if (names == shown) {
        refresh();
        return;
    }
    // Deleting a QAction also takes it out of the menu. The vector must be cleared straight after,
    // since refresh() follows its pointers.
    for (QAction* entry : windowEntries_) delete entry;
    windowEntries_.clear();
    if (windows) {
        for (const ShareableWindow& window : *windows) {
            QAction* entry = menu()->addAction(menuItemText(ProgramFeedState::displayName(window)));
            entry->setCheckable(true);
            if (window.owningApplication) entry->setIcon(AppIcon::icon(window.owningApplication->bundleIdentifier));
            entry->setData(QVariant::fromValue(window.windowId));
            // The window is captured by copy, because the entry can outlive the list it was made
            // from.
            connect(entry, &QAction::triggered, this, [this, window](bool on) {
                // Turning an entry off does nothing: the check mark follows the feed.
                if (on) programFeedState_.setMode(DesktopHUDMode::programFeed(ProgramFeedState::displayName(window)));
                // QAction flips its own mark before triggered is sent. Clicking the checked entry
                // therefore arrives with on false and the mark gone, and this puts it back while
                // that source is still active.
                refresh();
            });
            windowEntries_.push_back(entry);
        }
    }
    refresh();
}

qreal DesktopHUDBackgroundModeSelector::shownOpacity() const { return opacity_->opacity(); }

bool DesktopHUDBackgroundModeSelector::event(QEvent* event)
{
    // The event still goes on to QToolButton, which needs enter and leave for its raised look.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) setHovering(event->type() == QEvent::Enter);
    return QToolButton::event(event);
}

void DesktopHUDBackgroundModeSelector::setHovering(bool hovering)
{
    hovering_ = hovering;
    // The button stays faintly visible at 0.2 when the pointer is elsewhere, so it can be found
    // again.
    opacity_->setOpacity(hovering ? 1.0 : 0.2);
}

void DesktopHUDBackgroundModeSelector::refresh()
{
    const DesktopHUDMode mode = programFeedState_.mode.get();
    const bool transparent = mode.kind == DesktopHUDMode::Kind::transparentWindow;
    transparent_->setChecked(transparent);
    // The transparent mode is ruled out first, so a source name left in the mode cannot check a
    // second entry.
    virtualCamera_->setChecked(!transparent && mode.sourceName == QLatin1String(DesktopHUDMode::kVirtualCamera));
    // Names are compared exactly, without case folding or trimming.
    const QString activeName = menuItemText(programFeedState_.activeSource.get().name());
    // The marks follow the active source, while the button's text below follows the chosen mode,
    // so the two can differ while the feed shows something else. Matching is by text: two windows
    // both called "Notes" are checked together.
    for (QAction* entry : windowEntries_) entry->setChecked(entry->text() == activeName);
    if (transparent) setText(transparent_->text());
    else if (mode.sourceName == QLatin1String(DesktopHUDMode::kVirtualCamera)) setText(virtualCamera_->text());
    else setText(menuItemText(mode.sourceName));
    // The label's length varies with the source name, so the button is fitted to it again.
    adjustSize();
}

} // namespace vantle
