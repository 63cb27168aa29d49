/*
 * Each change signal from the screen capture state runs refresh(), which works out offered_ anew
 * and derives the button's text and visibility from it. A click changes nothing here directly: it
 * calls the state, whose next signal brings the button up to date.
 */
#include "app/dashboard/DesktopHUDConfirmButton.h"

#include "app/shell/ScreenCaptureState.h"
#include "app/shell/SystemSymbol.h"
#include "app/sources/ScreenCapture.h"

#include <QPainter>
#include <QPainterPath>

namespace vantle {

DesktopHUDConfirmButton::DesktopHUDConfirmButton(ScreenCaptureState& screenCaptureState, QWidget* parent)
    : QToolButton(parent), screenCaptureState_(screenCaptureState)
{
    setObjectName(QStringLiteral("confirmBrowserWindow"));
    setIcon(SystemSymbol::icon(QStringLiteral("checkmark")));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setStyleSheet(QStringLiteral("QToolButton { padding: 4px; border: none; color: white; }"));
    // Capturing the window clears the wait, which hides the button; a failure keeps both.
    connect(this, &QToolButton::clicked, this, [this] { screenCaptureState_.confirmFirstBrowserWindow(); });
    connect(&screenCaptureState_, &ObservableObject::changed, this, &DesktopHUDConfirmButton::refresh);
    refresh();
}

void DesktopHUDConfirmButton::refresh()
{
    // Only the running screen capture lists the browser's windows.
    const auto* capture = dynamic_cast<const ScreenCapture*>(&screenCaptureState_);
    // Null stands for two cases alike: the state is no ScreenCapture, or its window list is not
    // set yet. An empty list is ruled out below, so front() has an element.
    const auto* listed = capture && capture->browserWindows.get() ? &*capture->browserWindows.get() : nullptr;
    offered_ = screenCaptureState_.confirmingBrowserWindow.get() && listed && !listed->empty();
    if (offered_) setText(QStringLiteral("Confirm ") + listed->front().title.value_or(QString()));
    // Without a parent, setVisible(true) would open the button as a window of its own, so then it
    // is only ever hidden.
    if (parentWidget() || !offered_) setVisible(offered_);
}

void DesktopHUDConfirmButton::paintEvent(QPaintEvent* event)
{
    {
        // A faint rounded backing in the text colour.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::ButtonText);
        fill.setAlphaF(0.2f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, fill);
    }
    // The painter above ends with its scope, because the base class opens its own on this widget
    // and a widget takes one at a time.
    QToolButton::paintEvent(event);
}

} // namespace vantle
