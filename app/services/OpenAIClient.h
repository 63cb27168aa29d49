// The client through which a view or request asks the web service to write a script,
// cards or a picture. It publishes whether a request is under way (`busy`) and the reason
// the last one failed (`error`, which only its users clear). Each user owns its own
// client; there is no shared one. A generated script opens as a new untitled document
// window. Main thread: operations start and finish there.
#pragma once

#include "app/services/CardGenerationResult.h"
#include "app/services/ImageGenerationResult.h"
#include "app/services/ScriptPrompt.h"
#include "app/services/StudioWebsiteRequest.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class CardTextGeneration;
class StudioWebsiteClient;
class TarquelleDoc;

class OpenAIClient : public ObservableObject {
    Q_OBJECT
public:
    // Requests go through `website`, the shared client unless a test gives its own.
    explicit OpenAIClient(StudioWebsiteClient* website = nullptr);
    ~OpenAIClient() override;

    Published<std::optional<QString>> generatedPrompt{this};
    Published<std::shared_ptr<TarquelleDoc>> generatedScript{this};
    Published<bool> busy{this, false};
    Published<std::optional<QString>> error{this};

    // The script text cleaned of " ." runs and outer white space.
    static QString cleanedScript(const QString& text);

    // Asks for a script; on success its document opens in a new window and becomes
    // `generatedScript`. `done` (optional) hears the end.
    void generateScript(const ScriptPrompt& prompt, std::function<void()> done = {});
    void generateCards(const CardTextGeneration& generation,
                       std::function<void(std::optional<CardGenerationResult>)> done);
    void generateImage(const QString& prompt, const std::optional<QString>& filename, const QString& type,
                       std::function<void(std::optional<ImageGenerationResult>)> done);

    // Abandons the requests in flight: busy ends, no error is set, and nothing they
    // would have produced arrives.
    void cancel();

private:
    StudioWebsiteClient& website();
    void begin(std::shared_ptr<StudioWebsiteRequest> request);
    void prune();   // forgets the requests that ended

    StudioWebsiteClient* website_;
    std::vector<std::shared_ptr<StudioWebsiteRequest>> inFlight_;
    bool gone_ = false;
};

} // namespace vantle
