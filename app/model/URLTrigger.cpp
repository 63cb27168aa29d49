/*
 * Turns a URL trigger into a one-key JSON object and back, leaving the id out; reading the same
 * JSON twice gives two triggers with equal URLs and different ids.
 */
#include "app/model/URLTrigger.h"

#include "platform/core/FreshId.h"
#include "platform/core/Json.h"

namespace vantle {

URLTrigger::URLTrigger(QUrl initialUrl) : url(this, std::move(initialUrl)), id_(freshId()) {}

QString URLTrigger::title() const { return url.get().toString(QUrl::FullyEncoded); }

QString URLTrigger::systemImageName() const { return QStringLiteral("circle.circle.fill"); }

Json URLTrigger::toJson() const
{
    Json j = Json::object();
    json::append(j, "url", json::fromUrl(url.get()));
    return j;
}

std::shared_ptr<URLTrigger> URLTrigger::fromJson(const Json& j)
{
    return std::make_shared<URLTrigger>(json::toUrl(json::require(j, "url")));
}

} // namespace vantle
