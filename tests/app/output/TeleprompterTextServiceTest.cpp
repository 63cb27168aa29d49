// The camera-view teleprompter caption: lines filtered and bullets marked by the slide's
// build progress, refreshed and re-sent when the live card's text changes.
#include "app/model/Card.h"
#include "app/model/Slide.h"
#include "app/output/TeleprompterTextService.h"
#include "platform/core/Defaults.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

using Steps = TeleprompterTextService::SlideSteps;

const QString kText = QStringLiteral("  \n# Title\n* First\n* Second (aside)\n! picture.png\n// note\nPlain words\n\n");

QList<SlideFragment> fragments()
{
    return {SlideFragment(SlideFragmentElement::title("Title", 1), 0), SlideFragment(SlideFragmentElement::bullet("First"), 1),
            SlideFragment(SlideFragmentElement::bullet("Second"), 2)};
}

TEST(TeleprompterCaptionTest, LinesAndMarksForTheBuildProgress)
{
    const auto f = fragments();
    const QUuid first = f[1].id, second = f[2].id, title = f[0].id;
    struct Case {
        const char* what;
        std::optional<Steps> steps;
        QString caption;
    } cases[] = {
        {"no scene", std::nullopt, "# Title\n* First\n* Second\nPlain words"},
        {"first shown, second to come", Steps{{second}, {first}}, "# Title\n__* First__\n_* Second_\nPlain words"},
        {"both shown: only the last is strong, with its remark", Steps{{}, {first, second}},
         "# Title\n* First\n__* Second (aside)__\nPlain words"},
        {"steps without a bullet are skipped", Steps{{title}, {title}}, "# Title\n* First\n* Second\nPlain words"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeleprompterTextService::caption(kText, f, c.steps), c.caption) << c.what;

    EXPECT_EQ(TeleprompterTextService::caption(QString(), f, std::nullopt), QString());
    // A bullet without the space after its marker never equals a "* " bullet text.
    EXPECT_EQ(TeleprompterTextService::caption("*First", {SlideFragment(SlideFragmentElement::bullet("First"), 0)},
                                               Steps{{}, {}}),
              "*First");
}

TEST(TeleprompterCaptionTest, MultiLineBulletsNeverMatchOneLine)
{
    const QList<SlideFragment> f{SlideFragment(SlideFragmentElement::bullet("One\nTwo"), 0)};
    EXPECT_EQ(TeleprompterTextService::bulletTexts({f[0].id}, f), QStringList{"* One\n* Two"});
    EXPECT_EQ(TeleprompterTextService::caption("* One\n* Two", f, Steps{{}, {f[0].id}}), "* One\n* Two");
}

TEST(TeleprompterTextServiceTest, FollowsTheLiveCardOnlyAndSendsEveryCaption)
{
    QTemporaryDir dir;
    Defaults store(dir.filePath("defaults.json"));
    TeleprompterTextService service(store);
    EXPECT_EQ(service.timeText.get(), "0:00");
    EXPECT_DOUBLE_EQ(service.teleprompterOpacity.get(), 0.9);
    QStringList sent;
    service.setCaptionSender([&](const QString& caption) { sent << caption; });

    auto live = std::make_shared<Card>(QStringLiteral("Hello\n// hidden"));
    auto other = std::make_shared<Card>(QStringLiteral("Other"));
    service.update(live, nullptr);
    EXPECT_EQ(service.captionText.get(), "Hello");
    live->setText(QStringLiteral("Changed"));
    EXPECT_EQ(service.captionText.get(), "Changed");
    other->setText(QStringLiteral("Not shown"));
    EXPECT_EQ(service.captionText.get(), "Changed");

    service.update(other, nullptr);
    live->setText(QStringLiteral("Old card"));
    EXPECT_EQ(service.captionText.get(), "Not shown");
    EXPECT_EQ(sent.last(), "Not shown");
    EXPECT_FALSE(sent.contains("Old card"));

    auto empty = std::make_shared<Card>(QString());
    service.update(empty, nullptr);
    EXPECT_EQ(sent.last(), QString());   // the empty caption is sent too
}

} // namespace
} // namespace vantle
