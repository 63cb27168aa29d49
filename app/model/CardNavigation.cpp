/*
 * Keeps which card and field have the focus, and moves it through a script's cards. moveFocus()
 * first tries a step between title and main text of the current card, then asks the script for
 * another card; both ways end in setFocus(), which also records the focus it replaced. A focus
 * carries a reason, which can be turned into text and back.
 */
#include "app/model/CardNavigation.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"

namespace vantle {

const std::array<CardNavigation::Focus::Reason, 10>& CardNavigation::Focus::allReasons()
{
    // reasonFromRawValue() searches this list, so a new reason must be added here, with the array
    // size raised, as well as in rawValue().
    static const std::array<Reason, 10> reasons{
        Reason::titleToBody,   Reason::bodyToTitle,          Reason::tabbingForwardIntoMainText,
        Reason::tabbingForwardIntoTitle, Reason::tabKeyHandled, Reason::cardBackgroundTapped,
        Reason::tabKeyHandledJumpToStart, Reason::newCardAdded, Reason::textViewDelegateForComparison,
        Reason::tableOfContentsTapped,
    };
    return reasons;
}

QString CardNavigation::Focus::rawValue(Reason reason)
{
    switch (reason) {
    case Reason::titleToBody: return QStringLiteral("titleToBody");
    case Reason::bodyToTitle: return QStringLiteral("bodyToTitle");
    case Reason::tabbingForwardIntoMainText: return QStringLiteral("tabbingForwardIntoMainText");
    case Reason::tabbingForwardIntoTitle: return QStringLiteral("tabbingForwardIntoTitle");
    case Reason::tabKeyHandled: return QStringLiteral("tabKeyHandled");
    case Reason::cardBackgroundTapped: return QStringLiteral("cardBackgroundTapped");
    case Reason::tabKeyHandledJumpToStart: return QStringLiteral("tabKeyHandledJumpToStart");
    case Reason::newCardAdded: return QStringLiteral("newCardAdded");
    case Reason::textViewDelegateForComparison: return QStringLiteral("textViewDelegateForComparison");
    case Reason::tableOfContentsTapped: return QStringLiteral("tableOfContentsTapped");
    }
    return {};
}

std::optional<CardNavigation::Focus::Reason> CardNavigation::Focus::reasonFromRawValue(const QString& raw)
{
    for (Reason r : allReasons())
        if (rawValue(r) == raw) return r;
    return std::nullopt;
}

// The reason is left out of the comparison, and cards compare by id; a focus without a card equals
// only another one without a card in the same field.
bool CardNavigation::Focus::operator==(const Focus& other) const
{
    if (field != other.field) return false;
    if (!card || !other.card) return card == other.card;
    return card->id() == other.card->id();
}

CardNavigation::CardNavigation(TarquelleDoc* document) : document_(document) {}

TarquelleDoc* CardNavigation::document() const { return document_.data(); }

void CardNavigation::setFocus(OptionalFocus focus)
{
    OptionalFocus replaced = focus_.get();
    focus_.set(std::move(focus));
    // An absent focus is not recorded: going from A to none stores A, and going from none to B
    // leaves A in place.
    if (replaced) previousFocus.set(std::move(replaced));
}

namespace {
bool hasSlideTitle(const Card& card)
{
    const auto& slide = card.slide.get();
    return slide && slide->title.get().has_value();
}
} // namespace

void CardNavigation::moveFocus(int offset)
{
    if (!focus()) return;
    const std::shared_ptr<Card> current = focus()->card;
    const Field field = focus()->field;
    if (!current) return;

    if (offset == 1 && field == Field::slideTitle) {
        setFocus(Focus{current, Field::mainText, Focus::Reason::titleToBody});
        return;
    }
    if (offset == -1 && field == Field::mainText && hasSlideTitle(*current)) {
        setFocus(Focus{current, Field::slideTitle, Focus::Reason::bodyToTitle});
        return;
    }

    // Checked only now, so steps inside a card work without a document.
    TarquelleDoc* doc = document();
    if (!doc) return;
    const std::shared_ptr<Card> target = doc->script()->card(offset, *current);
    if (!target) return;
    // Going back enters the previous card at its main text even if it has a title: with titled
    // cards A and B, stepping back from B's title gives A's main text, then A's title.
    if (offset == 1 && hasSlideTitle(*target))
        setFocus(Focus{target, Field::slideTitle, Focus::Reason::tabbingForwardIntoTitle});
    else
        setFocus(Focus{target, Field::mainText, Focus::Reason::tabbingForwardIntoMainText});
}

} // namespace vantle
