/*
 * Carries every name over one Qt signal and lets each listener's lambda pick out its own.
 */
#include "app/shell/NotificationCenter.h"

#include "platform/dispatch/MainQueue.h"

namespace vantle {

NotificationCenter& NotificationCenter::defaultCenter()
{
    MainQueue::precondition("NotificationCenter");
    // Allocated once and never deleted, so no destructor runs for it at exit.
    static auto* instance = new NotificationCenter;
    return *instance;
}

void NotificationCenter::post(const QString& name, const QVariant& object)
{
    MainQueue::precondition("NotificationCenter");
    emit posted(name, object);
}

void NotificationCenter::observe(const QString& name, QObject* context, std::function<void(const QVariant&)> fn)
{
    // Passing the context to connect ends the subscription when that object is destroyed.
    connect(this, &NotificationCenter::posted, context,
            [name, fn = std::move(fn)](const QString& posted, const QVariant& object) {
                if (posted == name) fn(object);
            });
}

} // namespace vantle
