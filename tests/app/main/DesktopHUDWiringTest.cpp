// The desktop HUD of the running program and the window manager's blur behind it: where
// the window manager announces the blur-behind hint on the root window, the HUD window
// lists the rectangles of its translucent backgrounds (the control row, the text box) in
// _KDE_NET_WM_BLUR_BEHIND_REGION, mirrored with its content; where nothing announces it,
// the window carries no hint. The test announces the hint itself on its private X server
// and runs the program there. On a private PipeWire this process joins.
#include "app/dashboard/MirroredView.h"
#include "app/dashboard/TeleprompterTextOverlay.h"
#include "app/dashboard/TeleprompterTextView.h"
#include "app/model/Script.h"
#include "app/model/TarquelleDoc.h"
#include "app/output/DesktopHUDMode.h"
#include "app/output/views/CameraHUDOverlay.h"
#include "app/render/SlideRenderService.h"
#include "app/shell/Presentation.h"
#include "app/shell/views/DocumentWindow.h"
#include "app/shell/views/TeleprompterStatusBar.h"
#include "app/output/ProgramFeedState.h"
#include "app/shell/HUDService.h"
#include "app/shell/views/TeleprompterWindow.h"
#include "app/shell/views/TeleprompterWindowController.h"
#include "app/shell/views/WindowState.h"
#include "platform/core/Defaults.h"
#include "tests/app/main/RunningProgram.h"
#include "tests/platform/capture/TestXWindow.h"
#include "tests/support/AudioSession.h"
#include "tests/support/DisplayChild.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/StyledText.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QRect>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantle {
namespace {

constexpr const char* blurHint = "_KDE_NET_WM_BLUR_BEHIND_REGION";
const QString textOffsetKey = QStringLiteral("hud-teleprompter-text-offset-x");

class DesktopHUDWiringTest : public test::AudioSessionSuite {
protected:
    void TearDown() override
    {
        if (x_.ok()) {
            xcb_delete_property(x_.get(), x_.root(), x_.atom(blurHint));
            x_.sync();
        }
        Defaults::standard().setValue(QStringLiteral("flipDesktopHUD"), false);
        Defaults::standard().remove(textOffsetKey);
        HUDService::shared().captionText = QString();
        ProgramFeedState::shared().mode = DesktopHUDMode::programFeed(DesktopHUDMode::kVirtualCamera);
        AudioSessionSuite::TearDown();
    }

    // The rectangles the window asks to have blurred; nothing while it has no hint.
    std::optional<std::vector<QRect>> blurredRects(WId window)
    {
        auto* reply = xcb_get_property_reply(
            x_.get(), xcb_get_property(x_.get(), 0, xcb_window_t(window), x_.atom(blurHint), XCB_ATOM_CARDINAL, 0, 4096),
            nullptr);
        std::optional<std::vector<QRect>> rects;
        if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32) {
            const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            rects.emplace();
            for (int i = 0; i + 3 < xcb_get_property_value_length(reply) / 4; i += 4)
                rects->emplace_back(int(values[i]), int(values[i + 1]), int(values[i + 2]), int(values[i + 3]));
        }
        std::free(reply);
        return rects;
    }

    static std::string text(const std::vector<QRect>& rects)
    {
        std::string out;
        for (const QRect& r : rects)
            out += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                   std::to_string(r.height()) + "; ";
        return out;
    }

    static TeleprompterWindow* showHUD()
    {
        WindowState::shared().toggleTeleprompterWindow(true);
        TeleprompterWindowController* controller = WindowState::shared().teleprompterWindowController();
        TeleprompterWindow* window = controller ? controller->window() : nullptr;
        if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
        return window;
    }

    static void closeHUD()
    {
        WindowState::shared().toggleTeleprompterWindow(false);
        test::spinUntil([] { return WindowState::shared().teleprompterWindowController() == nullptr; });
    }

    test::TestXConnection x_;
};

