// The teleprompter window's content as the program installs it: the HUD with the text
// box on the HUD's own stored width and position, mirrored as a whole while "Mirror Text"
// is on, with clicks still landing on the control drawn under the pointer.
#include "app/dashboard/TeleprompterWindowContent.h"

#include "app/dashboard/DesktopHUDBackgroundModeSelector.h"
#include "app/dashboard/MirroredView.h"
#include "app/dashboard/ScriptNavigationBarContent.h"
#include "app/dashboard/TeleprompterTextOverlay.h"
#include "app/dashboard/TeleprompterTextView.h"
#include "app/dashboard/VibrantView.h"
#include "app/model/Card.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/ProgramFeedState.h"
#include "app/output/Recorder.h"
#include "app/shell/AppState.h"
#include "app/shell/HUDService.h"
#include "app/shell/Presentation.h"
#include "app/shell/Settings.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/DocumentWindowState.h"
#include "app/shell/views/ScriptNavigationBar.h"
#include "app/shell/views/DesktopHUD.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vantle {
namespace {

// Pixels whose opacity differs clearly between two pictures of one size.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 64;
    return count;
}

class TeleprompterWindowContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* key : {"flipDesktopHUD", "hud-teleprompter-max-width", "hud-teleprompter-text-offset-x",
                                "hud-teleprompter-text-offset-y", "dismissed-teleprompter-intro"})
            store.remove(QString::fromLatin1(key));
        hud.captionText = QStringLiteral("Good evening. **Tonight** we open the new hall.");
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.resize(900, 600);
        content.reset(static_cast<MirroredView*>(TeleprompterWindowContent::make(hud, store)));
        content->setParent(&window);
        content->resize(window.size());
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override { hud.captionText = QString(); }

    TeleprompterTextOverlay* overlay() const
    {
        return static_cast<TeleprompterTextOverlay*>(static_cast<DesktopHUD*>(content->content())->textBox());
    }
    QImage grab() { return window.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // Compares the window with a reference picture that a person looked at; with
    // VANTLE_UPDATE_SCREENSHOTS set it writes the picture instead.
    void expectLooksLikeReference(const QString& name)
    {
        const QImage shot = grab();
        const QString reference = QStringLiteral(VANTLE_FIXTURES_DIR "/../app/dashboard/screenshots/") + name;
        if (qEnvironmentVariableIsSet("VANTLE_UPDATE_SCREENSHOTS")) {
            ASSERT_TRUE(shot.save(reference));
            return;
        }
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(expected.size(), shot.size()) << reference.toStdString();
        EXPECT_LT(differingPixels(shot, expected), shot.width() * shot.height() / 200);
    }

    Defaults& store = Defaults::standard();
    HUDService& hud = HUDService::shared();
    QWidget window;
    std::unique_ptr<MirroredView> content;
};

TEST_F(TeleprompterWindowContentTest, TheTextBoxUsesTheHUDsStoredWidthAndPosition)
{
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->isHidden());
    EXPECT_EQ(overlay()->frame()->width(), 500);
    EXPECT_EQ(overlay()->offset(), QSizeF(0, 50));
    EXPECT_EQ(overlay()->text()->shownText(), QStringLiteral("Good evening. Tonight we open the new hall."));
    store.setValue(QStringLiteral("hud-teleprompter-max-width"), 640.0);
    EXPECT_EQ(overlay()->frame()->width(), 640);
}

TEST_F(TeleprompterWindowContentTest, MirrorTextFlipsTheWholeHUDAndClicksFollowTheMirror)
{
    // Off centre, so that the mirror image differs from the picture itself.
    store.setValue(QStringLiteral("hud-teleprompter-text-offset-x"), 150.0);
    overlay()->hide();
    overlay()->show();
    const QImage plain = grab();
    store.setValue(QStringLiteral("flipDesktopHUD"), true);
    ASSERT_TRUE(content->flipped());
    QApplication::processEvents();
    const QImage flipped = grab();
    // Glyphs are rasterised anew under the mirror, so their edges may differ slightly;
    // the shapes (box, text) must be where the mirror puts them.
    EXPECT_LT(differingPixels(flipped, plain.mirrored(true, false)), plain.width() * plain.height() / 200);
    EXPECT_GT(differingPixels(flipped, plain), plain.width() * plain.height() / 20);

    // With no card live the dismiss button shows; a click where its mirror image is drawn
    // reaches it.
    store.remove(QStringLiteral("dismissed-teleprompter-intro"));
    hud.captionText = QString();
    QApplication::processEvents();
    QPushButton* button = overlay()->gotItButton();
    ASSERT_FALSE(button->isHidden());
    const QPoint inHUD = button->mapTo(content->content(), QRect(QPoint(), button->size()).center());
    const QPoint drawnAt(content->width() - 1 - inHUD.x(), inHUD.y());
    QTest::mouseClick(content->viewport(), Qt::LeftButton, Qt::NoModifier, drawnAt);
    EXPECT_TRUE(store.boolValue(QStringLiteral("dismissed-teleprompter-intro"), false));
}

