#include "app/shell/views/WindowAccessor.h"

#include <QEvent>

namespace vantle {

WindowAccessor::WindowAccessor(QWidget* view, Binding<QWidget*> window)
    : QObject(view), view_(view), window_(std::move(window))
{
    view->installEventFilter(this);
    // Already on screen: it is in its window now.
    if (view->isVisible()) write(view->window());
}

WindowAccessor* WindowAccessor::bindHostingWindow(QWidget* view, Binding<QWidget*> window)
{
    return new WindowAccessor(view, std::move(window));
}

bool WindowAccessor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        switch (event->type()) {
        case QEvent::Show:
            // Shown again in the same window is no move.
            if (!hasWritten_ || written_ != view_->window()) write(view_->window());
            break;
        case QEvent::ParentChange:
            // Taken out of the window it was shown in; a reparented widget stays hidden
            // until shown in its new window, which the Show above reports.
            if (hasWritten_ && written_ && written_ != view_->window())
                write(view_->isVisible() ? view_->window() : nullptr);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowAccessor::write(QWidget* window)
{
    hasWritten_ = true;
    written_ = window;
    window_.set(window);
}

} // namespace vantle