TEST_F(DesktopHUDWiringTest, TheHUDAsksForTheBlurBehindItsBackgroundsWhereTheWindowManagerOffersIt)
{
    // The window hint needs the program on the X server, not the offscreen platform.
    bool handled = false;
    test::runInDisplayChild(handled);
    if (handled) return;
    ASSERT_TRUE(x_.ok());
    Defaults::standard().setValue(QStringLiteral("flipDesktopHUD"), false);
    test::RunningProgram program;

    // No window manager offers the hint: the window stays without it.
    TeleprompterWindow* hud = showHUD();
    ASSERT_NE(hud, nullptr);
    test::spinEvents();
    x_.sync();
    EXPECT_FALSE(blurredRects(hud->winId()).has_value());
    closeHUD();

    // A window manager announces it on the root window. The HUD, see-through rather than
    // showing the program feed, shows its control row and, off the middle, its text box.
    const xcb_atom_t hint = x_.atom(blurHint);
    x_.setProperty(x_.root(), hint, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    x_.sync();
    Defaults::standard().setValue(textOffsetKey, 120.0);
    ProgramFeedState::shared().mode = DesktopHUDMode::transparentWindow();
    hud = showHUD();
    ASSERT_NE(hud, nullptr);
    HUDService::shared().captionText = QStringLiteral("Welcome, everyone.");
    std::optional<std::vector<QRect>> upright;
    ASSERT_TRUE(test::spinUntil([&] { return (upright = blurredRects(hud->winId())) && upright->size() == 2; }))
        << "the HUD asked for no blur behind its row and text box: " << text(upright.value_or(std::vector<QRect>{}));
    const QRect inside(QPoint(0, 0), hud->size() * hud->devicePixelRatio());
    int area = 0;
    for (const QRect& rect : *upright) {
        EXPECT_TRUE(inside.contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        area += rect.width() * rect.height();
    }
    EXPECT_LT(area, inside.width() * inside.height()) << "the whole window is blurred, not its backgrounds";

    // Mirrored, the blurred rectangles turn round with the content.
    Defaults::standard().setValue(QStringLiteral("flipDesktopHUD"), true);
    std::vector<QRect> expected;
    for (const QRect& rect : *upright)
        expected.emplace_back(inside.width() - rect.x() - rect.width(), rect.y(), rect.width(), rect.height());
    const auto sorted = [](std::vector<QRect> rects) {
        std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
            return std::make_pair(a.top(), a.left()) < std::make_pair(b.top(), b.left());
        });
        return rects;
    };
    std::optional<std::vector<QRect>> mirrored;
    EXPECT_TRUE(test::spinUntil([&] {
        mirrored = blurredRects(hud->winId());
        return mirrored && sorted(*mirrored) == sorted(expected);
    })) << "the blur did not follow the mirrored content: " << text(mirrored.value_or(std::vector<QRect>{}))
        << " for " << text(*upright);
    closeHUD();
}

// A card whose bullets come one by one: with two shown, the teleprompter window (showing
// the program feed, then see-through) and the document window's live strip show the last
// shown bullet strong and the one to come emphasised, without the marks.
TEST_F(DesktopHUDWiringTest, TheLiveCaptionsMarksShowAsStylingInTheHUDAndTheLiveStrip)
{
    bool handled = false;
    test::runInDisplayChild(handled);
    if (handled) return;
    test::RunningProgram program;
    DocumentWindow* window = program.openNewDocument(QStringLiteral("## Points\n* One\n* Two\n* Three"), true);
    ASSERT_NE(window, nullptr);
    const std::shared_ptr<TarquelleDoc> doc = window->document();
    auto* slides = dynamic_cast<SlideRenderService*>(&SlideService::shared());
    ASSERT_NE(slides, nullptr) << "the program runs no slide renderer";
    Presentation& presentation = Presentation::shared();
    presentation.next(doc);
    ASSERT_TRUE(test::spinUntil([&] { return slides->hasPendingAction(1); })) << "the card did not go live";
    presentation.next(doc);
    presentation.next(doc);
    ASSERT_TRUE(test::spinUntil([] { return HUDService::shared().captionText.get().contains(QLatin1String("__")); }))
        << HUDService::shared().captionText.get().toStdString();
    const std::vector<test::StyledFragment> shown{
        {QStringLiteral("## Points")}, {QStringLiteral("\n")}, {QStringLiteral("* One")},
        {QStringLiteral("\n")},       {QStringLiteral("* Two"), true, false}, {QStringLiteral("\n")},
        {QStringLiteral("* Three"), false, true}};

    // The live strip beside the program preview, while the teleprompter window is closed.
    TeleprompterStatusBar* strip = window->findChild<TeleprompterStatusBar*>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(test::styledFragmentsOfRichText(strip->caption()->text()), shown);

    ProgramFeedState::shared().mode = DesktopHUDMode::programFeed(DesktopHUDMode::kVirtualCamera);
    TeleprompterWindow* hud = showHUD();
    ASSERT_NE(hud, nullptr);
    // The HUD lies inside the window's mirror.
    auto* mirror = hud->findChild<MirroredView*>();
    ASSERT_NE(mirror, nullptr);
    QWidget* content = mirror->content();
    CameraHUDOverlay* cameraCaption = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (cameraCaption = content->findChild<CameraHUDOverlay*>()) != nullptr; }));
    ASSERT_NE(cameraCaption, nullptr);
    ASSERT_NE(cameraCaption->captionLabel(), nullptr);
    EXPECT_EQ(test::styledFragmentsOfRichText(cameraCaption->captionLabel()->text()), shown);

    ProgramFeedState::shared().mode = DesktopHUDMode::transparentWindow();
    auto* box = content->findChild<TeleprompterTextOverlay*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(test::spinUntil([box] { return box->isVisible(); }));
    EXPECT_EQ(test::styledFragments(box->text()->document()), shown);
    closeHUD();
    presentation.finish();
    test::spinEvents();
}

} // namespace
} // namespace vantle
