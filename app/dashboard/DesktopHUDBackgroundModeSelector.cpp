#include "app/dashboard/DesktopHUDBackgroundModeSelector.h"

#include "app/output/ProgramFeedState.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>

namespace vantle {

DesktopHUDBackgroundModeSelector::DesktopHUDBackgroundModeSelector(ProgramFeedState& programFeedState, QWidget* parent)
    : QToolButton(parent), programFeedState_(programFeedState), opacity_(new QGraphicsOpacityEffect(this))
{
    setAccessibleName(QStringLiteral("Mode"));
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
    refresh();
}

qreal DesktopHUDBackgroundModeSelector::shownOpacity() const { return opacity_->opacity(); }

bool DesktopHUDBackgroundModeSelector::event(QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) setHovering(event->type() == QEvent::Enter);
    return QToolButton::event(event);
}

void DesktopHUDBackgroundModeSelector::setHovering(bool hovering)
{
    hovering_ = hovering;
    opacity_->setOpacity(hovering ? 1.0 : 0.2);
}

void DesktopHUDBackgroundModeSelector::refresh()
{
    const DesktopHUDMode mode = programFeedState_.mode.get();
    const bool transparent = mode.kind == DesktopHUDMode::Kind::transparentWindow;
    transparent_->setChecked(transparent);
    virtualCamera_->setChecked(!transparent && mode.sourceName == QLatin1String(DesktopHUDMode::kVirtualCamera));
    setText(transparent ? transparent_->text() : virtualCamera_->text());
    adjustSize();
}

} // namespace vantle
