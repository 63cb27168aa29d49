// The slide pad against the shared presentation and the real slide renderer: what it
// shows for the live card, and what its clicks and keystrokes put on the program.
#include "app/dashboard/DashboardSlideButton.h"

#include "app/dashboard/ControlPad.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/Slide.h"
#include "app/model/TarquelleDoc.h"
#include "app/render/RenderQueue.h"
#include "app/render/SlideRenderService.h"
#include "app/shell/Presentation.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// Runs the pad against a real SlideRenderService, so the tests read the program's current slide
// instead of a list of recorded calls.
class DashboardSlideButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SlideService::install(&slides);
        card = std::make_shared<Card>(QStringLiteral("Hello"));
        document = std::make_shared<TarquelleDoc>(std::make_shared<Script>(Script::CardList{card}),
                                                  TarquelleDoc::defaultConfiguration());
    }
    void TearDown() override
    {
        // The slides are cleared while the service is still installed, and the document is let go
        // before the service is taken away.
        slides.clearSlides();
        Presentation::shared().latestDoc = nullptr;
        SlideService::install(nullptr);
        // Sends an empty job through the render queue and waits for it, so that work queued
        // earlier is done before the slides member is destroyed.
        renderQueue().sync([] {});
    }

    // Makes the card live with a slide of that layout (empty: a slide without content).
    void goLive(std::shared_ptr<Slide> slide)
    {
        // Slide and current card are set before the document is published. Later calls reuse the
        // same document and card and swap the slide, so the tests call refresh() on a pad that
        // already exists.
        card->slide = std::move(slide);
        document->script()->currentCardId = card->id();
        Presentation::shared().latestDoc = document;
    }

    // The function handed to the renderer returns 0.0 every time, so nothing that depends on it
    // varies from run to run.
    SlideRenderService slides{[] { return 0.0; }};
    std::shared_ptr<Card> card;
    std::shared_ptr<TarquelleDoc> document;
};

TEST_F(DashboardSlideButtonTest, ShowsTheSlidePadOnlyForALiveSlideWithContentWithItsLayoutIcon)
{
    DashboardSlideButton pad;
    EXPECT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::textPad);   // nothing live

    // A live slide is not enough for the slide pad: without content the text pad stays, just as
    // with no live slide at all.
    goLive(std::make_shared<Slide>());   // no title, no picture, no fragment
    pad.refresh();
    EXPECT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::textPad);

    struct Case {
        SlideLayout layout;
        const char* icon;
    };
    const Case cases[] = {
        {SlideLayout::lowerThird, "rectangle.bottomthird.inset.filled"},
        {SlideLayout::left, "rectangle.lefthalf.inset.filled"},
        {SlideLayout::right, "rectangle.righthalf.inset.filled"},
        {SlideLayout::center, "rectangle.center.inset.filled"},
        {SlideLayout::upperThird, "rectangle.topthird.inset.filled"},
        {SlideLayout::fullScreenEphemeral, "rectangle.inset.filled"},
    };
    for (const Case& c : cases) {
        // Title and card stay the same from case to case, so a changed icon can come from the
        // layout alone.
        goLive(std::make_shared<Slide>(QStringLiteral("Title"), std::nullopt, c.layout));
        pad.refresh();
        EXPECT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::slidePad);
        EXPECT_EQ(pad.slidePad()->symbol(), QString::fromLatin1(c.icon));
    }
}

TEST_F(DashboardSlideButtonTest, AClickPresentsTheLiveSlideAndAnotherTakesEverySlideOff)
{
    const auto slide = std::make_shared<Slide>(QStringLiteral("Title"));
    goLive(slide);
    DashboardSlideButton pad;
    pad.show();
    // The pad is faint while its slide is merely live in the document, and reaches full opacity
    // once the slide is on the program.
    EXPECT_DOUBLE_EQ(pad.slidePad()->padOpacity(), 0.4);

    // This point lies on the body of the pad, away from the drop-down indicator that is clicked
    // further down.
    QTest::mouseClick(pad.slidePad(), Qt::LeftButton, {}, QPoint(20, 25));
    EXPECT_TRUE(slides.hasSlide());
    EXPECT_EQ(slides.currentSlide.get(), slide);
    EXPECT_DOUBLE_EQ(pad.slidePad()->padOpacity(), 1.0);

    // A click on the drop-down indicator opens the menu; it presents nothing.
    QTest::mouseClick(pad.slidePad(), Qt::LeftButton, {}, pad.slidePad()->indicatorRect().center());
    EXPECT_TRUE(pad.slideMenu()->isVisible());
    // An open popup menu would take the next mouse click, so it is closed before the pad is
    // clicked again.
    pad.slideMenu()->hide();
    EXPECT_EQ(slides.currentSlide.get(), slide);

    QTest::mouseClick(pad.slidePad(), Qt::LeftButton, {}, QPoint(20, 25));
    // The third click, the second on the body, takes the slide off; the click that opened the menu
    // did not count as a toggle.
    EXPECT_FALSE(slides.hasSlide());
    EXPECT_DOUBLE_EQ(pad.slidePad()->padOpacity(), 0.4);
}

