/*
 * Holds a card's generated content and converts it to and from its stored object. Only the text is
 * required there; the optional parts are written when set and stay unset when their key is absent.
 */
#include "app/model/GeneratedCardContent.h"

#include "platform/core/Json.h"

namespace vantle {

// Only promptingUser is given this object as its owner, since it is the one published member.
GeneratedCardContent::GeneratedCardContent(QString initialText, std::optional<QString> initialImagePrompt,
                                           std::optional<QString> initialImageFilename, bool initialPromptingUser,
                                           std::optional<bool> initialBackgroundImage)
    : text(std::move(initialText)),
      imagePrompt(std::move(initialImagePrompt)),
      imageFilename(std::move(initialImageFilename)),
      promptingUser(this, initialPromptingUser),
      backgroundImage(initialBackgroundImage)
{
}

bool GeneratedCardContent::holdsNothing() const
{
    // An empty prompt counts as none, but a file name counts as soon as it is set, even if empty.
    return text.isEmpty() && imagePrompt.value_or(QString()).isEmpty() && !imageFilename;
}

Json GeneratedCardContent::toJson() const
{
    Json j = Json::object();
    j["text"] = text;
    if (imagePrompt) j["imagePrompt"] = *imagePrompt;
    if (imageFilename) j["imageFilename"] = *imageFilename;
    // Written even when false, so a stored false stays distinct from never decided.
    if (backgroundImage) j["backgroundImage"] = *backgroundImage;
    return j;
}

std::shared_ptr<GeneratedCardContent> GeneratedCardContent::fromJson(const Json& j)
{
    QString text = json::toQString(json::require(j, "text"));
    std::optional<QString> prompt;
    std::optional<QString> filename;
    std::optional<bool> background;
    if (const Json* v = json::find(j, "imagePrompt")) prompt = json::toQString(*v);
    if (const Json* v = json::find(j, "imageFilename")) filename = json::toQString(*v);
    if (const Json* v = json::find(j, "backgroundImage")) background = json::toBool(*v);
    // The false is promptingUser: content read back is never in the middle of asking.
    return std::make_shared<GeneratedCardContent>(std::move(text), std::move(prompt), std::move(filename), false,
                                                  background);
}

} // namespace vantle
