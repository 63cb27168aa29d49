// The card list's first-responder proxy, as the installed card editing makes it: it
// registers in the window state, takes the keys once Escape leaves a card's text, and its
// keys act on the card selection (deletion moves the selection to the card now in the
// anchor's place, arrows walk or grow it, Ctrl+D puts copies before the anchor as one
// undoable step, Tab hands the focus back to the text, letters do nothing).
#include "app/editor/cards/CardTextEditorInstaller.h"
#include "app/editor/cards/CardTextView.h"
#include "app/editor/cards/FirstResponderProxyView.h"
#include "app/editor/cards/TextViewEditor.h"
#include "tests/app/editor/window/CardListFixture.h"

namespace vantle::test {
namespace {

class FirstResponderProxyViewTest : public CardListFixture {
protected:
    void SetUp() override { CardTextEditorInstaller::install(); }
    void TearDown() override
    {
        window.reset();
        CardTextEditorInstaller::uninstall();
    }

    // The list opened, the proxy registered and holding the keys.
    FirstResponderProxyView* openWithProxy(const QStringList& texts)
    {
        open(texts);
        auto* proxy = list->findChild<FirstResponderProxyView*>();
        if (!proxy) return nullptr;
        spinUntil([&] { return state->firstResponderProxy.get() == proxy; });
        state->focusFirstResponderProxy();
        return proxy->hasFocus() ? proxy : nullptr;
    }
    void select(std::initializer_list<size_t> indexes)
    {
        std::vector<std::shared_ptr<Card>> cards;
        for (size_t i : indexes) cards.push_back(card(i));
        state->selectedCards = cards;
    }
    QStringList texts() const
    {
        QStringList result;
        for (const auto& c : script().cards()) result << c->text();
        return result;
    }
    QStringList selectedTexts() const
    {
        QStringList result;
        for (const auto& c : state->selectedCards.get()) result << c->text();
        return result;
    }
};

TEST_F(FirstResponderProxyViewTest, DeleteLeavesTheCardInTheAnchorsPlaceSelected)
{
    struct Case {
        const char* name;
        QStringList cards;
        size_t selected;
        QStringList left;
        QStringList selectionAfter;
    };
    const Case cases[] = {
        {"middle card", {"A", "B", "C"}, 1, {"A", "C"}, {"C"}},
        {"last card", {"A", "B", "C"}, 2, {"A", "B"}, {"B"}},
        {"only card", {"A"}, 0, {}, {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FirstResponderProxyView* proxy = openWithProxy(c.cards);
        ASSERT_TRUE(proxy);
        select({c.selected});
        QTest::keyClick(proxy, Qt::Key_Delete);
        EXPECT_EQ(texts(), c.left);
        EXPECT_EQ(selectedTexts(), c.selectionAfter);
        undo.undo();
        EXPECT_EQ(texts(), c.cards);
    }
}

TEST_F(FirstResponderProxyViewTest, ArrowsWalkAndShiftArrowsGrowTheSelection)
{
    FirstResponderProxyView* proxy = openWithProxy({"A", "B", "C"});
    ASSERT_TRUE(proxy);
    QTest::keyClick(proxy, Qt::Key_Escape);
    EXPECT_TRUE(state->selectedCards.get().empty());
    QTest::keyClick(proxy, Qt::Key_Down);   // nothing selected: the first card
    EXPECT_EQ(selectedTexts(), QStringList{"A"});
    QTest::keyClick(proxy, Qt::Key_Up);     // at the top: nothing happens
    EXPECT_EQ(selectedTexts(), QStringList{"A"});
    QTest::keyClick(proxy, Qt::Key_Down);
    EXPECT_EQ(selectedTexts(), QStringList{"B"});
    QTest::keyClick(proxy, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedTexts(), (QStringList{"C", "B"}));
    QTest::keyClick(proxy, Qt::Key_Down);   // at the end: nothing happens
    EXPECT_EQ(selectedTexts(), (QStringList{"C", "B"}));
    QTest::keyClick(proxy, Qt::Key_Escape);
    EXPECT_TRUE(state->selectedCards.get().empty());
    QTest::keyClick(proxy, Qt::Key_Up);
    EXPECT_EQ(selectedTexts(), QStringList{"A"});
}

TEST_F(FirstResponderProxyViewTest, CtrlDPutsCopiesBeforeTheAnchorAsOneUndoableStep)
{
    FirstResponderProxyView* proxy = openWithProxy({"A", "B", "C"});
    ASSERT_TRUE(proxy);
    select({1});
    const QUuid original = card(1)->id();
    for (auto mods : {Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier),
                      Qt::KeyboardModifiers(Qt::NoModifier)}) {
        QTest::keyClick(proxy, Qt::Key_D, mods);
        EXPECT_EQ(texts(), (QStringList{"A", "B", "C"}));
    }
    QTest::keyClick(proxy, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(texts(), (QStringList{"A", "B", "B", "C"}));
    EXPECT_NE(card(1)->id(), original);
    EXPECT_EQ(card(2)->id(), original);
    EXPECT_EQ(selectedTexts(), QStringList{"B"});
    EXPECT_EQ(state->selectedCards.get().front()->id(), original);
    // Cards added after the copy survive its undo.
    undo.undo();
    EXPECT_EQ(texts(), (QStringList{"A", "B", "C"}));
}

TEST_F(FirstResponderProxyViewTest, EscapeInTextHandsKeysToTheProxyAndTabHandsThemBack)
{
    FirstResponderProxyView* proxy = openWithProxy({"A", "B"});
    ASSERT_TRUE(proxy);
    state->moveFocus(DeckCardListField::markdown(card(1)), DeckCardListField::Reason::any);
    spinEvents();
    auto* editor = qobject_cast<TextViewEditor*>(list->rowFor(card(1)->id())->editor()->textEditor());
    ASSERT_TRUE(editor && editor->textView()->hasFocus());
    QTest::keyClick(editor->textView(), Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return proxy->hasFocus(); }));

    // Letters do nothing while the proxy holds the keys.
    QTest::keyClicks(proxy, QStringLiteral("xyz"));
    EXPECT_EQ(texts(), (QStringList{"A", "B"}));

    select({1});
    QTest::keyClick(proxy, Qt::Key_Tab);
    EXPECT_EQ(focusedId(), card(1)->id());
    EXPECT_TRUE(spinUntil([&] { return editor->textView()->hasFocus(); }));
}

} // namespace
} // namespace vantle::test
