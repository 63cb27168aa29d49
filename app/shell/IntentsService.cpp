#include "app/shell/IntentsService.h"

#include "app/control/ApplicationBus.h"
#include "app/shell/UrlCommandHandler.h"
#include "platform/dispatch/MainQueue.h"

namespace vantle {

const QString IntentsService::objectPath = ApplicationBus::objectPath;
const QString IntentsService::interfaceName = QStringLiteral("oskavel.VantleKestrune.Intents");

IntentsService::IntentsService(QObject* parent) : QObject(parent) {}

IntentsService::~IntentsService()
{
    if (connection_) connection_->unregisterObject(objectPath);
}

bool IntentsService::publish(QDBusConnection connection)
{
    // Adaptors of other interfaces on the program's bus object are served with it.
    if (!connection.registerObject(objectPath, this,
                                   QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors))
        return false;
    connection_ = connection;
    return true;
}

namespace {

// The code every intent answers with: the work has only been queued, so nothing it does
// later can be reported.
constexpr int unspecifiedResponse = 0;

int queue(void (*command)())
{
    MainQueue::async(command);
    return unspecifiedResponse;
}

} // namespace

int IntentsService::NextCard() { return queue(&UrlCommandHandler::next); }

int IntentsService::PreviousCard() { return queue(&UrlCommandHandler::previous); }

int IntentsService::Start() { return queue(&UrlCommandHandler::start); }

int IntentsService::Finish() { return queue(&UrlCommandHandler::finish); }

} // namespace vantle
