// Structural edits of a script's cards made from the card list and its menus: blank
// cards before or after a card, duplicates, deletions, moves and a card's slide or
// movie. Each edit registers its undo with the given undo manager (none: no undo), and
// the undo registers the redo, so every step goes back and forth exactly. Main thread.
#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace vantle {

class Card;
class MediaItem;
class Script;
class Slide;
class TarquelleDocConfiguration;
class UndoManager;

class ScriptCardEdits {
public:
    using CardList = std::vector<std::shared_ptr<Card>>;

    // A blank card (empty text, a default slide) directly before `card`; nothing when the
    // card is not in the script. Returns the new card.
    static std::shared_ptr<Card> insertNewCard(Script& script, const Card& before, UndoManager* undo);
    // A blank card directly after `card`, or at the end without one or when it is gone.
    static std::shared_ptr<Card> insertNewCardAfter(Script& script, const Card* after, UndoManager* undo);
    // Copies of `cards` (new ids) in the order given, directly before `anchor`; nothing
    // when the anchor is gone. A card that does not copy is left out. Returns the copies.
    static CardList duplicateCards(Script& script, const Card& anchor, const CardList& cards, UndoManager* undo);
    // Removes the cards found by id, in one step.
    static void deleteCards(Script& script, const CardList& cards, UndoManager* undo);
    // Moves the script's cards whose ids are in `ids` (in that order) to just before
    // `target`; nothing when the target is gone or no card is found.
    static bool moveCards(Script& script, const std::vector<QUuid>& ids, const Card& target, UndoManager* undo);
    // Gives the card a slide, or none.
    static void setSlide(const std::shared_ptr<Card>& card, std::shared_ptr<Slide> slide, UndoManager* undo);
    // Sets the slide's movie.
    static void setMediaItem(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                             std::shared_ptr<MediaItem> item, UndoManager* undo);
    // Sets the slide's background picture (a file name in "Media"), or none.
    static void setBackgroundImage(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                   std::optional<QString> name, UndoManager* undo);
    // Sets the slide's content picture (a file name in "Media"), or none.
    static void setContentImage(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                std::optional<QString> name, UndoManager* undo);
    // Sets the slide's media outside "Media", or none.
    static void setAbsoluteMediaURL(const std::shared_ptr<Card>& card, const std::shared_ptr<Slide>& slide,
                                    std::optional<QUrl> url, UndoManager* undo);
    // Sets the document's branding picture (a file name in "Media"), or none.
    static void setBrandingImage(const std::shared_ptr<TarquelleDocConfiguration>& config, std::optional<QString> name,
                                 UndoManager* undo);
    // Replaces the script's card list, with undo; the other edits go through it.
    static void setCards(Script& script, CardList cards, UndoManager* undo);
};

} // namespace vantle
