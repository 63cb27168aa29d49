// One request for cards written by the web service: the brief, how many cards, whether
// to ask for image prompts and whether the whole script goes along for context. It runs
// through a client of its own (a new one per attempt, so an earlier failure goes away)
// and puts the returned cards after the card that was selected when the request was
// made, as one undoable change. Main thread.
#pragma once

#include "app/services/OpenAIClient.h"
#include "platform/core/JsonFwd.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Card;
class Defaults;
class StudioWebsiteClient;
class TarquelleDoc;

class CardTextGeneration : public ObservableObject {
    Q_OBJECT
public:
    // The settings key of "Upload script for context?"; off until the user turns it on,
    // since it sends the whole script to the service.
    static const QString uploadScriptKey;   // "upload-scripts-when-gen-cards"

    // A request for `doc`; the first card of `selection` (in script order) gives
    // `startIndex`, the place of that card now: the cards go after that place when they
    // come, whatever moved meanwhile. The toggle's setting is read from and written to
    // `store` (the standard store when none).
    CardTextGeneration(std::shared_ptr<TarquelleDoc> doc, const std::vector<std::shared_ptr<Card>>& selection,
                       Defaults* store = nullptr, StudioWebsiteClient* website = nullptr);
    // A placeholder request with no document: its attempts only install a new client.
    explicit CardTextGeneration(double cardsWanted = 0, std::optional<int> startIndex = std::nullopt);

    const std::shared_ptr<TarquelleDoc>& doc() const { return doc_; }

    Published<QString> prompt{this};
    Published<double> cardsWanted{this, 1};   // a whole number of cards
    Published<bool> createGraphics{this, false};
    Published<bool> uploadScriptForContext{this, false};
    Published<std::optional<int>> startIndex{this};
    Published<std::shared_ptr<OpenAIClient>> openApiClient{this};

    // Stores the toggle in the settings too.
    void setUploadScriptForContext(bool upload);

    // The body sent under "generation": prompt, cardsWanted, createGraphics and, only when
    // uploading, the script's full text.
    Json toJson() const;

    // A new attempt: installs a new client, without an error.
    void restart();
    // Restarts, asks for the cards and inserts them; `done` hears whether cards were
    // received (an empty list counts). On failure the client's `error` says why.
    void generate(std::function<void(bool received)> done);

    // Puts the cards of `contents` after `startIndex` (after the first card when none),
    // in their order. Registers one undo on the document's undo manager first.
    void insert(const CardGenerationResult& contents);

private:
    std::shared_ptr<TarquelleDoc> doc_;
    Defaults* store_ = nullptr;
    StudioWebsiteClient* website_ = nullptr;
};

} // namespace vantle
