// Reports a widget's laid-out size to `sized` whenever it changes: what a view uses to
// learn the measured size of one of its descendants. Lives as long as the widget.
#pragma once

#include <QObject>
#include <QSizeF>

#include <functional>

class QWidget;

namespace vantle {

class SizeModifier : public QObject {
    Q_OBJECT
public:
    using Sized = std::function<void(const QSizeF& size)>;
    // Owned by `widget`; reports its size at once when it has one.
    static SizeModifier* apply(QWidget* widget, Sized sized);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SizeModifier(QWidget* widget, Sized sized);
    Sized sized_;
};

} // namespace vantle
