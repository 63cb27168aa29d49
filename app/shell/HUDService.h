// The process-wide teleprompter text service, handed to every document window: which
// card the camera-view teleprompter shows and which comes next. The program output fills
// in the text rendering.
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QString>

#include <memory>

namespace vantle {

class Card;
class TarquelleDoc;

class HUDService : public ObservableObject {
    Q_OBJECT
public:
    // Made on the first use, on the main thread; lives until the process exits.
    static HUDService& shared();
    // For the program output (and tests) to take over the shared instance; the caller
    // keeps `service` alive while installed, nullptr restores the built-in one.
    static void install(HUDService* service);

    // The teleprompter follows `card`'s text from now on. Card and document are held
    // weakly, so a closed document is not kept alive by the teleprompter.
    virtual void follow(const std::shared_ptr<Card>& card, const std::shared_ptr<TarquelleDoc>& document);

    std::shared_ptr<Card> latestCard() const { return latestCard_.lock(); }
    std::shared_ptr<TarquelleDoc> latestDocument() const { return latestDocument_.lock(); }

    // Shown as the next card by the camera-view teleprompter.
    Published<std::shared_ptr<Card>> nextCard{this};
    // The caption the teleprompter shows; emptied when a presentation ends.
    Published<QString> captionText{this};
    // The presentation clock's elapsed time ("0:00", "4:07", "1:02:05").
    Published<QString> timeText{this};

protected:
    HUDService() = default;

private:
    std::weak_ptr<Card> latestCard_;
    std::weak_ptr<TarquelleDoc> latestDocument_;
};

} // namespace vantle
