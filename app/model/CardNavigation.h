// Where the keyboard focus is in a document's card list: which card, which of its two
// editable places, and why it went there. One per document; the card editors observe
// the focus and move it with Tab and Shift-Tab through moveFocus(by).
#pragma once

#include "platform/core/ObservableObject.h"
#include "platform/core/Published.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace vantle {

class Card;
class TarquelleDoc;

class CardNavigation : public ObservableObject {
    Q_OBJECT
public:
    // The two places of a card where the user types.
    enum class Field { slideTitle, mainText };

    struct Focus {
        enum class Reason {
            titleToBody,
            bodyToTitle,
            tabbingForwardIntoMainText,
            tabbingForwardIntoTitle,
            tabKeyHandled,
            cardBackgroundTapped,
            tabKeyHandledJumpToStart,
            newCardAdded,
            textViewDelegateForComparison,
            tableOfContentsTapped,
        };
        // Declaration order.
        static const std::array<Reason, 10>& allReasons();
        // The case name; also the value's identity.
        static QString rawValue(Reason reason);
        // Exactly one of the ten case names; anything else is no reason.
        static std::optional<Reason> reasonFromRawValue(const QString& raw);

        std::shared_ptr<Card> card;
        Field field = Field::mainText;
        Reason reason = Reason::tabKeyHandled;

        // The same place: the same card (by id) and field. Why the focus went there does
        // not matter.
        bool operator==(const Focus& other) const;
    };
    using OptionalFocus = std::optional<Focus>;

    // The document is held weakly, so the navigation never keeps its document alive.
    explicit CardNavigation(TarquelleDoc* document);

    // The last focus that a write of `focus` replaced; never cleared.
    Published<OptionalFocus> previousFocus{this};
    // The text last selected in a card editor.
    Published<std::optional<QString>> selectedText{this};
    // The card list's scroll area, when the editors have one to scroll cards into view.
    QPointer<QObject> scrollViewProxy;

    const OptionalFocus& focus() const { return focus_.get(); }
    // Stores the new focus, then keeps the replaced one (if any) in previousFocus.
    void setFocus(OptionalFocus focus);
    void sinkFocus(QObject* context, Published<OptionalFocus>::Sink fn) { focus_.sink(context, std::move(fn)); }

    // Tab (+1) and Shift-Tab (-1): from a title to its card's text and back, else into
    // the title or text of the card `offset` places away. Does nothing without a focus,
    // for a focused card no longer in the script, or once the document is gone.
    void moveFocus(int offset);

    TarquelleDoc* document() const;

private:
    Published<OptionalFocus> focus_{this};
    QPointer<TarquelleDoc> document_;
};

} // namespace vantle
