// The camera HUD: when "Reset Zoom" shows, and how the caption's marks read.
#include "app/output/views/CameraHUDOverlay.h"
#include "app/model/Card.h"
#include "app/output/TeleprompterTextService.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"
#include "tests/support/StyledText.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// The rule is checked first as a plain function of the two transforms, where a missing stored zoom
// counts as identity. The overlay half rests on the current zoom being identity: a stored scale of
// 2 then differs and shows the button, and no stored zoom hides it.
TEST(CameraHUDOverlayTest, ResetZoomShowsOnlyWhileTheZoomDiffersFromTheStoredOne)
{
    AffineTransform zoomed = AffineTransform::identity();
    zoomed.a = 2;
    zoomed.d = 2;
    struct Case {
        const char* what;
        AffineTransform current;
        std::optional<AffineTransform> stored;
        bool shown;
    } cases[] = {{"identity, nothing stored", AffineTransform::identity(), std::nullopt, false},
                 {"zoomed, nothing stored", zoomed, std::nullopt, true},
                 {"zoomed as stored", zoomed, zoomed, false},
                 {"identity, zoom stored", AffineTransform::identity(), zoomed, true}};
    for (const auto& c : cases) EXPECT_EQ(CameraHUDOverlay::showsResetZoom(c.current, c.stored), c.shown) << c.what;

    QTemporaryDir dir;
    Defaults store(dir.filePath("defaults.json"));
    CameraHUDOverlay overlay(false, store);
    // The overlay must ask the new provider as soon as it is set, since nothing here refreshes it
    // before the button is checked.
    overlay.setStoredZoom([&] { return std::optional<AffineTransform>(zoomed); });
    EXPECT_TRUE(overlay.isResetZoomShown());
    overlay.setStoredZoom([] { return std::optional<AffineTransform>(); });
    EXPECT_FALSE(overlay.isResetZoomShown());
    EXPECT_EQ(overlay.captionLabel(), nullptr);   // the caption shows in the teleprompter window only
    EXPECT_NE(CameraHUDOverlay(true, store).captionLabel(), nullptr);
}

TEST(CameraHUDOverlayTest, TheCaptionShowsItsMarksAsStrongAndEmphasisAndTheRestAsWritten)
{
    QTemporaryDir dir;
    Defaults store(dir.filePath("defaults.json"));
    TeleprompterTextService hud(store);
    hud.setCaptionSender([](const QString&) {});
    CameraHUDOverlay overlay(true, store, hud);
    // Only the paired __ and _ marks may disappear. The leading "# " and "* ", the <b> tag and the
    // single underscore in a_b have to survive as typed, so the label's rich text must escape them
    // instead of interpreting them.
    hud.captionText = QStringLiteral("# Title\n__* First (a)__\n_* Second_\n<b>x</b> a_b");
    const std::vector<test::StyledFragment> shown{
        {QStringLiteral("# Title")},       {QStringLiteral("\n")}, {QStringLiteral("* First (a)"), true, false},
        {QStringLiteral("\n")},            {QStringLiteral("* Second"), false, true}, {QStringLiteral("\n")},
        {QStringLiteral("<b>x</b> a_b")}};
    EXPECT_EQ(test::styledFragmentsOfRichText(overlay.captionLabel()->text()), shown);
}

// The teleprompter window's caption: the live card's marked caption at the shared font
// size, placed by the camera-HUD width and offsets, which dragging it changes.
TEST(CameraHUDOverlayTest, CaptionFollowsTheServiceAndDraggingMovesItsStoredOffsets)
{
    QTemporaryDir dir;
    Defaults store(dir.filePath("defaults.json"));
    // Font size and width are stored before the overlay is built, while the offsets stay unset so
    // that the default placement is what gets measured.
    store.setValue(CameraHUDOverlay::kFontSizeKey, Json(24));
    store.setValue(CameraHUDOverlay::kMaxWidthKey, Json(300.0));
    TeleprompterTextService hud(store);
    hud.setCaptionSender([](const QString&) {});
    CameraHUDOverlay overlay(true, store, hud);
    overlay.resize(800, 450);
    overlay.show();
    test::spinEvents();

    // The angle brackets show whether the text is escaped on its way into rich text, and the line
    // starting with // must not reach the caption.
    auto card = std::make_shared<Card>(QStringLiteral("Hello <there>\n// hidden"));
    hud.update(card, nullptr);
    QLabel* caption = overlay.captionLabel();
    ASSERT_NE(caption, nullptr);
    // The label holds HTML, so its text is read back through a document to compare what a reader
    // sees, not the markup.
    const auto shownText = [caption] {
        QTextDocument document;
        document.setHtml(caption->text());
        return document.toPlainText();
    };
    EXPECT_EQ(shownText(), "Hello <there>");
    EXPECT_EQ(caption->font().pointSize(), 24);
    EXPECT_EQ(caption->width(), 300);
    // (800 - 300) / 2 = 250 for a caption 300 wide in an overlay 800 wide.
    EXPECT_EQ(caption->x(), 250);   // centred, no offset
    EXPECT_EQ(caption->y(), 50);    // the default offset from the top
    // There is no second hud.update here: the caption has to follow an edit of the live card by
    // itself.
    card->setText(QStringLiteral("Changed"));
    EXPECT_EQ(shownText(), "Changed");

    // The label moves under the pointer during the drag, so each event's local position is worked
    // out afresh from the global one.
    const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, caption->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(caption, &event);
    };
    // Taken once, before the caption moves; later positions are measured from this fixed point.
    const QPointF start = caption->mapToGlobal(QPointF(10, 10));
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(30, 20), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(30, 20), Qt::LeftButton, Qt::NoButton);
    // The horizontal offset counts from the centred place, 0 + 30 = 30, and the vertical one from
    // the top, 50 + 20 = 70. The caption therefore lands at x = 250 + 30 = 280 and y = 70.
    EXPECT_DOUBLE_EQ(store.doubleValue(CameraHUDOverlay::kOffsetXKey, 0), 30);
    EXPECT_DOUBLE_EQ(store.doubleValue(CameraHUDOverlay::kOffsetYKey, 0), 70);
    EXPECT_EQ(caption->pos(), QPoint(280, 70));
    // A move after the release changes nothing.
    send(QEvent::MouseMove, start + QPointF(90, 90), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(caption->pos(), QPoint(280, 70));
    // A widget is drawn and takes the mouse only inside its mask, so the mask has to follow the
    // caption to its new place.
    EXPECT_TRUE(overlay.mask().contains(caption->geometry().center()));
}

} // namespace
} // namespace vantle
