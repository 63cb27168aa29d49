// What AI generation produced (or is producing) for a card: text, an image prompt, the
// generated image's file name and whether it is a background image.
#pragma once

#include "platform/core/JsonFwd.h"
#include "platform/core/Published.h"

#include <QString>

#include <memory>
#include <optional>

namespace vantle {

class GeneratedCardContent : public ObservableObject {
    Q_OBJECT
public:
    GeneratedCardContent(QString text, std::optional<QString> imagePrompt, std::optional<QString> imageFilename,
                         bool promptingUser, std::optional<bool> backgroundImage);

    // Plain fields: changing them announces nothing.
    QString text;
    std::optional<QString> imagePrompt;
    std::optional<QString> imageFilename;
    // Whether the user is being asked for a prompt right now; never stored.
    Published<bool> promptingUser;
    std::optional<bool> backgroundImage;

    // Nothing generated or asked for yet: no text, no image prompt, no image.
    bool holdsNothing() const;

    Json toJson() const;
    static std::shared_ptr<GeneratedCardContent> fromJson(const Json& json);
};

} // namespace vantle
