/*
 * Checks the size and painting of a padded text badge, then a badge whose text follows the demo
 * setting. Expected sizes come from the metrics of the badge's own font, so they hold whichever
 * font is installed. The settings of the last test rest on files in a temporary folder, which
 * leaves the user's own untouched.
 */
#include "app/shell/views/Badge.h"
#include "app/shell/CredentialStore.h"
#include "app/shell/Settings.h"
#include "app/shell/views/BetaBadge.h"
#include "platform/core/Defaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantle;

TEST(BadgeTest, EmptyTextStillShowsThePaddedShape)
{
    Badge badge{QString(), QBrush(Qt::red)};
    const QSize hint = badge.sizeHint();
    // Padding alone: 8 on the left and 8 on the right of a text of width 0.
    EXPECT_EQ(hint.width(), 16);
    EXPECT_EQ(hint.height(), QFontMetrics(badge.font()).height() + 8);

    badge.resize(hint);
    QImage picture(hint, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corner check needs this clear start.
    picture.fill(Qt::transparent);
    badge.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);   // no window background
    EXPECT_EQ(picture.pixelColor(hint.width() / 2, hint.height() / 2), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0) << "corners are rounded";
}

TEST(BadgeTest, TextIsPaddedEightByFour)
{
    Badge badge(QStringLiteral("LIVE"), QBrush(Qt::black));
    const QFontMetrics metrics(badge.font());
    EXPECT_EQ(badge.sizeHint(), QSize(metrics.horizontalAdvance(QStringLiteral("LIVE")) + 16, metrics.height() + 8));
}

TEST(BetaBadgeTest, SwitchesBetweenDemoAndVersionAtOnce)
{
    QTemporaryDir dir;
    Defaults store(dir.filePath(QStringLiteral("defaults.json")));
    CredentialStore credentials(QStringLiteral("test"), dir.filePath(QStringLiteral("c.json")), CredentialStore::Backend::FileOnly);
    Settings settings(store, credentials);

    BetaBadge badge(settings, nullptr);
    const QString version = BetaBadge::versionText();
    EXPECT_TRUE(version.startsWith(QStringLiteral("v")));
    EXPECT_TRUE(version.endsWith(QStringLiteral(")")));
    EXPECT_TRUE(version.contains(QStringLiteral(" (")));
    EXPECT_EQ(badge.text(), version);

    settings.demoMode.set(true);
    // Read straight after set(), with no events run, so the text must change within the call.
    EXPECT_EQ(badge.text(), QStringLiteral("DEMO"));
    EXPECT_EQ(badge.sizeHint().width(), QFontMetrics(badge.font()).horizontalAdvance(QStringLiteral("DEMO")) + 16);
    settings.demoMode.set(false);
    EXPECT_EQ(badge.text(), version);
}
