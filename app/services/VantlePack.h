// One content pack of the web service: a ready-made script (its markdown) and the media
// files its cards show. The list answer is an array of these; "cards" is carried as the
// cards' own JSON and written only when present.
#pragma once

#include "platform/core/Json.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace vantle {

struct VantlePack {
    qint64 id = 0;
    QString org;
    QString slug;
    QString title;
    QString markdown;
    QString status;
    QString group;
    QList<QUrl> files;
    std::optional<Json> cards;

    // "/" + org + "/" + slug, separators inside either kept as they are.
    QString sourcePath() const { return QLatin1Char('/') + org + QLatin1Char('/') + slug; }

    Json toJson() const;
    // None when a required key is missing or of the wrong type, or a file is not an
    // absolute URL.
    static std::optional<VantlePack> fromJson(const Json& object);
    // None unless `array` is an array of packs, every one readable.
    static std::optional<std::vector<VantlePack>> listFromJson(const Json& array);

    friend bool operator==(const VantlePack& a, const VantlePack& b) { return a.id == b.id; }
};

} // namespace vantle
