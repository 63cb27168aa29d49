#include "app/link/CompanionApprovals.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/dispatch/MainQueue.h"

#include <QCoreApplication>

namespace vantle {

namespace {

const QString storeKey = QStringLiteral("approved-companion-devices");

QString kindKey(CompanionApprovals::Kind kind)
{
    return kind == CompanionApprovals::Kind::drawingApp ? QStringLiteral("drawing-app") : QStringLiteral("webcam-app");
}

bool acceptable(const CompanionApprovals::Device& device)
{
    return !device.name.isEmpty() && device.name.size() <= CompanionApprovals::maximumNameLength;
}

} // namespace

CompanionApprovals& CompanionApprovals::shared()
{
    static CompanionApprovals* approvals = [] {
        auto* made = new CompanionApprovals(Defaults::standard());
        if (QCoreApplication* app = QCoreApplication::instance(); app && made->thread() != app->thread())
            made->moveToThread(app->thread());
        return made;
    }();
    return *approvals;
}

CompanionApprovals::CompanionApprovals(Defaults& store, QObject* parent) : ObservableObject(parent), store_(store)
{
    QList<Device> read;
    const std::optional<Json> stored = store_.value(storeKey);
    if (stored && stored->is_array()) {
        for (const Json& entry : *stored) {
            if (!entry.is_object() || !entry.contains("kind") || !entry.contains("name")) continue;
            if (!entry["kind"].is_string() || !entry["name"].is_string()) continue;
            const QString kind = QString::fromStdString(entry["kind"].get<std::string>());
            Device device;
            if (kind == kindKey(Kind::drawingApp)) device.kind = Kind::drawingApp;
            else if (kind == kindKey(Kind::webcamApp)) device.kind = Kind::webcamApp;
            else continue;
            device.name = QString::fromStdString(entry["name"].get<std::string>());
            if (acceptable(device) && !read.contains(device)) read << device;
        }
    }
    approved.setSilently(read);
}

bool CompanionApprovals::isApproved(const Device& device) const
{
    return acceptable(device) && approved->contains(device);
}

void CompanionApprovals::request(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::request");
    if (!acceptable(device) || isApproved(device) || declined_.contains(device) || waiting->contains(device)) return;
    QList<Device> next = waiting.get();
    next << device;
    waiting = std::move(next);
}

void CompanionApprovals::approve(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::approve");
    if (!acceptable(device)) return;
    declined_.removeAll(device);
    if (!isApproved(device)) {
        QList<Device> next = approved.get();
        next << device;
        approved = std::move(next);
        store();
    }
    answered(device);
}

void CompanionApprovals::decline(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::decline");
    if (!declined_.contains(device)) declined_ << device;
    answered(device);
}

void CompanionApprovals::cancelRequest(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::cancelRequest");
    answered(device);
}

void CompanionApprovals::withdraw(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::withdraw");
    if (!approved->contains(device)) return;
    QList<Device> next = approved.get();
    next.removeAll(device);
    approved = std::move(next);
    store();
}

QString CompanionApprovals::kindText(Kind kind)
{
    return kind == Kind::drawingApp ? tr("Drawing app") : tr("Webcam app");
}

void CompanionApprovals::store()
{
    Json list = Json::array();
    for (const Device& device : approved.get())
        list.push_back(Json{{"kind", kindKey(device.kind).toStdString()}, {"name", device.name.toStdString()}});
    store_.setValue(storeKey, std::move(list));
}

void CompanionApprovals::answered(const Device& device)
{
    if (!waiting->contains(device)) return;
    QList<Device> next = waiting.get();
    next.removeAll(device);
    waiting = std::move(next);
}

} // namespace vantle
