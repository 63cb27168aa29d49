// The body of one control message as a webcam-app device writes it, built by hand so
// that tests do not read the program's messages with the program's own writer.
#pragma once

#include "platform/core/Json.h"

#include <QStringList>

#include <optional>

namespace vantle::test {

inline QByteArray controlBody(const QString& command, const std::optional<QStringList>& stringArguments)
{
    Json j = Json::object();
    j["command"] = command.toStdString();
    if (stringArguments) {
        Json list = Json::array();
        for (const QString& s : *stringArguments) list.push_back(s.toStdString());
        j["stringArguments"] = list;
    } else {
        j["stringArguments"] = nullptr;
    }
    j["floatArguments"] = nullptr;
    j["intArguments"] = nullptr;
    return QByteArray::fromStdString(j.dump());
}

} // namespace vantle::test
