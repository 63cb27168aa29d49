// The card focus: Tab and Shift-Tab between a card's title and text and on to the next
// or previous card, the previous-focus rule, and focus equality.
#include "app/model/CardNavigation.h"

#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Field = CardNavigation::Field;
using Focus = CardNavigation::Focus;
using Reason = Focus::Reason;

// Giving a title is enough to get a slide, even an empty one, because QString() is a value and not
// nullopt. `withSlide` is there for the remaining kind, a slide that has no title at all; with
// neither argument the card has no slide.
std::shared_ptr<Card> card(const char* text, std::optional<QString> slideTitle = std::nullopt, bool withSlide = false)
{
    auto c = std::make_shared<Card>(QString::fromUtf8(text));
    if (slideTitle || withSlide) c->slide.set(std::make_shared<Slide>(slideTitle));
    return c;
}

// GoogleTest builds a new fixture for each test, so a test may move the focus or even release the
// document without disturbing the next one.
class CardNavigationTest : public ::testing::Test {
protected:
    // 0: slide titled "A"; 1: no slide; 2: slide without title; 3: slide with an empty title.
    std::shared_ptr<TarquelleDoc> doc = std::make_shared<TarquelleDoc>(
        std::make_shared<Script>(Script::CardList{card("a", QStringLiteral("A")), card("b"),
                                                  card("c", std::nullopt, true), card("d", QString())}),
        TarquelleDoc::defaultConfiguration());
    // Must be declared after `doc`, because members are initialised in order of declaration and
    // this one reads `doc`. It refers to an object reached through the document, so do not use it
    // once `doc` has been reset.
    CardNavigation& navigation = *doc->segmentNavigation.get();
    // Reads through `doc` with an unchecked index: call it while the document is there, with 0 to
    // 3.
    std::shared_ptr<Card> at(int i) const { return doc->script()->cards()[size_t(i)]; }
};

TEST_F(CardNavigationTest, TabAndShiftTabMoveAsTheEditorsExpect)
{
    struct Case {
        int from;
        Field field;
        int offset;
        std::optional<int> to;   // none: the focus stays
        Field toField;
        Reason reason;
    };
    // A step of one first looks within the card: forward from title to text, back from text to
    // title if the slide has one. Otherwise the focus goes `offset` cards on and stops at the
    // ends, so +10 from card 0 lands on card 3. A title is entered from another card only by a
    // step of +1, as from card 2 to 3; steps back and longer steps land in the text. The reason
    // tabbingForwardIntoMainText covers these backward moves too.
    const Case cases[] = {
        {0, Field::slideTitle, +1, 0, Field::mainText, Reason::titleToBody},
        {0, Field::mainText, -1, 0, Field::slideTitle, Reason::bodyToTitle},
        {3, Field::mainText, -1, 3, Field::slideTitle, Reason::bodyToTitle},   // an empty title counts
        {0, Field::mainText, +1, 1, Field::mainText, Reason::tabbingForwardIntoMainText},
        {1, Field::mainText, +1, 2, Field::mainText, Reason::tabbingForwardIntoMainText},
        {2, Field::mainText, +1, 3, Field::slideTitle, Reason::tabbingForwardIntoTitle},
        {2, Field::mainText, -1, 1, Field::mainText, Reason::tabbingForwardIntoMainText},
        {1, Field::mainText, -1, 0, Field::mainText, Reason::tabbingForwardIntoMainText},
        {3, Field::slideTitle, -1, 2, Field::mainText, Reason::tabbingForwardIntoMainText},
        {0, Field::mainText, +2, 2, Field::mainText, Reason::tabbingForwardIntoMainText},
        {0, Field::slideTitle, +10, 3, Field::mainText, Reason::tabbingForwardIntoMainText},
        {3, Field::mainText, -3, 0, Field::mainText, Reason::tabbingForwardIntoMainText},
        {3, Field::mainText, +1, std::nullopt, Field::mainText, Reason::tabKeyHandled},   // last card
        {1, Field::slideTitle, 0, std::nullopt, Field::mainText, Reason::tabKeyHandled},
        {0, Field::slideTitle, -1, std::nullopt, Field::mainText, Reason::tabKeyHandled},   // first card
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from card " << c.from << " by " << c.offset);
        // None of the moves in the table ends with this reason. Finding it afterwards therefore
        // proves that the focus was left alone, which equality cannot show since it ignores the
        // reason.
        const Focus start{at(c.from), c.field, Reason::tabKeyHandled};
        navigation.setFocus(start);
        navigation.moveFocus(c.offset);
        ASSERT_TRUE(navigation.focus());
        const Focus& now = *navigation.focus();
        if (!c.to) {
            EXPECT_EQ(now, start);
            EXPECT_EQ(now.reason, Reason::tabKeyHandled);
            continue;
        }
        EXPECT_EQ(now.card, at(*c.to));
        EXPECT_EQ(now.field, c.toField);
        EXPECT_EQ(now.reason, c.reason);
        // A move goes the same way as a direct change of focus, so the place it came from becomes
        // the previous focus.
        EXPECT_EQ(navigation.previousFocus.get(), start);
    }
}

