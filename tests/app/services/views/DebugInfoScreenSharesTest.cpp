// The diagnostics list's screen shares against the screen capture of the X server: a
// shared display becomes a row with its icon and name, and its row goes when it stops.
#include "app/services/views/DebugInfoWindow.h"

#include "app/audio/AudioState.h"
#include "app/shell/DebugInfo.h"
#include "app/shell/VideoSourcesState.h"
#include "app/sources/ScreenCapture.h"
#include "app/sources/WindowStream.h"
#include "platform/capture/DisplayList.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace vantle {
namespace {

class TestDebugInfo : public DebugInfo {};

TEST(DebugInfoScreenSharesTest, ASharedDisplayIsARowUntilItStops)
{
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    ScreenCapture capture(false);
    TestDebugInfo debugInfo;
    DebugInfoWindow window(debugInfo, AudioState::shared(), VideoSourcesState::shared(), capture);
    const auto rowTexts = [&window] {
        QStringList texts;
        for (QLabel* t : window.findChildren<QLabel*>(QStringLiteral("rowText"))) texts << t->text();
        return texts;
    };
    EXPECT_TRUE(rowTexts().isEmpty());

    const auto displays = DisplayList::current();
    ASSERT_TRUE(displays && !displays->empty());
    bool answered = false;
    capture.presentingHost(displays->front().captureName(), [&](PresentingHost*) { answered = true; });
    ASSERT_TRUE(test::spinUntil([&] { return answered; }));
    ASSERT_EQ(capture.streams->size(), 1u);
    const QString name = capture.streams->front()->name();
    EXPECT_EQ(rowTexts(), QStringList{name});
    // The row leads with the capture source's icon: a view beside the name.
    auto* text = window.findChildren<QLabel*>(QStringLiteral("rowText")).front();
    QLayout* row = nullptr;
    for (QLayout* layout : window.findChildren<QLayout*>())
        if (layout->indexOf(text) >= 0) row = layout;
    ASSERT_TRUE(row);
    EXPECT_EQ(row->indexOf(text), 1);

    bool stopped = false;
    capture.stop([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(rowTexts().isEmpty());
}

} // namespace
} // namespace vantle
