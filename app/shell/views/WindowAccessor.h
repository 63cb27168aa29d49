// Tells a caller which top-level window shows a widget: each time the widget is shown in
// a window, or taken out of one, the accessor writes that window (or nullptr) into the
// caller's binding. Before the widget is first shown it writes nothing. Keep the window
// in a QPointer on the caller's side, since the accessor never reads it back.
#pragma once

#include "app/shell/Binding.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vantle {

class WindowAccessor : public QObject {
    Q_OBJECT
public:
    // Follows `view` for as long as it lives (the accessor is its child).
    WindowAccessor(QWidget* view, Binding<QWidget*> window);

    // Puts an accessor on `view` that keeps `window` up to date.
    static WindowAccessor* bindHostingWindow(QWidget* view, Binding<QWidget*> window);

    // The bound value, read and written through the binding.
    QWidget* window() const { return window_.get(); }
    void setWindow(QWidget* window) const { window_.set(window); }
    // The binding itself, to hand on.
    const Binding<QWidget*>& windowBinding() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write(QWidget* window);

    QWidget* view_;
    Binding<QWidget*> window_;
    QPointer<QWidget> written_;
    bool hasWritten_ = false;
};

} // namespace vantle
