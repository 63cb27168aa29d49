// Files a widget's laid-out size in a shared size map under a name, every time it
// changes (the map announces each write). The entry stays after the widget has gone.
#pragma once

#include <QString>

class QWidget;

namespace vantle {

class SizeMap;

class MeasuringSize {
public:
    static void apply(QWidget* widget, SizeMap& sizes, const QString& id);
};

} // namespace vantle
