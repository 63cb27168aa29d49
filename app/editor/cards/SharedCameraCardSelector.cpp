/*
 * Keeps one video source picker that matches whether its card is the live one. Every change of the
 * presentation runs follow, which compares card ids and makes a new picker only when the answer
 * flips, so a picker in use survives unrelated changes.
 */
#include "app/editor/cards/SharedCameraCardSelector.h"

#include "app/model/Card.h"
#include "app/shell/Presentation.h"
#include "app/sources/views/VideoSourceSelector.h"

#include <QVBoxLayout>

namespace vantle {

SharedCameraCardSelector::SharedCameraCardSelector(std::shared_ptr<Card> card, std::shared_ptr<TarquelleDoc> doc,
                                                   Presentation& presentation, VideoSources& sources,
                                                   Settings& settings, UndoManager* undoManager, QWidget* parent)
    : QWidget(parent), card_(std::move(card)), doc_(std::move(doc)), presentation_(presentation), sources_(sources),
      settings_(settings), undoManager_(undoManager)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedWidth(selectorWidth);
    connect(&presentation_, &ObservableObject::changed, this, &SharedCameraCardSelector::follow);
    follow();
}

void SharedCameraCardSelector::follow()
{
    const auto live = presentation_.currentCard();
    const bool presented = live && live->id() == card_->id();
    // The stored flag starts without a value, which equals neither true nor false, so the call
    // from the constructor gets past this line and makes the first picker even for a card that is
    // not live.
    if (presented_ == presented) return;
    presented_ = presented;
    // The picker takes the flag when it is made; a new one replaces it.
    delete selector_;
    selector_ = new VideoSourceSelector(sources_, settings_, card_, doc_, presented, undoManager_, this);
    layout()->addWidget(selector_);
}

} // namespace vantle
