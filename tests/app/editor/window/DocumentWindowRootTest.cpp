// The window root's plumbing: documents registered with the presentation as their windows
// show, the focused document following the active window, the window's keyboard focus
// mirrored into focusedCard, the window's font and accent colour.
#include "tests/app/editor/window/EditorWindowFixture.h"

#include "app/control/MimoLiveClient.h"
#include "app/shell/Color.h"
#include "app/shell/FontScale.h"
#include "app/shell/Presentation.h"
#include "app/shell/VantleTip.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/ResizableFont.h"

namespace vantle {
namespace {

using test::spinEvents;
using test::spinUntil;

class DocumentWindowRootTest : public test::EditorWindowFixture {
protected:
    // Entries are weak pointers: one whose document is gone locks to null and cannot equal a live
    // document. Each comparison adds 0 or 1, so a document registered twice would give 2.
    static int registrations(const std::shared_ptr<TarquelleDoc>& doc)
    {
        int count = 0;
        for (const auto& entry : Presentation::shared().registeredDocs()) count += entry.lock() == doc;
        return count;
    }
};

TEST_F(DocumentWindowRootTest, WindowsRegisterTheirDocumentsOnceAndTheActiveOneIsFocused)
{
    auto first = document({QStringLiteral("# First")});
    auto second = document({QStringLiteral("# Second")});
    // The order matters: the second window is shown and activated last, so both the latest and the
    // focused document are expected to be the second one.
    DocumentWindow* a = openActive(first);
    DocumentWindow* b = openActive(second);
    EXPECT_EQ(registrations(first), 1);
    EXPECT_EQ(registrations(second), 1);
    EXPECT_EQ(Presentation::shared().latestRegisteredDoc, second) << "the window shown last";
    EXPECT_EQ(Presentation::shared().focusedDoc.get().lock(), second);

    activate(a);
    EXPECT_EQ(Presentation::shared().focusedDoc.get().lock(), first);
    // Showing the content again registers nothing twice.
    a->hide();
    // Hiding and showing runs the window's show handling a second time for the same document; the
    // count has to stay at 1.
    a->show();
    activate(a);
    EXPECT_EQ(registrations(first), 1);

    // A window that loses activation leaves the focused document as it is.
    b->hide();
    // The other window is hidden first, so hiding this one cannot hand activation to it and make
    // the second document the focused one.
    a->hide();
    spinEvents();
    EXPECT_EQ(Presentation::shared().focusedDoc.get().lock(), first);
    EXPECT_FALSE(VantleTip::Tip(VantleTip::startNewDoc).shouldDisplay()) << "a document window was shown";
}

// Counts the refreshes it is asked for.
struct CountingMimoLive final : MimoLiveClient {
    int refreshes = 0;
    // Answers false at once, so a caller waiting for the result is not left hanging.
    void request(const RequestType&, std::function<void(bool)> done) override { done(false); }
    void refresh() override { ++refreshes; }
};

TEST_F(DocumentWindowRootTest, EachWindowAsksMimoLiveForItsDocumentsWhenTheProgramBecomesActive)
{
    CountingMimoLive mimoLive;
    // The installed client is a local of this test, so the pointer has to be taken out again
    // before the test returns.
    MimoLiveClient::install(&mimoLive);
    openActive(document({QStringLiteral("# One")}));
    openActive(document({QStringLiteral("# Two")}));
    // Opening and activating the windows may already have asked for refreshes. Counting from zero
    // here means the 2 below comes from the state change alone.
    mimoLive.refreshes = 0;
    // The signal is emitted by hand, so the result does not hang on what the desktop does with the
    // windows. Becoming inactive must not refresh.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(mimoLive.refreshes, 0);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(mimoLive.refreshes, 2) << "one refresh per open window";
    // The checks above are EXPECT, which carry on after a failure, so this line is still reached
    // and no pointer to the dead local stays installed.
    MimoLiveClient::install(nullptr);
}

TEST_F(DocumentWindowRootTest, TheWindowStateIsMadeOnceAndStartsWithoutFocusOrLocationForANewScript)
{
    DocumentWindow* window = openActive(document({QStringLiteral("# One"), QStringLiteral("# Two")}));
    DocumentWindowRoot* root = rootOf(window);
    ASSERT_NE(root, nullptr);
    // Addresses are compared, not values: two equal but separate states would let the root and the
    // window drift apart.
    EXPECT_EQ(&root->windowState(), window->documentWindowState()) << "one state for the window, shared";
    EXPECT_EQ(window->documentWindowState()->url(), std::nullopt);
    EXPECT_EQ(window->document()->lastKnownURL, std::nullopt);
    EXPECT_EQ(window->findChildren<DocumentWindowRoot*>().size(), 1);
}

TEST_F(DocumentWindowRootTest, FocusedCardFollowsTheCardTextEditorThatHasTheKeyboard)
{
    auto doc = document({QStringLiteral("# One"), QStringLiteral("# Two")});
    DocumentWindow* window = openActive(doc);
    DeckEditorWindow* editor = editorOf(window);
    ASSERT_NE(editor, nullptr);
    DocumentWindowState& state = editor->windowState();
    const auto& cards = doc->script()->cards();

    // The second card comes first and the first card after it, so the mirrored focus has to move
    // in both directions. A value stuck on one card would fail one of the rounds.
    for (const auto& card : {cards[1], cards[0]}) {
        // With an empty text this sends no keys: it just clicks into the row, and the card's text
        // stays as it was.
        typeInto(*editor->cardList(), *card, QString());
        ASSERT_TRUE(spinUntil([&] { return state.focusedCard.get() == card; })) << card->text().toStdString();
    }
    // Moving the window's focus elsewhere (to no card) clears it.
    state.moveFocus(std::nullopt, DeckCardListField::Reason::any);
    EXPECT_EQ(state.focusedCard.get(), nullptr);
}

// The text size setting is the card text's: the window's controls keep the system font.
TEST_F(DocumentWindowRootTest, TheRootKeepsTheSystemFontAtAnyTextScaleAndTakesTheBrandAccent)
{
    // The scale is set through static calls and outlives this window, so the value found here is
    // put back after the font checks.
    const double before = FontScale::current();
    FontScale::set(1.0);
    DocumentWindow* window = openActive(document({QStringLiteral("# One")}));
    DocumentWindowRoot* root = rootOf(window);
    ASSERT_NE(root, nullptr);
    // The expected size is worked out for an explicit scale of 1.0, so it stays the same number
    // when the setting goes to 1.5 and serves both comparisons.
    const double body = ResizableFont::font(ResizableFont::Style::body, ResizableFont::Design::standard, 1.0).pointSizeF();
    EXPECT_DOUBLE_EQ(root->font().pointSizeF(), body);
    FontScale::set(1.5);
    spinEvents();
    EXPECT_DOUBLE_EQ(root->font().pointSizeF(), body);
    FontScale::set(before);
    EXPECT_EQ(root->palette().color(QPalette::Highlight), Color::fromHex(QStringLiteral("CB4B7C")));
    EXPECT_EQ(editorOf(window)->palette().color(QPalette::Highlight), Color::fromHex(QStringLiteral("CB4B7C")))
        << "the views below inherit it";
}

} // namespace
} // namespace vantle
