// The process-wide presentation controller: what is live and which card is current.
// The Present menu observes it; presentation control fills it in.
#pragma once

#include "platform/core/ObservableObject.h"

namespace vantle {

class Presentation : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static Presentation& shared();

private:
    Presentation() = default;
};

} // namespace vantle
