// The common face of the four card trigger kinds: trigger lists show each one by its
// one-line title and symbol image, and the card stores each through `Trigger`.
#pragma once

#include "platform/core/JsonFwd.h"
#include "platform/core/ObservableObject.h"

#include <QString>
#include <QUuid>

namespace vantle {

class Triggerable : public ObservableObject {
    Q_OBJECT
public:
    using ObservableObject::ObservableObject;
    ~Triggerable() override = default;

    virtual QUuid id() const = 0;
    virtual QString title() const = 0;
    virtual QString systemImageName() const = 0;
    // The kind's own JSON form (the payload of a `Trigger`).
    virtual Json toJson() const = 0;
};

} // namespace vantle
