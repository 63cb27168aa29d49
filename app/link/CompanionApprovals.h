// Which companion devices the user has let in: one list for drawing apps and webcam apps,
// kept in the user-defaults store under "approved-companion-devices". A device the user
// has not approved gets no program picture, no captions and no say: its links ask for it
// here (`request`), the approval prompt shows every device in `waiting`, and the user's
// answer approves it once (kept) or declines it for this run. Approvals can be withdrawn
// again; links follow `approved` as it changes.
//
// A device is known by its kind and the name it announces (the drawing app's service
// name, the webcam app's camera name): the link carries nothing a device could prove
// itself by, so the prompt names it for the user to recognise. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QList>
#include <QString>

namespace vantle {

class Defaults;

class CompanionApprovals final : public ObservableObject {
    Q_OBJECT
public:
    enum class Kind { drawingApp, webcamApp };
    struct Device {
        Kind kind = Kind::drawingApp;
        QString name;
        friend bool operator==(const Device&, const Device&) = default;
    };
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

    // "iPad drawing app" and the like, for the prompt and the settings.
    static QString kindText(Kind kind);

private:
    void store();
    void answered(const Device& device);

    Defaults& store_;
    QList<Device> declined_;
};

} // namespace vantle
