#include "app/dashboard/VibrantView.h"

#include "app/shell/HUDService.h"
#include "platform/windowing/BlurBehind.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

namespace vantle {

namespace {
std::vector<VibrantView*>& allViews()
{
    static std::vector<VibrantView*> views;
    return views;
}

// The blurred region last asked for, by window.
using WindowRegions = std::vector<std::pair<QPointer<QWidget>, QRegion>>;
WindowRegions& askedRegions()
{
    static WindowRegions regions;
    return regions;
}

QRegion* regionOf(WindowRegions& regions, const QWidget* window)
{
    const auto found =
        std::find_if(regions.begin(), regions.end(), [window](const auto& entry) { return entry.first == window; });
    return found == regions.end() ? nullptr : &found->second;
}

// Where the view lies in the window the window system shows, through the graphics views
// that show a proxied widget (the teleprompter window's mirrored content); nullptr as
// the window while nothing shows it.
std::pair<QWidget*, QRect> placeInWindow(const QWidget* view)
{
    const QWidget* widget = view;
    QRect rect = view->rect();
    for (;;) {
        QWidget* top = widget->window();
        rect.moveTopLeft(widget->mapTo(top, rect.topLeft()));
        QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
        if (!proxy) return {top, rect};
        const QList<QGraphicsView*> shown = proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>();
        if (shown.isEmpty()) return {nullptr, {}};
        QGraphicsView* graphics = shown.front();
        rect = (proxy->sceneTransform() * graphics->viewportTransform()).mapRect(QRectF(rect)).toAlignedRect();
        widget = graphics->viewport();
    }
}

// Asks each window for the blur behind its visible views, where that changed.
void updateBlurRegions()
{
    WindowRegions regions;
    for (const VibrantView* view : allViews()) {
        if (!view->isVisible()) continue;
        const auto [window, rect] = placeInWindow(view);
        // Only a translucent window shows the desktop behind it.
        if (!window || !window->isVisible() || !window->testAttribute(Qt::WA_TranslucentBackground)) continue;
        if (QRegion* region = regionOf(regions, window)) *region += rect;
        else regions.emplace_back(window, QRegion(rect));
    }
    WindowRegions& asked = askedRegions();
    for (auto& [window, region] : regions) {
        const QRegion* before = regionOf(asked, window);
        if (!before || *before != region) BlurBehind::setRegion(window->windowHandle(), region);
    }
    for (const auto& [window, region] : asked)
        if (window && !regionOf(regions, window)) BlurBehind::setRegion(window->windowHandle(), QRegion());
    asked = std::move(regions);
}

void scheduleBlurUpdate()
{
    static bool queued = false;
    if (queued || !QCoreApplication::instance()) return;
    queued = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
        queued = false;
        updateBlurRegions();
    }, Qt::QueuedConnection);
}
} // namespace

VibrantView::VibrantView(HUDService& hudService, QWidget* parent)
    : QWidget(parent), alpha_(hudService.teleprompterOpacity.get())
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Handed the new opacity before the service stores it.
    hudService.teleprompterOpacity.sink(this, [this](const double& opacity) { setAlpha(opacity); });
    allViews().push_back(this);
}

VibrantView::~VibrantView()
{
    std::erase(allViews(), this);
    scheduleBlurUpdate();
}

void VibrantView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    scheduleBlurUpdate();
}

QColor VibrantView::baseColor() { return QColor(30, 30, 32); }

void VibrantView::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

void VibrantView::setAlpha(double alpha)
{
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    update();
}

void VibrantView::paintEvent(QPaintEvent*)
{
    // Whatever moved, resized or showed the view repaints it: the blur follows.
    scheduleBlurUpdate();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = baseColor();
    fill.setAlphaF(float(alpha_));
    // Source mode: the fill replaces whatever the translucent window held before, so
    // the background is exactly as opaque as the setting says.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (cornerRadius_ > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        painter.fillPath(path, fill);
    } else {
        painter.fillRect(rect(), fill);
    }
}

} // namespace vantle
