// The program's parts put the web service's pieces where a user meets them: the landing
// shows the script form, whose script opens as a new document window; a card list's
// "Generate..." opens the card generation panel; a generated card's edit zone offers its
// picture; the cards it sends go after the card that was selected when they were asked
// for. The service is a local one. On a private PipeWire this process joins.
#include "app/main/ProgramParts.h"

#include "app/dashboard/StudioLandingContent.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/Card.h"
#include "app/model/GeneratedCardContent.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/OpenAIClient.h"
#include "app/services/StudioWebsite.h"
#include "app/services/views/GPTDocStartTextField.h"
#include "app/services/views/GenerateTextPanel.h"
#include "app/services/views/GeneratedImageButton.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "platform/core/Defaults.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class ServicesWiringTest : public test::AudioSessionSuite {};

TEST_F(ServicesWiringTest, TheScriptFormTheGenerationPanelAndThePictureControlAreReachable)
{
    // Set once the document window is open: cards asked for land in its script.
    std::function<void()> whileCardsAreAskedFor;
    test::LoopbackHttpPeer service([&](const test::LoopbackHttpPeer::Request& request) {
        if (request.path == QLatin1String("/app/generate_script"))
            return test::LoopbackHttpPeer::Response::json("\"Welcome\\n\\nThe plan\"");
        if (request.path == QLatin1String("/app/generate_cards") && whileCardsAreAskedFor) {
            whileCardsAreAskedFor();
            return test::LoopbackHttpPeer::Response::json(R"({"cards":[{"text":"Generated"}]})");
        }
        return test::LoopbackHttpPeer::Response::json("", 404);
    });
    Defaults::standard().setValue(StudioWebsite::baseURLKey, json::toStd(service.url().toString()));
    auto parts = std::make_unique<ProgramParts>();
    auto app = std::make_unique<TarquelleApp>();

    SceneWindow* welcome = app->openWindow(QStringLiteral("landing"));
    ASSERT_NE(welcome, nullptr);
    auto* form = welcome->findChild<GPTDocStartTextField*>();
    ASSERT_NE(form, nullptr) << "the landing offers the script form";
    const auto windowsBefore = DocumentController::shared().documentWindows().size();
    form->briefField()->setPlainText(QStringLiteral("our quarterly plan"));
    form->generateButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !form->client().busy.get(); }));
    ASSERT_FALSE(form->client().error.get().has_value()) << form->client().error.get()->toStdString();
    ASSERT_EQ(DocumentController::shared().documentWindows().size(), windowsBefore + 1);
    DocumentWindow* window = DocumentController::shared().documentWindows().last();
    ASSERT_EQ(window->document()->script()->cards().size(), 2u);
    EXPECT_EQ(window->document()->script()->cards()[1]->text(), QStringLiteral("The plan"));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(service.requests()[0].header("Authorization").startsWith("Bearer"));

    test::spinEvents();
    auto* root = window->findChild<DocumentWindowRoot*>();
    ASSERT_NE(root, nullptr);
    DeckCardList* list = root->deckEditorWindow()->cardList();
    list->generateButton()->click();
    auto* panel = list->findChild<GenerateTextPanel*>();
    ASSERT_NE(panel, nullptr) << "Generate... opens the card generation panel";
    panel->close();
    test::spinEvents();
    EXPECT_FALSE(list->promptingTextGeneration());

    const auto& card = window->document()->script()->cards()[0];
    card->generatedContent.set(
        std::make_shared<GeneratedCardContent>(QStringLiteral("Welcome"), QStringLiteral("a sunrise"), std::nullopt, false, false));
    test::spinEvents();
    EXPECT_NE(window->findChild<GeneratedImageButton*>(), nullptr) << "the card's edit zone offers the picture";

    // Asked for after "The plan"; a card added above while the service works does not move
    // where the cards go: the place the selected card had when they were asked for.
    const auto script = window->document()->script();
    root->windowState().selectedCards.set({script->cards()[1]});
    list->generateButton()->click();
    panel = list->findChild<GenerateTextPanel*>();
    ASSERT_NE(panel, nullptr);
    panel->promptField()->setText(QStringLiteral("a closing card"));
    whileCardsAreAskedFor = [&] { script->insertNewCardBefore(*script->cards()[0])->setText(QStringLiteral("Added")); };
    panel->generateButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return script->cards().size() == 4; }));
    QStringList texts;
    for (const auto& each : script->cards()) texts << each->text();
    EXPECT_EQ(texts, (QStringList{"Added", "Welcome", "Generated", "The plan"}));

    window->setWindowModified(false);
    window->close();
    delete welcome;
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    test::spinEvents();
}

} // namespace
} // namespace vantle