TEST_F(CardNavigationTest, NothingMovesWithoutAFocusAScriptCardOrADocument)
{
    // No focus has been set yet, so there is no card to count from; a move must not invent a
    // starting point.
    for (int offset : {-1, 0, 1, 5}) navigation.moveFocus(offset);
    EXPECT_FALSE(navigation.focus());
    EXPECT_FALSE(navigation.previousFocus.get());

    // This card has no index in the script, so no neighbour can be worked out and the focus stays
    // where it is.
    const Focus stranger{card("not in the script"), Field::mainText, Reason::newCardAdded};
    navigation.setFocus(stranger);
    navigation.moveFocus(1);
    EXPECT_EQ(navigation.focus()->card, stranger.card);

    // The navigation does not keep its document alive: after the reset below, document() is null.
    // A separate object is used here because it must outlive the document.
    auto orphan = std::make_shared<CardNavigation>(doc.get());
    // Built before the reset, since at() reads the document.
    const Focus onFirst{at(0), Field::mainText, Reason::newCardAdded};
    orphan->setFocus(onFirst);
    doc.reset();
    EXPECT_EQ(orphan->document(), nullptr);
    orphan->moveFocus(1);
    EXPECT_EQ(orphan->focus()->card, onFirst.card);
}

TEST_F(CardNavigationTest, PreviousFocusHoldsTheLastReplacedFocus)
{
    const Focus first{at(0), Field::slideTitle, Reason::cardBackgroundTapped};
    const Focus second{at(1), Field::mainText, Reason::tableOfContentsTapped};
    // Observers are told the new value while the replaced one is still stored.
    std::vector<std::pair<CardNavigation::OptionalFocus, CardNavigation::OptionalFocus>> announced;
    // Subscribed before the first change so that the list is complete. Each entry pairs the
    // replaced focus with the new one; subscribing by itself adds no entry, as the count of six
    // below shows.
    navigation.sinkFocus(nullptr, [&](const CardNavigation::OptionalFocus& f) {
        announced.emplace_back(navigation.focus(), f);
    });

    navigation.setFocus(first);
    EXPECT_FALSE(navigation.previousFocus.get());
    navigation.setFocus(second);
    EXPECT_EQ(navigation.previousFocus.get(), first);
    navigation.setFocus(std::nullopt);   // clearing keeps it
    EXPECT_EQ(navigation.previousFocus.get(), second);
    // Clearing a focus that is already empty must not overwrite the previous one with nothing.
    navigation.setFocus(std::nullopt);
    EXPECT_EQ(navigation.previousFocus.get(), second);
    navigation.setFocus(first);
    navigation.setFocus(first);   // the same focus again becomes the previous one
    EXPECT_EQ(navigation.previousFocus.get(), first);
    // Equality passes over the reason, so it is compared separately to show that the whole focus
    // was kept.
    EXPECT_EQ(navigation.previousFocus.get()->reason, Reason::cardBackgroundTapped);

    // Six calls, six announcements: setting the same focus again and clearing an empty one are
    // announced as well.
    ASSERT_EQ(announced.size(), 6u);
    EXPECT_EQ(announced[1].first, first);
    EXPECT_EQ(announced[1].second, second);
    EXPECT_EQ(announced[2].first, second);
    EXPECT_FALSE(announced[2].second);
}

TEST(CardNavigationFocus, EqualityIgnoresTheReasonAndRawValuesRoundTrip)
{
    auto one = std::make_shared<Card>(QStringLiteral("x"));
    auto sameId = std::make_shared<Card>(QStringLiteral("other text"));
    // Two separate card objects with different texts but one id, so a comparison by pointer or by
    // text would call them different.
    sameId->setId(one->id());
    EXPECT_EQ((Focus{one, Field::mainText, Reason::titleToBody}), (Focus{sameId, Field::mainText, Reason::newCardAdded}));
    EXPECT_NE((Focus{one, Field::mainText, Reason::titleToBody}), (Focus{one, Field::slideTitle, Reason::titleToBody}));

    for (Reason r : Focus::allReasons()) EXPECT_EQ(Focus::reasonFromRawValue(Focus::rawValue(r)), r);
    EXPECT_EQ(Focus::rawValue(Reason::tabbingForwardIntoTitle), QStringLiteral("tabbingForwardIntoTitle"));
    // The lookup is exact: a capital letter, a space at the end or a mere beginning of a name
    // gives no reason, and neither does an empty string.
    for (const char* unknown : {"", "TitleToBody", "titleToBody ", "tab"})
        EXPECT_FALSE(Focus::reasonFromRawValue(QString::fromUtf8(unknown))) << unknown;
}

} // namespace
} // namespace vantle