// Against a reference picture a person looked at: the text box with a live card, the
// pointer over it (heading, text-size controls, width handle). Glyph edges may differ
// between machines; a change of layout moves far more pixels than the tolerance.
// VANTLE_UPDATE_SCREENSHOTS=1 writes a new reference instead.
TEST_F(TeleprompterWindowContentTest, TheTextBoxLooksAsTheReferenceShows)
{
    hud.captionText = QStringLiteral("Good evening, and thank you for joining us. Tonight we look at how a **small team** "
                                     "ships a _live show_ every week.");
    overlay()->setHovering(true);
    QApplication::processEvents();
    expectLooksLikeReference(QStringLiteral("TeleprompterTextBox.png"));
}

TEST_F(TeleprompterWindowContentTest, TheLiveHUDLooksAsTheReferenceShows)
{
    // Presenting the first of three cards while a recording gets ready, in the
    // transparent mode.
    ScriptNavigationBarContent::install();
    ProgramFeedState::shared().setMode(DesktopHUDMode::transparentWindow());
    auto doc = TarquelleDoc::fromText(QStringLiteral("Welcome\n\nThe plan\n\nThank you"));
    Presentation& presentation = Presentation::shared();
    presentation.next(doc);
    auto recorder = std::make_shared<output::Recorder>();
    recorder->preparing = true;
    AppState::shared().recorder = recorder;
    // The next card is announced in a later turn.
    QTest::qWait(100);
    expectLooksLikeReference(QStringLiteral("TeleprompterHUD.png"));

    AppState::shared().recorder = nullptr;
    recorder->preparing = false;
    bool done = false;
    presentation.finish([&] { done = true; });
    QTRY_VERIFY(done);
    presentation.latestDoc = nullptr;
    ProgramFeedState::shared().setMode(DesktopHUDMode::programFeed(QString::fromLatin1(DesktopHUDMode::kVirtualCamera)));
    ScriptNavigationBar::setLiveLabelMaker({});
    ScriptNavigationBar::setStartTimeEditorMaker({});
}

// Opened while no card is live, the teleprompter shows the card the focused document
// window has selected, not the one it followed last; a live card keeps its place.
TEST_F(TeleprompterWindowContentTest, OpensOnTheSelectedCardUnlessACardIsLive)
{
    const auto document = TarquelleDoc::fromText(QStringLiteral("One\n\nTwo\n\nThree\n\nFour\n\nFive"));
    const auto& cards = document->script()->cards();
    // The script's current card counts as live only while its document is presented.
    document->script()->selectCard(cards[1]->id());
    DocumentWindow window(document, std::nullopt, hud, Settings::shared());
    Presentation& presentation = Presentation::shared();
    presentation.focusedDoc = std::weak_ptr<TarquelleDoc>(document);
    window.documentWindowState()->selectedCards = std::vector<std::shared_ptr<Card>>{cards[3]};

    struct Case {
        const char* what;
        bool live;
        std::shared_ptr<Card> followedBefore;
        std::shared_ptr<Card> shown;
    } cases[] = {{"the last card was followed last", false, cards[4], cards[3]},
                 {"nothing was followed yet", false, nullptr, cards[3]},
                 {"the second card is live", true, cards[1], cards[1]}};
    for (const Case& c : cases) {
        presentation.latestDoc = c.live ? document : nullptr;
        hud.follow(c.followedBefore, c.followedBefore ? document : nullptr);
        std::unique_ptr<QWidget> opened(TeleprompterWindowContent::make(hud, store));
        EXPECT_EQ(hud.latestCard(), c.shown) << c.what;
    }
    presentation.latestDoc = nullptr;
    presentation.focusedDoc = std::weak_ptr<TarquelleDoc>();
    hud.follow(nullptr, nullptr);
}

