// The program's parts put the web service's pieces where a user meets them: the landing
// shows the script form, whose script opens as a new document window; a card list's
// "Generate..." opens the card generation panel; a generated card's edit zone offers its
// picture; the cards it sends go after the card that was selected when they were asked
// for. The service is a local one. With the placeholder address of the settings, a failed
// request says so, in full, on the card list's dark cards, and leaves the document as it
// was. On a private PipeWire this process joins.
#include "app/main/ProgramParts.h"

#include "app/dashboard/StudioLandingContent.h"
#include "app/editor/cards/CardAddButton.h"
#include "app/editor/cards/LozengeButton.h"
#include "app/editor/window/AddContentMenu.h"
#include "app/editor/window/CardGenerationPreview.h"
#include "app/editor/window/CardRow.h"
#include "app/editor/window/CardTextEditor.h"
#include "app/editor/window/DeckCardList.h"
#include "app/editor/window/MarkdownSlideEditor.h"
#include "app/editor/window/DeckEditorWindow.h"
#include "app/editor/window/DocumentWindowRoot.h"
#include "app/model/Card.h"
#include "app/model/GeneratedCardContent.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/OpenAIClient.h"
#include "app/services/StudioWebsite.h"
#include "app/services/StudioWebsiteClient.h"
#include "app/services/views/GPTDocStartTextField.h"
#include "app/services/views/GenerateTextPanel.h"
#include "app/services/views/GeneratedImageButton.h"
#include "app/shell/views/DocumentController.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/SceneWindow.h"
#include "app/shell/views/TarquelleApp.h"
#include "platform/core/Defaults.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/AudioSession.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QAction>
#include <QEvent>
#include <QLabel>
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

// Whether `color` is light enough to read on the card list's dark cards.
bool readsOnDarkCards(const QColor& color) { return color.lightness() > 180; }

// `widget`'s rectangle in `ancestor`'s coordinates.
QRect placeIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

TEST_F(ServicesWiringTest, RequestsToThePlaceholderAddressFailInFullViewAndChangeNothing)
{
    Defaults::standard().setValue(StudioWebsite::baseURLKey, json::toStd(StudioWebsite::defaultBaseURL));
    const QString expected = StudioWebsiteClient::placeholderAddress(StudioWebsite::defaultBaseURL);
    ASSERT_TRUE(expected.contains(QStringLiteral("placeholder")) && expected.contains(StudioWebsite::defaultBaseURL));
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(
        QStringLiteral("# Welcome\nGood evening, and thank you for joining us tonight.\n\n## What we will cover"), true);
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    auto* root = window->findChild<DocumentWindowRoot*>();
    ASSERT_NE(root, nullptr);
    DeckCardList* list = root->deckEditorWindow()->cardList();
    const auto script = window->document()->script();
    ASSERT_FALSE(window->isWindowModified());

    // "Generate...": the failure stands between the first and the second card, all of it.
    list->generateButton()->click();
    auto* panel = list->findChild<GenerateTextPanel*>();
    ASSERT_NE(panel, nullptr);
    panel->promptField()->setText(QStringLiteral("three tips for nervous speakers"));
    panel->generateButton()->click();
    CardGenerationPreview* preview = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        preview = list->findChild<CardGenerationPreview*>();
        return preview && preview->failureLabel() && preview->failureLabel()->isVisible();
    }));
    QLabel* failure = preview->failureLabel();
    EXPECT_EQ(failure->text(), expected);
    EXPECT_TRUE(readsOnDarkCards(failure->palette().color(QPalette::WindowText)));
    std::vector<const CardRow*> rows;
    for (const auto& card : script->cards())
        for (const CardRow* row : list->findChildren<CardRow*>())
            if (row->isVisible() && row->card() == card) rows.push_back(row);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(test::spinUntil([&] {
        const QRect text = placeIn(failure, list);
        return failure->height() >= failure->heightForWidth(failure->width()) &&
               text.top() >= placeIn(rows[0], list).bottom() && text.bottom() < placeIn(rows[1], list).top() &&
               placeIn(preview, list).contains(text);
    })) << "the message is cut: " << failure->height() << " of " << failure->heightForWidth(failure->width());
    preview->cancelButton()->click();
    test::spinEvents();

    // "+ › Generate Image" on the first card opens the picture control: a question to the
    // user, not a change of the document.
    const auto& card = script->cards().front();
    auto* add = rows[0]->findChild<CardAddButton*>();
    ASSERT_NE(add, nullptr);
    add->click();
    QAction* generateImage = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        if (AddContentMenu* menu = add->contentMenu())
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String("Generate Image")) generateImage = action;
        return generateImage != nullptr;
    }));
    generateImage->trigger();
    GeneratedImageButton* control = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        control = window->findChild<GeneratedImageButton*>();
        return control && control->popover()->isVisible();
    })) << "the picture control asks for a prompt";
    EXPECT_EQ(control->generateButton()->shownText(), control->generateButton()->text()) << "the button's label is cut";
    test::spinEvents();
    EXPECT_FALSE(window->isWindowModified()) << "asking for a prompt is no change";
    // The prompt is stored with the card: typing it is an edit.
    control->promptEditor()->setPlainText(QStringLiteral("a calm stage"));
    EXPECT_TRUE(test::spinUntil([&] { return window->isWindowModified(); })) << "the typed prompt is not marked";
    const QByteArray typed = window->document()->encodedScript();
    control->generateButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !control->busy() && control->errorLabel()->isVisible(); }));
    EXPECT_EQ(control->errorLabel()->text(), expected);
    EXPECT_TRUE(readsOnDarkCards(control->errorLabel()->palette().color(QPalette::WindowText)));
    CardTextEditor* text = rows[0]->editor()->textEditor();
    EXPECT_TRUE(test::spinUntil([&] { return text->width() >= control->errorLabel()->width(); }))
        << "the message takes the card's text's room: text " << text->width() << ", message "
        << control->errorLabel()->width();
    EXPECT_EQ(card->text(), QStringLiteral("# Welcome\nGood evening, and thank you for joining us tonight."));
    test::spinEvents();
    EXPECT_EQ(window->document()->encodedScript(), typed) << "a failed request changed the script";
    window->setWindowModified(false);
    // The window closes with the prompt's popover still holding the keys: the focus moves
    // as the window's parts are taken down, and the menus it refreshes must not reach them.
    control->promptEditor()->setFocus();
    test::spinEvents();
}

} // namespace
} // namespace vantle
