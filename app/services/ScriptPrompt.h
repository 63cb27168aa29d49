// What the script-generation form asks the web service for: who the script is for, a
// brief, the goal and how many cards. Written with its keys in this order.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

#include <optional>

namespace vantle {

struct ScriptPrompt {
    QString audience;
    QString brief;
    QString outcome;
    qint64 cardsWanted = 0;

    Json toJson() const;
    // None when a key is missing or of the wrong type.
    static std::optional<ScriptPrompt> fromJson(const Json& object);
};

} // namespace vantle
