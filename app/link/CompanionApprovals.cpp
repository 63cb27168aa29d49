/*
 * Keeps the user's answers about companion devices in three lists: approved ones, loaded in the
 * constructor and written back after each change, waiting ones, and declined ones, which stay in
 * memory only. request() puts a device in the waiting list when it has no answer yet; approve(),
 * decline() and an admit() that binds an older approval take it out again. A change to a published
 * list is made on a copy, which is then assigned whole. The methods that change a list must run on
 * the main thread.
 */
#include "app/link/CompanionApprovals.h"
#include "platform/core/MainThreadObject.h"

#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "platform/dispatch/MainQueue.h"


#include <algorithm>

namespace vantle {

namespace {

const QString storeKey = QStringLiteral("approved-companion-devices");

QString kindKey(CompanionApprovals::Kind kind)
{
    return kind == CompanionApprovals::Kind::drawingApp ? QStringLiteral("drawing-app") : QStringLiteral("webcam-app");
}

// Applied on loading, checking, admitting, asking and approving alike. The limit counts UTF-16
// units: a name of 255 passes, one of 256 does not. Address and host name may be empty, the name
// may not.
bool acceptable(const CompanionApprovals::Device& device)
{
    return !device.name.isEmpty() && device.name.size() <= CompanionApprovals::maximumNameLength &&
           device.address.size() <= CompanionApprovals::maximumNameLength &&
           device.hostName.size() <= CompanionApprovals::maximumNameLength;
}

// An approval stored before approvals had an address: it names a device by kind and name.
bool unbound(const CompanionApprovals::Device& device) { return device.address.isEmpty() && device.hostName.isEmpty(); }

// Leaves address and host name out, so it can pair a name-only approval with the device now seen,
// or find the same name at another place.
bool sameName(const CompanionApprovals::Device& a, const CompanionApprovals::Device& b)
{
    return a.kind == b.kind && a.name == b.name;
}

// A missing key or a value that is no string reads as empty, so an entry without an address loads
// as a name-only approval instead of being refused.
QString text(const Json& entry, const char* key)
{
    return entry.contains(key) && entry[key].is_string() ? QString::fromStdString(entry[key].get<std::string>()) : QString();
}

} // namespace

CompanionApprovals& CompanionApprovals::shared()
{
    static CompanionApprovals* approvals = keptOnMainThread(new CompanionApprovals(Defaults::standard()));
    return *approvals;
}

CompanionApprovals::CompanionApprovals(Defaults& store, QObject* parent) : ObservableObject(parent), store_(store)
{
    QList<Device> read;
    const std::optional<Json> stored = store_.value(storeKey);
    if (stored && stored->is_array()) {
        for (const Json& entry : *stored) {
            // A malformed entry is skipped by itself; the rest of the array still loads.
            if (!entry.is_object() || !entry.contains("kind") || !entry.contains("name")) continue;
            if (!entry["kind"].is_string() || !entry["name"].is_string()) continue;
            const QString kind = QString::fromStdString(entry["kind"].get<std::string>());
            Device device;
            // An unknown kind drops the entry. Keeping it would leave `kind` at its default and
            // approve a drawing app nobody allowed.
            if (kind == kindKey(Kind::drawingApp)) device.kind = Kind::drawingApp;
            else if (kind == kindKey(Kind::webcamApp)) device.kind = Kind::webcamApp;
            else continue;
            device.name = QString::fromStdString(entry["name"].get<std::string>());
            device.address = text(entry, "address");
            device.hostName = text(entry, "host");
            if (acceptable(device) && !read.contains(device)) read << device;
        }
    }
    // Nothing is written back here, so entries left out above stay in the stored value until the
    // next change rewrites the whole list.
    approved.setSilently(read);
}

bool CompanionApprovals::isApproved(const Device& device) const
{
    return acceptable(device) && approved->contains(device);
}

bool CompanionApprovals::admit(const Device& device, bool unique)
{
    MainQueue::precondition("CompanionApprovals::admit");
    if (isApproved(device)) return true;
    if (!acceptable(device) || unbound(device) || !unique) return false;
    const auto legacy = std::find_if(approved->begin(), approved->end(),
                                     [&](const Device& known) { return unbound(known) && sameName(known, device); });
    if (legacy == approved->end()) return false;
    // The first place the name is seen at after the update is the one it is kept to.
    QList<Device> next = approved.get();
    // Replaced in place, so the order is kept. The index taken in `approved` holds for `next`,
    // which is still an unchanged copy.
    next[legacy - approved->begin()] = device;
    approved = std::move(next);
    // Comes after the assignment because store() writes what `approved` holds.
    store();
    answered(device);
    return true;
}

bool CompanionApprovals::isDeclined(const Device& device) const { return declined_.contains(device); }

bool CompanionApprovals::hasApprovedAddress(Kind kind, const QString& address) const
{
    // Name-only approvals have an empty address; without the first test a caller with an empty
    // address would match them.
    return !address.isEmpty() && std::any_of(approved->begin(), approved->end(), [&](const Device& known) {
        return known.kind == kind && known.address == address;
    });
}

QStringList CompanionApprovals::otherPlaces(const Device& device) const
{
    QStringList places;
    // Name-only approvals are skipped because placeText() would give an empty string for them.
    for (const Device& known : approved.get())
        if (sameName(known, device) && known != device && !unbound(known)) places << placeText(known);
    return places;
}

QString CompanionApprovals::placeText(const Device& device)
{
    if (device.hostName.isEmpty()) return device.address;
    if (device.address.isEmpty()) return device.hostName;
    return QStringLiteral("%1 (%2)").arg(device.hostName, device.address);
}

void CompanionApprovals::request(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::request");
    if (!acceptable(device) || isApproved(device) || declined_.contains(device) || waiting->contains(device)) return;
    // A request beyond the limit is not kept: with 16 waiting, the 17th comes up only if it is
    // requested again after a place is free.
    if (waiting->size() >= kMaxWaiting) return;
    QList<Device> next = waiting.get();
    next << device;
    waiting = std::move(next);
}

void CompanionApprovals::approve(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::approve");
    if (!acceptable(device)) return;
    // A later approval lifts this run's refusal, so isDeclined() no longer reports the device.
    declined_.removeAll(device);
    if (!isApproved(device)) {
        QList<Device> next = approved.get();
        // An approval of the name alone is replaced by the one bound to where it is.
        if (!unbound(device))
            next.removeIf([&](const Device& known) { return unbound(known) && sameName(known, device); });
        next << device;
        approved = std::move(next);
        store();
    }
    // Runs even when the device was approved already, so a leftover request still leaves the
    // waiting list.
    answered(device);
}

void CompanionApprovals::decline(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::decline");
    if (!declined_.contains(device)) declined_ << device;
    // New refusals go to the end, so the front holds the oldest: at 65 entries one is removed
    // there.
    if (declined_.size() > kMaxDeclined) declined_.remove(0, declined_.size() - kMaxDeclined);
    answered(device);
    // Emitted last, so a slot called directly already finds the device declined and no longer
    // waiting.
    emit declined(device);
}

void CompanionApprovals::cancelRequest(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::cancelRequest");
    // Records no refusal, so a later request() can put the device back in the list.
    answered(device);
}

void CompanionApprovals::withdraw(const Device& device)
{
    MainQueue::precondition("CompanionApprovals::withdraw");
    // Matches the exact device and does not add it to the refusals; it may ask again afterwards.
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
    for (const Device& device : approved.get()) {
        Json entry{{"kind", kindKey(device.kind).toStdString()}, {"name", device.name.toStdString()}};
        // Empty fields are left out, so a name-only approval is read back as one by the
        // constructor.
        if (!device.address.isEmpty()) entry["address"] = device.address.toStdString();
        if (!device.hostName.isEmpty()) entry["host"] = device.hostName.toStdString();
        list.push_back(std::move(entry));
    }
    store_.setValue(storeKey, std::move(list));
}

void CompanionApprovals::answered(const Device& device)
{
    // Leaves `waiting` unassigned when there is nothing to remove.
    if (!waiting->contains(device)) return;
    QList<Device> next = waiting.get();
    next.removeAll(device);
    waiting = std::move(next);
}

} // namespace vantle
