// Addresses handed to the desktop: they reach its opener, xdg-open, and where there is
// none the user is told what is missing instead of nothing happening. The desktop's
// tools are a small script here, on a PATH of the test's own.
#include "app/control/DesktopOpener.h"

#include "tests/support/DisplayChild.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(DesktopOpenerTest, AnAddressNothingOpensIsPresentedAndOneTheOpenerTakesIsNot)
{
    // The offscreen platform opens nothing: the desktop's way is the X platform's.
    bool handled = false;
    test::runInDisplayChild(handled);
    if (handled) return;
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QStringList presented;
    DesktopOpener::setFailurePresenter([&](const QString& message) { presented << message; });
    const QUrl page(QStringLiteral("https://example.org/guide?topic=cards"));
    {
        // No xdg-open, nor any browser Qt looks for by name. (Qt keeps the opener it found
        // for the rest of the process, so this comes first.)
        const test::OnlyOnPath empty(bin.path());
        test::LogCapture log;
        EXPECT_FALSE(DesktopOpener::open(page));
        ASSERT_EQ(presented.size(), 1);
        EXPECT_TRUE(presented.front().contains(page.toDisplayString())) << presented.front().toStdString();
        EXPECT_TRUE(presented.front().contains(QStringLiteral("xdg-open (Debian package xdg-utils)")));
        EXPECT_TRUE(log.contains(presented.front()));
    }
    presented.clear();
    {
        ASSERT_TRUE(test::writeProgram(bin.filePath(QStringLiteral("xdg-open")),
                                       QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened'\n").arg(bin.path())));
        const test::OnlyOnPath opener(bin.path());
        EXPECT_TRUE(DesktopOpener::open(page));
        QFile opened(bin.filePath(QStringLiteral("opened")));
        ASSERT_TRUE(test::spinUntil([&] { return opened.exists() && opened.size() > 0; }));
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(opened.readAll()).trimmed(), page.toString());
        EXPECT_TRUE(presented.isEmpty());
    }
    DesktopOpener::setFailurePresenter({});
}

} // namespace
} // namespace vantle
