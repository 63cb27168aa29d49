/*
 * Follows a picture from the prompt to the card: the control asks the service for an image,
 * downloads it from the address in the answer, stores it in the document's container and then
 * refers to it from the card. A loopback peer plays both the service and the host of the picture.
 * A normal picture becomes a line in the card's text, while a background is set on the slide.
 * Success clears the card's generated content and is undoable, whereas a failure leaves the card
 * and container as they were.
 */
#include "app/services/views/GeneratedImageButton.h"

#include "app/editor/cards/LozengeButton.h"
#include "app/model/Card.h"
#include "app/model/GeneratedCardContent.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/services/OpenAIClient.h"
#include "app/services/StudioWebsiteClient.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/UndoManager.h"
#include "tests/app/shell/LoopbackHttpPeer.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Peer = test::LoopbackHttpPeer;

// A real encoded image is needed because bytes that do not decode are turned away, as the last
// failure case shows. The bytes are also compared with what ends up in the document.
QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The service answers the image request with a picture on its own address.
struct GeneratedImageButtonTest : ::testing::Test {
    // Both answers are looked up when a request arrives, so a test can swap imageAnswer or picture
    // beforehand. Any other path gets a 404.
    Peer peer{[this](const Peer::Request& request) {
        if (request.path == QLatin1String("/app/generate_image")) return imageAnswer;
        if (request.path == QLatin1String("/media/cat.png")) return Peer::Response{200, picture, "image/png"};
        return Peer::Response::json("", 404);
    }};
    QByteArray picture = png();
    // Built from the peer's own address, so the peer has to be declared before it.
    Peer::Response imageAnswer =
        Peer::Response::json("{\"url\":\"" + peer.url().toString().toUtf8() + "/media/cat.png\",\"filename\":\"cat.png\"}");
    StudioWebsiteClient website{{[this] { return peer.url().toString(); }, {}}};
    std::shared_ptr<Card> card = std::make_shared<Card>(QStringLiteral("Cats"), std::make_shared<Slide>());
    std::shared_ptr<TarquelleDoc> doc = std::make_shared<TarquelleDoc>(
        std::make_shared<Script>(Script::CardList{card}), TarquelleDoc::defaultConfiguration());
    UndoManager undo;

    // Gives the card fresh content each time, so it can be called repeatedly in one test. The
    // content must be set before the control is made, and the control is shown because the tests
    // check the visibility of its parts.
    std::unique_ptr<GeneratedImageButton> button(bool background)
    {
        card->generatedContent.set(std::make_shared<GeneratedCardContent>(
            QStringLiteral("Cats"), QStringLiteral("a cat"), QStringLiteral("hint.png"), false, background));
        auto made = std::make_unique<GeneratedImageButton>(doc, card, &undo, nullptr, &website);
        made->show();
        return made;
    }
    // The control must be busy as soon as generate() returns. Busy covers both the request and the
    // download, so the card can be checked once it ends.
    void run(GeneratedImageButton& control)
    {
        control.generate();
        EXPECT_TRUE(control.busy());
        EXPECT_TRUE(control.progress()->isVisible()) << "a progress bar while the picture is made";
        ASSERT_TRUE(test::spinUntil([&] { return !control.busy(); }));
    }
};

TEST_F(GeneratedImageButtonTest, APictureGoesIntoTheMediaAndOntoTheCard)
{
    auto control = button(false);
    control->promptEditor()->setPlainText(QStringLiteral("a black cat"));
    run(*control);
    // The first request is the one to the service; the download of the picture comes after it.
    const Json sent = Json::parse(peer.requests()[0].body.toStdString());
    // The edited prompt is sent, not the "a cat" the content started with. The file name is the
    // content's hint, and the type is empty for a picture that is not a background.
    EXPECT_EQ(sent, Json::parse(R"({"prompt":"a black cat","filename":"hint.png","type":""})"));
    // The name comes from the service's answer, cat.png, and not from the hint.png that was sent.
    EXPECT_EQ(card->text(), QStringLiteral("Cats\n! cat.png\n"));
    ASSERT_TRUE(doc->container()->child(QStringLiteral("cat.png")));
    EXPECT_EQ(doc->container()->child(QStringLiteral("cat.png"))->contents(), picture);
    EXPECT_FALSE(card->generatedContent.get()) << "the control's work is done";

    // A single undo takes back both the text and the cleared content, and the content returns with
    // the prompt as it was last edited.
    undo.undo();
    EXPECT_EQ(card->text(), QStringLiteral("Cats"));
    ASSERT_TRUE(card->generatedContent.get());
    EXPECT_EQ(card->generatedContent.get()->imagePrompt, QStringLiteral("a black cat"));
}

