// A card trigger that sends a keystroke (in the text form of `Keystroke`) to a running
// application, named by its bundle identifier (kept verbatim as stored).
#pragma once

#include "app/model/Triggerable.h"
#include "platform/core/Published.h"

#include <memory>

namespace vantle {

class KeystrokeTrigger : public Triggerable {
    Q_OBJECT
public:
    KeystrokeTrigger(QUuid id, QString keystroke, QString appBundleIdentifier);

    Published<QString> keystroke;   // empty until a keystroke has been recorded
    Published<QString> appBundleIdentifier;

    QUuid id() const override { return id_; }
    QString title() const override;
    QString systemImageName() const override;
    Json toJson() const override;
    static std::shared_ptr<KeystrokeTrigger> fromJson(const Json& json);

private:
    QUuid id_;
};

} // namespace vantle
