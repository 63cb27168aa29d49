// One entry of the public listing of device-frame artwork: the file's name, its content
// hash (the entry's identity), where to download it and its size.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QString>

namespace vantle {

struct DeviceFrame {
    QString name;
    QString sha;
    QString download_url;
    qint64 size = 0;

    const QString& id() const { return sha; }
    friend bool operator==(const DeviceFrame&, const DeviceFrame&) = default;

    Json toJson() const;
    // All four keys are required (null counts as missing); others are ignored.
    static DeviceFrame fromJson(const Json& json);   // throws CodingError
};

} // namespace vantle
