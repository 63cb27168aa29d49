// The maker's web service: where it is (a setting), and its operations, each with the
// path it is sent to and the JSON body it carries. Requests go through StudioWebsiteClient.
#pragma once

#include "platform/core/Json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vantle {

class CardTextGeneration;
struct ScriptPrompt;
struct VantlePack;

struct StudioWebsite {
    // The settings key of the service's origin and its value until the user changes it.
    static const QString baseURLKey;        // "studio-website-url"
    static const QString defaultBaseURL;    // "https://oskavel.example"
    // The key of the account token in the credential store (never in the settings file).
    static const QString accountTokenKey;   // "studio-account-token"

    class Endpoint {
    public:
        enum class Kind { generateScript, generateCards, generateImage, gptSummary, pack, packsList };

        static Endpoint generateScript(const ScriptPrompt& prompt);
        static Endpoint generateCards(const CardTextGeneration& generation);
        // An absent file name is sent as JSON null.
        static Endpoint generateImage(const QString& prompt, const std::optional<QString>& filename, const QString& type);
        static Endpoint gptSummary(const QString& markdown);
        static Endpoint pack(const VantlePack& pack);
        static Endpoint packsList();

        Kind kind() const { return kind_; }
        QString path() const;
        QList<QPair<QString, QString>> queryItems() const { return {}; }
        // None for the two pack operations, which are read with GET.
        const std::optional<Json>& body() const { return body_; }

    private:
        Endpoint(Kind kind, std::optional<Json> body, qint64 packId = 0)
            : kind_(kind), body_(std::move(body)), packId_(packId)
        {
        }
        Kind kind_;
        std::optional<Json> body_;
        qint64 packId_;
    };
};

} // namespace vantle
