/*
 * Watches a widget through an event filter and passes its new size to a callback on resize; being
 * the widget's child, the watcher is deleted with it.
 */
#include "app/shell/views/SizeModifier.h"

#include "app/shell/SizePreferenceKey.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>

namespace vantle {

SizeModifier::SizeModifier(QWidget* widget, Sized sized) : QObject(widget), sized_(std::move(sized))
{
    widget->installEventFilter(this);
}

SizeModifier* SizeModifier::apply(QWidget* widget, Sized sized)
{
    auto* modifier = new SizeModifier(widget, std::move(sized));
    QSizeF size = SizePreferenceKey::defaultValue();
    SizePreferenceKey::reduce(size, widget->size());
    // An unplaced widget already reports a provisional size, so WA_Resized is checked too; its
    // first real size then arrives through eventFilter.
    if (size != SizePreferenceKey::defaultValue() && widget->testAttribute(Qt::WA_Resized)) modifier->sized_(size);
    return modifier;
}

bool SizeModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        const QSizeF size = static_cast<QResizeEvent*>(event)->size();
        if (size != SizePreferenceKey::defaultValue() && sized_) sized_(size);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vantle
