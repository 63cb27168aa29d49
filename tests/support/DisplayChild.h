// Runs the current test again in a child process on the X display (QT_QPA_PLATFORM=xcb),
// for tests of window-system behaviour (stacking, focus) that the offscreen platform of
// the test executables cannot show. In the child it does nothing.
#pragma once

#include "tests/support/Prerequisites.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace vantle::test {

// Sets `handled` in the parent: the test ran in the child (its outcome checked here) or
// was skipped because no display is there; the caller then returns at once.
inline void runInDisplayChild(bool& handled)
{
    handled = QGuiApplication::platformName() != QLatin1String("xcb");
    if (!handled) return;
    VANTLE_SKIP_IF_MISSING(missingDisplay());
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    EXPECT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace vantle::test
