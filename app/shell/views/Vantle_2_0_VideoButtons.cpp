#include "app/shell/views/Vantle_2_0_VideoButtons.h"

namespace vantle {

Vantle_2_0_VideoButtons::Vantle_2_0_VideoButtons(QObject* parent) : QObject(parent) {}

void Vantle_2_0_VideoButtons::addItems(QMenu*) {}

} // namespace vantle
