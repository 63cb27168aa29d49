/*
 * Connects `refresh` to the shared slide service if a runtime cast finds it observable, with
 * `view` as the connection's context object.
 */
#include "app/dashboard/SlideServiceFollower.h"

#include "app/shell/SlideService.h"
#include "platform/core/ObservableObject.h"

#include <QWidget>

namespace vantle {

void SlideServiceFollower::follow(QWidget* view, std::function<void()> refresh)
{
    if (auto* observable = dynamic_cast<ObservableObject*>(&SlideService::shared()))
        QObject::connect(observable, &ObservableObject::changed, view, std::move(refresh));
}

} // namespace vantle
