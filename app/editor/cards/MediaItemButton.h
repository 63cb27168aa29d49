// The lozenge of a slide's movie: the movie's file name, opening the shared movie panel in
// its popover. A movie whose file the "Media" folder does not hold says so on the lozenge
// (a warning symbol and a tooltip) instead of opening an editor for a file that is gone.
// While the card's import converts a movie the lozenge shows how far it got; the import is
// the card's own (its navigation delegate's) inside a document window.
#pragma once

#include "app/editor/cards/PopoverLozengeButton.h"
#include "app/shell/Binding.h"

#include <QPointer>

#include <memory>

namespace vantle {

class Card;
class MediaIngestion;
class Slide;
class TarquelleDoc;
class TextEditorNavigationDelegate;

class MediaItemButton : public PopoverLozengeButton {
    Q_OBJECT
public:
    MediaItemButton(std::shared_ptr<TarquelleDoc> doc, std::shared_ptr<Card> card, std::shared_ptr<Slide> slide,
                    QWidget* parent = nullptr);

    const std::shared_ptr<Slide>& slide() const { return slide_; }
    // The movie's file is not in the "Media" folder.
    bool isMissing() const { return missing_; }
    void refresh();
    // The card's import: the navigation delegate's in a document window, else the lozenge's own.
    Binding<std::shared_ptr<MediaIngestion>> ingestion();
    // Shows the running import's progress ("42%") on the lozenge; nothing without one.
    void refreshProgress();

protected:
    void fillPopover(LozengePopover& popover) override;
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<TarquelleDoc> doc_;
    std::shared_ptr<Card> card_;
    std::shared_ptr<Slide> slide_;
    std::shared_ptr<MediaIngestion> ingestion_;
    QPointer<TextEditorNavigationDelegate> delegate_;
    std::weak_ptr<MediaIngestion> followed_;
    QMetaObject::Connection followedChanges_;
    bool missing_ = false;
};

} // namespace vantle
