// The teleprompter text box: the introduction until it is dismissed, the live caption,
// moving and resizing by dragging (in global coordinates), the reset on a double-click
// of the width handle and the shared text size, through real events on the widgets and
// the real user-defaults store.
#include "app/dashboard/TeleprompterTextOverlay.h"

#include "app/dashboard/TeleprompterTextView.h"
#include "app/dashboard/VibrantView.h"
#include "app/shell/AppStorage.h"
#include "app/shell/HUDService.h"
#include "platform/core/Defaults.h"
#include "platform/core/Json.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vantle {
namespace {

// A mouse event on `target` whose global position is given, as the window system sends it.
void send(QWidget* target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class TeleprompterTextOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* key : {"hud-teleprompter-max-width", "hud-teleprompter-text-offset-x",
                                "hud-teleprompter-text-offset-y", "dismissed-teleprompter-intro", "desktopHUDFontSize"})
            store.remove(QString::fromLatin1(key));
        hud.captionText = QString();
        host.resize(1400, 900);
        overlay = new TeleprompterTextOverlay(hud, maxWidth.binding(), offsetX.binding(), offsetY.binding(), 18, store,
                                              &host);
        overlay->setGeometry(host.rect());
        host.show();
    }

    QPointF handleCentre() const
    {
        QWidget* handle = overlay->widthHandle();
        return handle->mapToGlobal(QRectF(handle->rect()).center());
    }

    // A drag on `target` from `start` through the given translations, released at the last.
    void drag(QWidget* target, QPointF start, std::initializer_list<QPointF> steps)
    {
        send(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
        QPointF at = start;
        for (const QPointF& step : steps) {
            at = start + step;
            send(target, QEvent::MouseMove, at, Qt::LeftButton);
        }
        send(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    Defaults& store = Defaults::standard();
    HUDService& hud = HUDService::shared();
    AppStorage<double> maxWidth{store, QStringLiteral("hud-teleprompter-max-width"), 500.0};
    AppStorage<double> offsetX{store, QStringLiteral("hud-teleprompter-text-offset-x"), 0.0};
    AppStorage<double> offsetY{store, QStringLiteral("hud-teleprompter-text-offset-y"), 50.0};
    QWidget host;
    TeleprompterTextOverlay* overlay = nullptr;
};

TEST_F(TeleprompterTextOverlayTest, TheIntroductionShowsUntilDismissedAndALiveCaptionAlways)
{
    EXPECT_FALSE(overlay->text()->isHidden());
    EXPECT_EQ(overlay->text()->shownText(), TeleprompterTextOverlay::introduction);
    ASSERT_FALSE(overlay->gotItButton()->isHidden());

    QTest::mouseClick(overlay->gotItButton(), Qt::LeftButton);
    EXPECT_TRUE(store.boolValue(QStringLiteral("dismissed-teleprompter-intro"), false));
    EXPECT_TRUE(overlay->text()->isHidden());
    EXPECT_TRUE(overlay->gotItButton()->isHidden());

    // Markdown marks style the caption and are not shown; no dismiss button with a card live.
    hud.captionText = QStringLiteral("Welcome __everyone__ to _the_ talk");
    EXPECT_FALSE(overlay->text()->isHidden());
    EXPECT_EQ(overlay->text()->shownText(), QStringLiteral("Welcome everyone to the talk"));
    EXPECT_TRUE(overlay->gotItButton()->isHidden());

    // The presentation ends: with the introduction dismissed the column is empty.
    hud.captionText = QString();
    EXPECT_TRUE(overlay->text()->isHidden());
    EXPECT_TRUE(overlay->gotItButton()->isHidden());
}

TEST_F(TeleprompterTextOverlayTest, ABoxOpenedDuringAPresentationShowsTheLiveCaption)
{
    hud.captionText = QStringLiteral("Already live");
    TeleprompterTextOverlay late(hud, maxWidth.binding(), offsetX.binding(), offsetY.binding(), 18, store);
    EXPECT_EQ(late.text()->shownText(), QStringLiteral("Already live"));
    EXPECT_TRUE(late.gotItButton()->isHidden());
}

TEST_F(TeleprompterTextOverlayTest, ResizingFollowsTwiceTheTranslationWithinLimits)
{
    struct Case {
        double translation;
        double width;
    };
    for (const Case& c : {Case{100, 700}, Case{400, 1200}, Case{-200, 200}, Case{-30, 440}}) {
        SCOPED_TRACE(c.translation);
        maxWidth.set(500);
        overlay->refresh();
        const QPointF start = handleCentre();
        send(overlay->widthHandle(), QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The first change only notes where the drag began.
        send(overlay->widthHandle(), QEvent::MouseMove, start + QPointF(3, 0), Qt::LeftButton);
        EXPECT_EQ(maxWidth.get(), 500);
        EXPECT_EQ(overlay->widthWhenDragBegan(), 500);
        send(overlay->widthHandle(), QEvent::MouseMove, start + QPointF(c.translation, 0), Qt::LeftButton);
        // Written live, measured from the start of the drag.
        EXPECT_EQ(maxWidth.get(), c.width);
        EXPECT_EQ(overlay->frame()->width(), int(c.width));
        send(overlay->widthHandle(), QEvent::MouseButtonRelease, start + QPointF(c.translation, 0), Qt::NoButton);
        EXPECT_EQ(overlay->widthWhenDragBegan(), 0);
    }
}

TEST_F(TeleprompterTextOverlayTest, AMoveIsStoredOnlyWhenItEndsAndRestoredOnTheNextAppearance)
{
    hud.captionText = QStringLiteral("Some words to read");
    EXPECT_EQ(overlay->offset(), QSizeF(0, 50));
    const QPoint before = overlay->frame()->pos();
    const QPointF start = overlay->box()->mapToGlobal(QPointF(20, 10));
    send(overlay->box(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(overlay->box(), QEvent::MouseMove, start + QPointF(30, -20), Qt::LeftButton);
    EXPECT_EQ(overlay->offset(), QSizeF(30, 30));
    EXPECT_EQ(overlay->frame()->pos(), before + QPoint(30, -20));
    EXPECT_EQ(offsetX.get(), 0);
    EXPECT_EQ(offsetY.get(), 50);
    send(overlay->box(), QEvent::MouseButtonRelease, start + QPointF(30, -20), Qt::NoButton);
    EXPECT_EQ(offsetX.get(), 30);
    EXPECT_EQ(offsetY.get(), 30);

    // A fresh appearance starts from the stored position.
    overlay->hide();
    offsetX.set(-40);
    overlay->show();
    EXPECT_EQ(overlay->offset(), QSizeF(-40, 30));
    EXPECT_EQ(overlay->lastOffset(), overlay->offset());

    // A double-click on the handle resets everything; the next move starts from there.
    send(overlay->widthHandle(), QEvent::MouseButtonDblClick, handleCentre(), Qt::LeftButton);
    EXPECT_EQ(overlay->offset(), QSizeF(0, 0));
    EXPECT_EQ(offsetX.get(), 0);
    EXPECT_EQ(offsetY.get(), 0);
    drag(overlay->box(), overlay->box()->mapToGlobal(QPointF(20, 10)), {QPointF(4, 0), QPointF(10, 0)});
    EXPECT_EQ(overlay->offset(), QSizeF(10, 0));
    EXPECT_EQ(offsetX.get(), 10);
    EXPECT_EQ(offsetY.get(), 0);
}

TEST_F(TeleprompterTextOverlayTest, APressWithoutMovementChangesNothing)
{
    hud.captionText = QStringLiteral("Some words to read");
    const QPointF start = overlay->box()->mapToGlobal(QPointF(20, 10));
    drag(overlay->box(), start, {QPointF(0.4, 0.4)});
    EXPECT_EQ(overlay->offset(), QSizeF(0, 50));
    EXPECT_FALSE(store.contains(QStringLiteral("hud-teleprompter-text-offset-x")));
    drag(overlay->widthHandle(), handleCentre(), {QPointF(0.3, 0)});
    EXPECT_FALSE(store.contains(QStringLiteral("hud-teleprompter-max-width")));
}

TEST_F(TeleprompterTextOverlayTest, TheTextSizeButtonsStepTheSharedSizeWithoutBounds)
{
    overlay->setHovering(true);
    ASSERT_FALSE(overlay->fontSizeControls()->isHidden());
    EXPECT_EQ(overlay->sizeLabel()->text(), QStringLiteral("18pt"));
    for (int i = 0; i < 3; ++i) QTest::mouseClick(overlay->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(store.intValue(QStringLiteral("desktopHUDFontSize"), 0), 21);
    EXPECT_EQ(overlay->sizeLabel()->text(), QStringLiteral("21pt"));

    // Another view writing the key is followed at once.
    store.setValue(QStringLiteral("desktopHUDFontSize"), 1);
    EXPECT_EQ(overlay->sizeLabel()->text(), QStringLiteral("1pt"));
    QTest::mouseClick(overlay->decreaseButton(), Qt::LeftButton);
    EXPECT_EQ(store.intValue(QStringLiteral("desktopHUDFontSize"), -1), 0);
    EXPECT_EQ(overlay->sizeLabel()->text(), QStringLiteral("0pt"));
    QTest::mouseClick(overlay->decreaseButton(), Qt::LeftButton);
    EXPECT_EQ(overlay->sizeLabel()->text(), QStringLiteral("-1pt"));
    // A size below one point still draws the text.
    hud.captionText = QStringLiteral("Tiny");
    EXPECT_GT(overlay->text()->heightForWidth(400), 0);
}

TEST_F(TeleprompterTextOverlayTest, HoveringGrowsTheBoxToItsFullWidthAndShowsItsControls)
{
    hud.captionText = QStringLiteral("Short");
    EXPECT_LT(overlay->box()->width(), 500);
    EXPECT_TRUE(overlay->heading()->isHidden());
    EXPECT_TRUE(overlay->fontSizeControls()->isHidden());

    overlay->setHovering(true);
    EXPECT_EQ(overlay->box()->width(), 500);
    EXPECT_GE(overlay->box()->height(), 80);
    EXPECT_FALSE(overlay->heading()->isHidden());
    EXPECT_FALSE(overlay->fontSizeControls()->isHidden());

    // The box hugs its text again, and a long caption wraps at the stored width.
    overlay->setHovering(false);
    EXPECT_LT(overlay->box()->width(), 500);
    hud.captionText = QString(QStringLiteral("many words ")).repeated(200);
    EXPECT_EQ(overlay->box()->width(), 500);
    EXPECT_GT(overlay->box()->height(), 200);
}

} // namespace
} // namespace vantle
