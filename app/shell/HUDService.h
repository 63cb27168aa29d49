// The process-wide teleprompter text service, handed to every document window.
// The program output fills it in.
#pragma once

#include "platform/core/ObservableObject.h"

namespace vantle {

class HUDService : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static HUDService& shared();

private:
    HUDService() = default;
};

} // namespace vantle
