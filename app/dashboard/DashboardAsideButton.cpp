/*
 * Draws one pad from the shared presentation and slide service and sends clicks back to the
 * presentation. The click handler does not repaint: toggleAside3D() changes the layout, and the
 * presentation's changed signal then runs refresh(), which asks isActive() and padIcon() afresh.
 * Changes made elsewhere therefore arrive by the same path as a click. The key goes through the
 * pad's click() instead of calling the presentation itself.
 */
#include "app/dashboard/DashboardAsideButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/dashboard/CopyURLButton.h"
#include "app/dashboard/SlideServiceFollower.h"
#include "app/shell/Color.h"
#include "app/shell/Presentation.h"
#include "app/shell/PresentingHost.h"
#include "app/shell/SlideService.h"

#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>

namespace vantle {

DashboardAsideButton::DashboardAsideButton(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DashboardAsideButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pad_ = new ControlPad(this);
    pad_->setObjectName(QStringLiteral("Aside 3D"));
    pad_->setCaption(QStringLiteral("Aside 3D"));
    pad_->setTitle(std::nullopt);
    layout->addWidget(pad_);

    connect(pad_, &ControlPad::clicked, this, [] { Presentation::shared().toggleAside3D(); });
    // The window's shortcut: a text field that has the focus takes its own "a" first.
    shortcut_ = new QShortcut(QKeySequence(Qt::Key_A), this);
    shortcut_->setContext(Qt::WindowShortcut);
    connect(shortcut_, &QShortcut::activated, pad_, &ControlPad::click);

    context_ = new QMenu(this);
    connect(context_, &QMenu::aboutToShow, this, [this] {
        // Emptied and refilled at each showing, or a second "Copy Deep Link" would be added the
        // next time.
        context_->clear();
        CopyURLButton::addTo(context_, QString::fromLatin1(deepLink), QStringLiteral("Copy Deep Link"), this,
                             [this](bool on) { copiedLink_ = on; });
    });
    pad_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a point in the pad's own coordinates, while popup() expects a global one.
    connect(pad_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { context_->popup(pad_->mapToGlobal(at)); });

    connect(&Presentation::shared(), &ObservableObject::changed, this, &DashboardAsideButton::refresh);
    SlideServiceFollower::follow(this, [this] { refresh(); });
    refresh();
}

bool DashboardAsideButton::isActive()
{
    // A host alone is not enough: without a presentable the answer falls to the slide service.
    if (const PresentingHost* host = Presentation::shared().currentPresentingHost(); host && host->presentable())
        return true;
    return SlideService::shared().hasSlide();
}

QString DashboardAsideButton::padIcon()
{
    return Presentation::shared().layout() == SceneLayout::aside3D
               ? QStringLiteral("camera.metering.center.weighted.average")
               : QStringLiteral("perspective");
}

void DashboardAsideButton::refresh()
{
    const bool active = isActive();
    pad_->setSymbol(padIcon());
    // The outline and the opacity below follow the same flag, so a pink pad is at full opacity and
    // a half-white one at 0.4.
    pad_->setPadStyle({50, active ? Color::brandPink() : ControlPadStyle::inactiveOutline()});
    // Dimmed but enabled: the switch works whether or not something is presented.
    pad_->setPadOpacity(active ? 1.0 : 0.4);
}

} // namespace vantle