TEST_F(DashboardSlideButtonTest, TypedTextIsOneTitleFragmentOnTheProgramAtEveryKeystroke)
{
    DashboardSlideButton pad;
    pad.show();
    QTest::mouseClick(pad.textPad(), Qt::LeftButton, {}, QPoint(20, 25));
    ASSERT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::textRow);
    // A field gets focus only in an active window, and some test platforms never activate one, so
    // an inactive window passes too.
    EXPECT_TRUE(test::spinUntil([&] { return pad.textField()->hasFocus(); }, 1000) || !pad.isActiveWindow());
    EXPECT_FALSE(slides.hasSlide());   // nothing shown before the first key

    QString typed;
    for (const char key : {'a', 'b'}) {
        QTest::keyClick(pad.textField(), key);
        typed += QLatin1Char(key);
        // The current slide is read again after each key, since a keystroke may put another object
        // on the program.
        const auto shown = slides.currentSlide.get();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown, pad.temporarySlide());
        // After a and b there must be one fragment reading "ab", not one fragment for each key.
        ASSERT_EQ(shown->fragments().size(), 1);
        EXPECT_EQ(shown->fragments().front().element.kind(), SlideFragmentElement::Kind::title);
        EXPECT_EQ(DashboardSlideButton::temporaryText(*shown), typed);
        EXPECT_EQ(shown->layout.get(), SlideLayout::fullScreenEphemeral);
    }

    // Close without a picture: the text leaves the program and the pad comes back.
    QTest::mouseClick(pad.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(slides.hasSlide());
    EXPECT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::textPad);
}

TEST_F(DashboardSlideButtonTest, ClosingATemporarySlideWithAPictureKeepsThePictureAndTheRow)
{
    const QUrl picture = QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"));
    DashboardSlideButton pad;
    pad.show();
    QTest::mouseClick(pad.textPad(), Qt::LeftButton, {}, QPoint(20, 25));
    QTest::keyClicks(pad.textField(), QStringLiteral("Hi"));
    // Typing has put the pad's temporary slide on the program, which the picture below depends on.
    ASSERT_EQ(slides.currentSlide.get(), pad.temporarySlide());
    // Another part of the program puts a picture on the temporary slide.
    const auto withPicture = slides.makeEphemeralSlide(std::nullopt, picture);
    // The service hands back the temporary slide already in use, so text and picture now share one
    // object.
    ASSERT_EQ(withPicture, pad.temporarySlide());

    QTest::mouseClick(pad.closeButton(), Qt::LeftButton);
    // Because a picture remains, closing removes the text alone and leaves the row open, unlike
    // the close in the test above.
    EXPECT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::textRow);
    const auto shown = slides.currentSlide.get();
    ASSERT_EQ(shown, withPicture);
    EXPECT_TRUE(shown->fragments().isEmpty());
    // The title is gone altogether, not left as an empty text.
    EXPECT_FALSE(shown->title.get().has_value());
    EXPECT_EQ(shown->absoluteMediaURL.get(), picture);
    EXPECT_EQ(pad.textField()->text(), QString());

}

TEST_F(DashboardSlideButtonTest, AddTextReusesATemporaryPictureSlideShownElsewhere)
{
    const QUrl picture = QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"));
    const auto shared = slides.makeEphemeralSlide(std::nullopt, picture);
    // The picture slide is on the program without a document, while a different slide is live in
    // the document. The pad has to tell the two apart.
    slides.present(shared, nullptr, true);
    goLive(std::make_shared<Slide>(QStringLiteral("Title")));
    DashboardSlideButton pad;
    pad.show();
    ASSERT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::slidePad);
    pad.slideMenu()->actions().front()->trigger();   // "Add text..."
    EXPECT_EQ(pad.slideMenu()->actions().front()->text(), QStringLiteral("Add text..."));
    EXPECT_EQ(pad.arrangement(), DashboardSlideButton::Arrangement::textRow);
    // Adding text takes over the slide already shown instead of making a new one, which would drop
    // the picture from the program.
    EXPECT_EQ(pad.temporarySlide(), shared);
    EXPECT_EQ(shared->absoluteMediaURL.get(), picture);
    // The slide has a picture but no text yet, so the field starts empty.
    EXPECT_EQ(pad.textField()->text(), QString());
    QTest::keyClick(pad.textField(), 'x');
    // The keystroke lands on the same object, so picture and text are shown together.
    EXPECT_EQ(slides.currentSlide.get(), shared);
    EXPECT_EQ(DashboardSlideButton::temporaryText(*shared), QStringLiteral("x"));
}

} // namespace
} // namespace vantle
