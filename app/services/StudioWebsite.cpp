/*
 * Builds the description of each web-service operation: its kind, its JSON body and, for a single
 * pack, the id that goes into the path. The factory functions are the way to make an Endpoint, as
 * its constructor is private. The client later joins path() to the configured origin and sends the
 * body.
 */
#include "app/services/StudioWebsite.h"

#include "app/services/CardTextGeneration.h"
#include "app/services/ScriptPrompt.h"
#include "app/services/VantlePack.h"

namespace vantle {

const QString StudioWebsite::baseURLKey = QStringLiteral("studio-website-url");
const QString StudioWebsite::defaultBaseURL = QStringLiteral("https://oskavel.example");
const QString StudioWebsite::accountTokenKey = QStringLiteral("studio-account-token");

using Endpoint = StudioWebsite::Endpoint;

Endpoint Endpoint::generateScript(const ScriptPrompt& prompt)
{
    Json body = json::reservedObject(1);
    json::append(body, "prompt", prompt.toJson());
    return {Kind::generateScript, std::move(body)};
}

Endpoint Endpoint::generateCards(const CardTextGeneration& generation)
{
    Json body = json::reservedObject(1);
    json::append(body, "generation", generation.toJson());
    return {Kind::generateCards, std::move(body)};
}

Endpoint Endpoint::generateImage(const QString& prompt, const std::optional<QString>& filename, const QString& type)
{
    Json body = json::reservedObject(3);
    json::append(body, "prompt", json::toStd(prompt));
    // The key is written even without a file name, so the object has the same three keys in each
    // case.
    json::append(body, "filename", filename ? Json(json::toStd(*filename)) : Json(nullptr));
    json::append(body, "type", json::toStd(type));
    return {Kind::generateImage, std::move(body)};
}

Endpoint Endpoint::gptSummary(const QString& markdown)
{
    Json body = json::reservedObject(1);
    json::append(body, "markdown", json::toStd(markdown));
    return {Kind::gptSummary, std::move(body)};
}

// Leaves the body empty, so this endpoint cannot be sent as a POST: the client refuses that with
// "Payload not defined".
Endpoint Endpoint::pack(const VantlePack& pack) { return {Kind::pack, std::nullopt, pack.id}; }

Endpoint Endpoint::packsList() { return {Kind::packsList, std::nullopt}; }

QString Endpoint::path() const
{
    switch (kind_) {
    case Kind::generateScript: return QStringLiteral("/app/generate_script");
    case Kind::generateCards: return QStringLiteral("/app/generate_cards");
    case Kind::generateImage: return QStringLiteral("/app/generate_image");
    case Kind::gptSummary: return QStringLiteral("/app/summarize_script");
    // A pack with id 7 gives "/app/packs/7". packId_ is used for this kind only.
    case Kind::pack: return QStringLiteral("/app/packs/") + QString::number(packId_);
    case Kind::packsList: return QStringLiteral("/app/packs");
    }
    // Reached only if kind_ holds none of the listed values; a new Kind needs its own case above.
    return {};
}

} // namespace vantle
