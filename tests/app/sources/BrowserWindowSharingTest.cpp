// The default browser comes from the desktop's `xdg-settings` without blocking the event
// loop: the answer arrives later, one run serves every caller that asked meanwhile, and
// later callers get the kept answer without the tool running again. A stand-in tool on
// the PATH answers here, so the test needs no desktop configuration.
#include "app/sources/BrowserWindowSharing.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantle {
namespace {

TEST(BrowserWindowSharingTest, TheToolsAnswerIsOneDesktopEntryId)
{
    const struct {
        const char* answer;
        std::optional<QString> id;
    } cases[] = {
        {"firefox-esr.desktop\n", QStringLiteral("firefox-esr")},
        {"  chromium.desktop  ", QStringLiteral("chromium")},
        {"org.gnome.Epiphany", QStringLiteral("org.gnome.Epiphany")},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"/usr/share/applications/firefox.desktop", std::nullopt},
        {"two words.desktop", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserWindowSharing::identifierFromAnswer(c.answer), c.id) << c.answer;
}

TEST(BrowserWindowSharingTest, TheLookUpAnswersLaterOnceForEveryoneAndIsKept)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // Counts its runs, so the test sees whether the answer was kept.
    QFile tool(bin.filePath(QStringLiteral("xdg-settings")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write(QStringLiteral("#!/bin/sh\necho run >> '%1/runs'\necho firefox-esr.desktop\n").arg(bin.path()).toUtf8());
    tool.close();
    ASSERT_TRUE(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    QObject context;
    std::vector<std::optional<QString>> answers;
    const auto ask = [&] {
        BrowserWindowSharing::lookUpDefaultBrowser(&context, [&](std::optional<QString> id) { answers.push_back(id); });
    };
    ask();
    ask();
    EXPECT_TRUE(answers.empty()) << "the tool's answer never comes while the caller waits";
    ASSERT_TRUE(test::spinUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0], QStringLiteral("firefox-esr"));
    EXPECT_EQ(answers[1], QStringLiteral("firefox-esr"));

    {
        // A caller gone before the answer hears nothing.
        QObject gone;
        BrowserWindowSharing::lookUpDefaultBrowser(&gone, [&](std::optional<QString>) { answers.push_back(std::nullopt); });
    }
    ask();
    ASSERT_TRUE(test::spinUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[2], QStringLiteral("firefox-esr"));
    test::spinEvents();
    EXPECT_EQ(answers.size(), 3u);
    qputenv("PATH", path);

    QFile runs(bin.filePath(QStringLiteral("runs")));
    ASSERT_TRUE(runs.open(QIODevice::ReadOnly));
    EXPECT_EQ(runs.readAll().count('\n'), 1) << "one run of the tool for all of them";
}

} // namespace
} // namespace vantle
