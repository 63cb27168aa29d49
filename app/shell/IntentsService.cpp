#include "app/shell/IntentsService.h"

#include "app/shell/UrlCommandHandler.h"
#include "platform/dispatch/MainQueue.h"

namespace vantle {

const QString IntentsService::objectPath = QStringLiteral("/oskavel/VantleKestrune");
const QString IntentsService::interfaceName = QStringLiteral("oskavel.VantleKestrune.Intents");

IntentsService::IntentsService(QObject* parent) : QObject(parent) {}

IntentsService::~IntentsService()
{
    if (connection_) connection_->unregisterObject(objectPath);
}

bool IntentsService::publish(QDBusConnection connection)
{
    if (!connection.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) return false;
    connection_ = connection;
    return true;
}

void IntentsService::NextCard() { MainQueue::async([] { UrlCommandHandler::next(); }); }

void IntentsService::PreviousCard() { MainQueue::async([] { UrlCommandHandler::previous(); }); }

void IntentsService::Start() { MainQueue::async([] { UrlCommandHandler::start(); }); }

void IntentsService::Finish() { MainQueue::async([] { UrlCommandHandler::finish(); }); }

} // namespace vantle