TEST_F(GeneratedImageButtonTest, ATakenNameGetsAUniqueVariantAndABackgroundFillsTheSlide)
{
    // Occupies the name the service will answer with. The new picture must become "cat 2.png" and
    // the old file must keep its contents.
    doc->container()->setChild(QStringLiteral("cat.png"), FileWrapper::regularFile("old"));
    auto control = button(true);
    run(*control);
    EXPECT_EQ(Json::parse(peer.requests()[0].body.toStdString())["type"], "background");
    EXPECT_EQ(doc->container()->child(QStringLiteral("cat.png"))->contents(), QByteArray("old"));
    EXPECT_EQ(card->text(), QStringLiteral("Cats")) << "a background leaves the text";
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), QStringLiteral("cat 2.png"));
    EXPECT_EQ(card->slide.get()->backgroundMode.get(), SlideContentMode::fill);
    undo.undo();
    // Undo restores the slide's file name and its mode together, from fill back to fit.
    EXPECT_EQ(card->slide.get()->backgroundImageFilename.get(), std::nullopt);
    EXPECT_EQ(card->slide.get()->backgroundMode.get(), SlideContentMode::fit);
}

TEST_F(GeneratedImageButtonTest, AFailedRequestOrABadPictureChangesNothing)
{
    struct Case {
        const char* name;
        Peer::Response answer;
        QByteArray served;
        bool showsError;
    };
    // An unusable answer from the service shows an error, while a picture that cannot be taken
    // from a usable answer fails quietly. The last entry copies the good imageAnswer here, before
    // the loop starts to overwrite it.
    const Case cases[] = {
        {"an error status", Peer::Response::json("{}", 500), png(), true},
        {"no file name", Peer::Response::json(R"({"url":"https://cdn.example/x.png"})"), png(), true},
        {"a local file", Peer::Response::json(R"({"url":"file:///etc/passwd","filename":"passwd"})"), png(), false},
        {"not a picture", imageAnswer, "<html>not an image</html>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imageAnswer = c.answer;
        picture = c.served;
        // A new control for each case, so an error shown in one round cannot be mistaken for one
        // in the next.
        auto control = button(false);
        run(*control);
        EXPECT_EQ(card->text(), QStringLiteral("Cats"));
        EXPECT_TRUE(card->generatedContent.get());
        // The container starts out empty, so a count of zero means that nothing was stored even
        // for a moment longer than the request.
        EXPECT_EQ(doc->container()->children().size(), 0u);
        EXPECT_EQ(control->errorLabel()->isVisible(), c.showsError);
        EXPECT_EQ(control->promptButton()->text(),
                  c.showsError ? QStringLiteral("Try again") : QStringLiteral("Generate image..."));
        EXPECT_EQ(control->generateButton()->text(), c.showsError ? QStringLiteral("Try again") : QStringLiteral("Generate image"));
    }
}

TEST_F(GeneratedImageButtonTest, ClearForgetsTheContentUndoably)
{
    auto control = button(false);
    // Held here so that undo can be checked to bring back the same object and not an equal one.
    const auto content = card->generatedContent.get();
    control->clearButton()->click();
    EXPECT_FALSE(card->generatedContent.get());
    undo.undo();
    EXPECT_EQ(card->generatedContent.get(), content);
}

TEST_F(GeneratedImageButtonTest, ThePromptButtonOpensThePopoverWithTheBackgroundToggle)
{
    auto control = button(true);
    control->promptButton()->click();
    EXPECT_TRUE(card->generatedContent.get()->promptingUser.get());
    EXPECT_TRUE(control->popover()->isVisible());
    EXPECT_TRUE(control->backgroundToggle()->isChecked());
    // The toggle writes to the card's content right away, without waiting for the popover to close
    // or a request to start.
    control->backgroundToggle()->click();
    EXPECT_EQ(card->generatedContent.get()->backgroundImage, false);
    control->popover()->hide();
    EXPECT_FALSE(card->generatedContent.get()->promptingUser.get()) << "closing the popover ends the prompting";
}

} // namespace
} // namespace vantle