TEST_F(TeleprompterWindowContentTest, TheProgramsTeleprompterWindowShowsTheInstalledContent)
{
    TeleprompterWindowContent::install();
    WindowState& state = WindowState::shared();
    const QString frameKey = TeleprompterWindowController::frameKey(TeleprompterWindowController::frameAutosaveName);
    // Whatever frame it comes back with, the window opens at least as large as the HUD's
    // minimum; a larger saved frame is kept.
    struct Case {
        const char* what;
        std::optional<QRect> saved;
        QSize opensAt;
    };
    const Case cases[] = {
        {"no saved frame", std::nullopt, TeleprompterWindowController::defaultFrame(QSize(540, 304)).size()},
        {"a saved frame below the minimum", QRect(40, 50, 300, 200), QSize(540, 304)},
        {"a saved frame too low", QRect(40, 50, 800, 240), QSize(800, 304)},
        {"a larger saved frame", QRect(40, 50, 900, 500), QSize(900, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.saved)
            TeleprompterWindowController::saveFrame(TeleprompterWindowController::frameAutosaveName, *c.saved,
                                                    Defaults::standard());
        else
            Defaults::standard().remove(frameKey);
        state.toggleTeleprompterWindow(true);
        TeleprompterWindow* opened = state.teleprompterWindowController()->window();
        auto* shown = qobject_cast<MirroredView*>(opened->contentView());
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(qobject_cast<DesktopHUD*>(shown->content())->textBox(), nullptr);
        EXPECT_EQ(shown->content()->minimumSize(), QSize(540, 304));
        EXPECT_EQ(opened->size(), c.opensAt);
        if (c.saved) EXPECT_EQ(opened->pos(), c.saved->topLeft());
        // The window itself cannot be made smaller than the HUD.
        opened->resize(300, 200);
        EXPECT_GE(opened->width(), 540);
        EXPECT_GE(opened->height(), 304);
        state.toggleTeleprompterWindow(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Defaults::standard().remove(frameKey);
    TeleprompterWindowController::setContentMaker({});
}

// The window's own close button shows in the corner the HUD's mode picker leaves free,
// mirrored or not: a click meant for the picker never closes the window.
TEST_F(TeleprompterWindowContentTest, TheCloseButtonNeverLiesOverTheModePicker)
{
    TeleprompterWindowContent::install();
    WindowState& state = WindowState::shared();
    state.toggleTeleprompterWindow(true);
    TeleprompterWindow* opened = state.teleprompterWindowController()->window();
    ASSERT_NE(opened, nullptr);
    opened->resize(800, 400);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "as it is");
        store.setValue(QStringLiteral("flipDesktopHUD"), mirrored);
        auto* mirror = qobject_cast<MirroredView*>(opened->contentView());
        ASSERT_NE(mirror, nullptr);
        auto* picker = mirror->content()->findChild<DesktopHUDBackgroundModeSelector*>();
        ASSERT_NE(picker, nullptr);
        // Where the picker shows, the HUD filling the window: mirrored, the HUD draws its
        // top leading corner at the top trailing one. The window settles its layout and
        // follows the setting on later turns of the event loop.
        const auto shown = [&] {
            QRect rect = picker->geometry();
            if (mirrored) rect.moveLeft(mirror->content()->width() - rect.right() - 1);
            return rect;
        };
        const auto settled = [&] {
            return mirror->content()->width() == opened->width() && !opened->closeButton()->geometry().intersects(shown());
        };
        test::spinUntil(settled);
        const QRect close = opened->closeButton()->geometry();
        EXPECT_FALSE(close.intersects(shown())) << "close at " << close.x() << "," << close.y() << "; picker at "
                                                << shown().x() << "," << shown().y();
        EXPECT_TRUE(opened->rect().contains(close));
    }
    store.remove(QStringLiteral("flipDesktopHUD"));
    state.toggleTeleprompterWindow(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TeleprompterWindowController::setContentMaker({});
}

} // namespace
} // namespace vantle
