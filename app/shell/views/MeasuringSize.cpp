#include "app/shell/views/MeasuringSize.h"

#include "app/shell/SizeMap.h"
#include "app/shell/views/SizeModifier.h"

#include <QPointer>

namespace vantle {

void MeasuringSize::apply(QWidget* widget, SizeMap& sizes, const QString& id)
{
    QPointer<SizeMap> map(&sizes);
    SizeModifier::apply(widget, [map, id](const QSizeF& size) {
        if (map) map->store(id, size);
    });
}

} // namespace vantle
