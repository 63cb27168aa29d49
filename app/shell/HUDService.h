// The process-wide teleprompter state that every teleprompter surface shows: the caption
// of the live card, the elapsed-time text, the next card and the teleprompter opacity.
// The program output installs the service that keeps the caption in step with the live
// card; until then a stand-in only remembers which card is live.
#pragma once

#include "app/shell/PublishedAppStorage.h"
#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"
#include "platform/core/SharedService.h"

#include <QString>

#include <memory>

namespace vantle {

class Card;
class Defaults;
class TarquelleDoc;

// Until the program output (or a test) installs its own, the shared instance is a plain
// HUDService on the standard defaults, made on the first use, on the main thread.
class HUDService : public ObservableObject, public SharedService<HUDService> {
    Q_OBJECT
public:
    // The teleprompter follows `card`'s text from now on. Card and document are held
    // weakly, so a closed document is not kept alive by the teleprompter.
    virtual void follow(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document);
    void update(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document)
    {
        follow(card, document);
    }

    std::shared_ptr<Card> latestCard() const { return latestCard_.lock(); }
    std::shared_ptr<TarquelleDoc> latestDocument() const { return latestDocument_.lock(); }

    // The caption the teleprompter shows: "__strong__" and "_emphasised_" marks inline;
    // emptied when a presentation ends.
    Published<QString> captionText{this};
    // The presentation clock's elapsed time ("0:00", "4:07", "1:02:05").
    Published<QString> timeText{this, QStringLiteral("0:00")};
    // Shown as the next card by the camera-view teleprompter.
    Published<std::shared_ptr<Card>> nextCard{this};
    // Stored under "teleprompter-opacity" (default 0.9), for the teleprompter views.
    PublishedAppStorage<double> teleprompterOpacity;

protected:
    // The settings live in `store`.
    explicit HUDService(Defaults& store);
    HUDService();

    // Records the live card and its document (weakly) without anything else.
    void setLatest(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document);

private:
    friend class SharedService<HUDService>;   // makes the built-in instance

    std::weak_ptr<Card> latestCard_;
    std::weak_ptr<TarquelleDoc> latestDocument_;
};

template <>
std::unique_ptr<HUDService> SharedService<HUDService>::makeStandIn();

} // namespace vantle
