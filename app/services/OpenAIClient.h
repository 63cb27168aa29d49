// The client of one attempt at generating cards through the web service. Only its
// failure message is kept here until the service itself is built. Main thread.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <optional>

namespace vantle {

class OpenAIClient : public ObservableObject {
    Q_OBJECT
public:
    OpenAIClient() = default;

    // The failure message of the last request; none on a new client.
    Published<std::optional<QString>> error{this};
};

} // namespace vantle
