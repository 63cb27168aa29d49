// Which companion devices the user has let in: one list for drawing apps and webcam apps,
// kept in the user-defaults store under "approved-companion-devices". A device the user
// has not approved gets no program picture, no captions and no say: its links ask for it
// here (`request`), the approval prompt shows every device in `waiting`, and the user's
// answer approves it once (kept) or declines it for this run. Approvals can be withdrawn
// again; links follow `approved` as it changes.
//
// A device is known by its kind, the name it announces (the drawing app's service name,
// the webcam app's camera name), the address it is reached at and, for the drawing app,
// the host name its service is published under. The link carries nothing a device could
// prove itself by, so an approval is bound to what can be kept: a host elsewhere that
// announces an approved name is a device of its own and is asked about, the prompt naming
// its address and the address the name was allowed at. An approval stored before
// approvals had addresses is bound to the first address it is seen at (`admit`), unless
// two devices of that name are there at once. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QList>
#include <QStringList>
#include <QString>

namespace vantle {

class Defaults;

class CompanionApprovals final : public ObservableObject {
    Q_OBJECT
public:
    enum class Kind { drawingApp, webcamApp };
    struct Device {
        Device() = default;
        Device(Kind k, QString n, QString a = {}, QString h = {})
            : kind(k), name(std::move(n)), address(std::move(a)), hostName(std::move(h))
        {
        }
        Kind kind = Kind::drawingApp;
        QString name;
        QString address;    // "192.168.1.20"; empty only in an approval stored without one
        QString hostName;   // the drawing app's service host ("studio-ipad.local"); empty for cameras
        friend bool operator==(const Device&, const Device&) = default;
    };
    // The lists are bounded: a device beyond kMaxWaiting is not asked about until one is
    // answered, and the oldest of kMaxDeclined refusals is forgotten first.
    static constexpr qsizetype kMaxWaiting = 16;
    static constexpr qsizetype kMaxDeclined = 64;
    // Longer names are no device's (a service name has at most 63 bytes); they are never
    // approved, asked about or stored.
    static constexpr qsizetype maximumNameLength = 255;

    // Over the standard store; made on first use.
    static CompanionApprovals& shared();
    // Reads the approvals `store` holds (unreadable entries are left out) and writes
    // every change back to it.
    explicit CompanionApprovals(Defaults& store, QObject* parent = nullptr);

    Published<QList<Device>> approved{this};
    // Devices that asked and have no answer yet, oldest first.
    Published<QList<Device>> waiting{this};

    bool isApproved(const Device& device) const;
    // Whether `device` may in: approved as it is, or (for an approval stored without an
    // address) approved by kind and name, which then binds it to `device`'s address and
    // host. `unique` says no other device of that kind and name is present now; without
    // it nothing is bound.
    bool admit(const Device& device, bool unique = true);
    bool isDeclined(const Device& device) const;
    // Whether a device of `kind` was approved at `address` (an approval without one counts
    // for no address).
    bool hasApprovedAddress(Kind kind, const QString& address) const;
    // Where a device of `kind` and `name` was approved other than at `device`'s own place:
    // "192.168.1.20" or "studio-ipad.local (192.168.1.20)".
    QStringList otherPlaces(const Device& device) const;
    // Asks the user about `device` unless it is approved, declined this run or already
    // waiting.
    void request(const Device& device);
    void approve(const Device& device);
    // Not now: the device is not asked about again until the program starts anew.
    void decline(const Device& device);
    // The device went before the user answered: it is not asked about any more (until it
    // asks again).
    void cancelRequest(const Device& device);
    void withdraw(const Device& device);

    // "192.168.1.20", or "studio-ipad.local (192.168.1.20)" for a drawing app.
    static QString placeText(const Device& device);

    // "iPad drawing app" and the like, for the prompt and the settings.
    static QString kindText(Kind kind);

signals:
    // The user declined `device`: its connections are to end.
    void declined(const vantle::CompanionApprovals::Device& device);

private:
    void store();
    void answered(const Device& device);

    Defaults& store_;
    QList<Device> declined_;
};

} // namespace vantle
