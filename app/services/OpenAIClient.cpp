/*
 * Runs script, card and picture requests against the web service and publishes their progress and
 * outcome. Each generate method sets busy, posts its endpoint and hands the request to begin,
 * which keeps it only while it is unfinished. The answer callback checks that the client still
 * lives, prunes the ended requests and publishes the outcome before it calls done. cancel and the
 * destructor both work through inFlight_, but the destructor first sets gone_ so that the
 * callbacks do nothing.
 */
#include "app/services/OpenAIClient.h"

#include "app/model/Card.h"
#include "app/model/PendingNewDocument.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/CardTextGeneration.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/services/UntitledDocumentOpener.h"
#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"

#include <QPointer>

#include <algorithm>

namespace vantle {

OpenAIClient::OpenAIClient(StudioWebsiteClient* website) : website_(website) {}

OpenAIClient::~OpenAIClient()
{
    // Nothing may arrive at a client that is going.
    gone_ = true;
    // A QPointer to this client is not yet null while its destructor runs, so gone_ is what stops
    // the callbacks that cancelling sets off.
    for (const auto& request : std::vector(inFlight_)) request->cancel();
}

StudioWebsiteClient& OpenAIClient::website() { return website_ ? *website_ : StudioWebsiteClient::shared(); }

QString OpenAIClient::cleanedScript(const QString& text)
{
    QString cleaned = text;
    // "One . Two ." becomes "One Two". Trimming comes afterwards, because removing a final " ."
    // can leave white space at the end.
    cleaned.remove(QStringLiteral(" ."));
    return cleaned.trimmed();
}

void OpenAIClient::begin(std::shared_ptr<StudioWebsiteRequest> request)
{
    // A request refused at once, for example for lack of an address, has already run its callback
    // and is finished here, so there is nothing left to cancel.
    if (!request->isFinished()) inFlight_.push_back(std::move(request));
}

void OpenAIClient::prune()
{
    std::erase_if(inFlight_, [](const auto& request) { return request->isFinished(); });
}

void OpenAIClient::generateScript(const ScriptPrompt& prompt, std::function<void()> done)
{
    // Set before posting, because a refusal can run the callback inside post; set afterwards, busy
    // would stay true with nothing under way.
    busy.set(true);
    QPointer<OpenAIClient> self(this);
    auto request = website().post<QString>(
        StudioWebsite::Endpoint::generateScript(prompt), [self, done](ServiceResult<QString> answer) {
            if (!self || self->gone_) return;
            self->prune();
            if (answer.cancelled) {
                self->busy.set(false);
            } else if (!answer.ok()) {
                self->error.set(answer.error);
                self->busy.set(false);
            } else {
                const QString text = cleanedScript(*answer.value);
                logLine(QStringLiteral("RESPONSE ") + logExcerpt(text));
                auto document = TarquelleDoc::fromText(text);
                // Marked lines show on the slides at once.
                for (const auto& card : document->script()->cards()) {
                    const QStringList lines = card->text().split(QLatin1Char('\n'));
                    card->updateBullets(lines);
                    card->updateFragments(lines);
                }
                PendingNewDocument::setPreparedDocument(document);
                // A failure to open the window is only logged: the script did arrive, so it is
                // still published and error stays untouched.
                if (const auto failure = UntitledDocumentOpener::shared().openUntitledDocument())
                    logLine(QStringLiteral("Could not open the generated script: ") + *failure);
                self->generatedScript.set(document);
                self->busy.set(false);
            }
            if (done) done();
        });
    begin(std::move(request));
}

void OpenAIClient::generateCards(const CardTextGeneration& generation,
                                 std::function<void(std::optional<CardGenerationResult>)> done)
{
    busy.set(true);
    QPointer<OpenAIClient> self(this);
    auto request = website().post<CardGenerationResult>(
        StudioWebsite::Endpoint::generateCards(generation),
        [self, done = std::move(done)](ServiceResult<CardGenerationResult> answer) {
            if (!self || self->gone_) return;
            self->prune();
            self->busy.set(false);
            if (!answer.ok() && !answer.cancelled) self->error.set(answer.error);
            // Receives no value after a failure or a cancellation. It is called unchecked, so done
            // must hold a function, unlike in generateScript.
            done(std::move(answer.value));
        });
    begin(std::move(request));
}

void OpenAIClient::generateImage(const QString& prompt, const std::optional<QString>& filename, const QString& type,
                                 std::function<void(std::optional<ImageGenerationResult>)> done)
{
    busy.set(true);
    QPointer<OpenAIClient> self(this);
    auto request = website().post<ImageGenerationResult>(
        StudioWebsite::Endpoint::generateImage(prompt, filename, type),
        [self, done = std::move(done)](ServiceResult<ImageGenerationResult> answer) {
            if (!self || self->gone_) return;
            self->prune();
            self->busy.set(false);
            if (!answer.ok() && !answer.cancelled) self->error.set(answer.error);
            done(std::move(answer.value));
        });
    begin(std::move(request));
}

void OpenAIClient::cancel()
{
    // Walks a copy, because cancelling can run a callback that prunes inFlight_ in the middle of
    // the loop.
    for (const auto& request : std::vector(inFlight_)) request->cancel();
    inFlight_.clear();
    busy.set(false);
}

} // namespace vantle
