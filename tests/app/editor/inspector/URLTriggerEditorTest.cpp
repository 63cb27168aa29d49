// The URL trigger editor on a real card: typed URLs are stored as typed, a text that is no
// URL stays in the field without touching the trigger until the editing ends (then the
// fallback URL is stored and shown), one typing gesture undoes as one step, and the test
// button opens the URL through the program's trigger firing.
#include "app/editor/inspector/PlainSymbolButton.h"
#include "app/editor/inspector/TriggerTextField.h"
#include "app/editor/inspector/URLTriggerEditor.h"
#include "app/model/URLTrigger.h"
#include "tests/app/editor/inspector/TriggerEditorFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vantle::test {
namespace {

class URLTriggerEditorTest : public TriggerEditorFixture {
protected:
    void SetUp() override
    {
        TriggerEditorFixture::SetUp();
        trigger = std::make_shared<URLTrigger>(QUrl(QStringLiteral("https://example.org/start")));
        card->triggers = Card::TriggerList{Trigger(trigger)};
        editor = std::make_unique<URLTriggerEditor>(trigger, undo());
        editor->show();
    }

    std::shared_ptr<URLTrigger> trigger;
    std::unique_ptr<URLTriggerEditor> editor;
};

TEST_F(URLTriggerEditorTest, TypedTextsAreStoredOrFallBackWhenTheEditingEnds)
{
    const struct {
        const char* typed;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"https://example.org/next", "https://example.org/next", "https://example.org/next"},
        // The parser's own form is what the field shows once the editing ends.
        {"HTTPS://Example.ORG/a", "https://example.org/a", "https://example.org/a"},
        {"vantle://go/next", "vantle://go/next", "vantle://go/next"},
        {"", "draftoracamera://ipad-video/none", "draftoracamera://ipad-video/none"},
        {"http://exa mple.org", "draftoracamera://ipad-video/none", "draftoracamera://ipad-video/none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(editor->field(), QString::fromUtf8(c.typed));
        EXPECT_EQ(trigger->url.get(), QUrl(QString::fromUtf8(c.stored)));
        EXPECT_EQ(editor->field()->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(editor->field()->hasProblem());
    }
}

TEST_F(URLTriggerEditorTest, TextThatIsNoURLStaysInTheFieldAndLeavesTheTriggerAlone)
{
    // Pasted in one piece: typed letter by letter, its valid beginnings would be stored.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://exa mple"));
    editor->field()->selectAll();
    QTest::keyClick(editor->field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->field()->text(), "https://exa mple");
    EXPECT_TRUE(editor->field()->hasProblem());
    EXPECT_EQ(trigger->url.get(), QUrl(QStringLiteral("https://example.org/start")));
    // Typing on until it parses stores it, and the mark goes.
    editor->field()->selectAll();
    QTest::keyClicks(editor->field(), QStringLiteral("https://example.org/ok"));
    EXPECT_FALSE(editor->field()->hasProblem());
    EXPECT_EQ(trigger->url.get(), QUrl(QStringLiteral("https://example.org/ok")));
}

TEST_F(URLTriggerEditorTest, OneTypingGestureIsOneUndoStep)
{
    const DocumentSnapshot before = snapshot();
    type(editor->field(), QStringLiteral("https://example.org/typed"));
    EXPECT_EQ(undo()->undoCount(), 1);
    const DocumentSnapshot after = snapshot();
    EXPECT_NE(before, after);
    expectUndoRedo(before, after);
    undo()->undo();
    EXPECT_EQ(editor->field()->text(), "https://example.org/start");
    // Focus passing through the field without typing registers nothing.
    const int steps = undo()->undoCount();
    QTest::keyClick(editor->field(), Qt::Key_Return);
    EXPECT_EQ(undo()->undoCount(), steps);
}

TEST_F(URLTriggerEditorTest, TheTestButtonOpensTheURLThroughTheTriggerFiring)
{
    QList<QUrl> opened;
    TriggerFiring::setAppURLHandler([&](const QUrl& url) { opened.append(url); });
    type(editor->field(), QStringLiteral("vantle://jump/next"));
    editor->testButton()->click();
    EXPECT_TRUE(opened.isEmpty());   // in a later turn, as when the card goes live
    settle();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("vantle://jump/next"))});
}

} // namespace
} // namespace vantle::test
