// The lozenge of a card's music cue: the action's symbol, the music file's name (or the
// action's name when the cue names no file) and the fade time, as "0.3s". Its popover is
// the music panel of the card. It follows every change of the cue.
#pragma once

#include "app/editor/cards/PopoverLozengeButton.h"

#include <memory>

namespace vantle {

class Card;
class MusicControl;
class TarquelleDoc;

class MusicButton : public PopoverLozengeButton {
    Q_OBJECT
public:
    MusicButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<MusicControl> music,
                QWidget* parent = nullptr);

    const std::shared_ptr<MusicControl>& musicControl() const { return music_; }
    void refresh();

protected:
    void fillPopover(LozengePopover& popover) override;

private:
    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<MusicControl> music_;
};

} // namespace vantle
