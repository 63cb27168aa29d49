// The lozenge of a slide's movie: the movie's file name, opening the shared movie panel in
// its popover. A movie whose file the "Media" folder does not hold says so on the lozenge
// (a warning symbol and a tooltip) instead of opening an editor for a file that is gone.
#pragma once

#include "app/editor/cards/PopoverLozengeButton.h"

#include <memory>

namespace vantle {

class Card;
class MediaIngestion;
class Slide;
class TarquelleDoc;

class MediaItemButton : public PopoverLozengeButton {
    Q_OBJECT
public:
    MediaItemButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                    QWidget* parent = nullptr);

    const std::shared_ptr<Slide>& slide() const { return slide_; }
    // The movie's file is not in the "Media" folder.
    bool isMissing() const { return missing_; }
    void refresh();

protected:
    void fillPopover(LozengePopover& popover) override;

private:
    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    std::shared_ptr<MediaIngestion> ingestion_;
    bool missing_ = false;
};

} // namespace vantle
