/*
 * Checks where a GPU context can be made and which thread it belongs to. Cases that change the
 * environment or stop the process run in a death test's child, which reports through its exit code
 * or error text. The others create contexts directly, on the test thread or a short-lived one.
 */
#include "platform/gpu/GpuContext.h"

#include "platform/gpu/GpuError.h"
#include "tests/support/Prerequisites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace vantle;

namespace {

// Exits with 0 for a current context that names its renderer, 2 for one that does not, and 3 when
// creation throws.
void makeContextAndExit()
{
    try {
        auto context = GpuContext::create();
        std::exit(context->isCurrent() && !context->renderer().isEmpty() ? 0 : 2);
    } catch (const GpuError&) {
        std::exit(3);
    }
}

} // namespace

TEST(GpuContextTest, MakesAContextWithoutADisplayServer)
{
    // The threadsafe style runs the child from a fresh start of the executable, and its unsetenv
    // calls leave this process's environment alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            makeContextAndExit();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GpuContextTest, MakesAContextOnTheDefaultDisplay)
{
    // The default EGL display needs an X server here.
    VANTLE_SKIP_IF_MISSING(test::missingDisplay());
    std::thread([] {
        try {
            auto context = GpuContext::create(GpuContext::Display::Default);
            EXPECT_EQ(context->display(), GpuContext::Display::Default);
            EXPECT_TRUE(context->isCurrent());
        } catch (const GpuError& error) {
            // Caught inside the thread, since an exception leaving a thread's function would
            // terminate the process.
            ADD_FAILURE() << "no context on the default display: " << error.what();
        }
    }).join();
}

TEST(GpuContextTest, OneLiveContextPerThreadAndEachThreadItsOwn)
{
    // The calling thread must hold no context yet: a second create throws while one is alive.
    auto context = GpuContext::create();
    EXPECT_EQ(GpuContext::ofThisThread(), context.get());
    EXPECT_TRUE(context->isCurrent());
    EXPECT_THROW(GpuContext::create(), GpuError);

    bool otherThreadHadItsOwn = false;
    std::thread([&] {
        EXPECT_EQ(GpuContext::ofThisThread(), nullptr);
        auto other = GpuContext::create();
        otherThreadHadItsOwn = other->isCurrent() && GpuContext::ofThisThread() == other.get();
    }).join();
    EXPECT_TRUE(otherThreadHadItsOwn);
    // Making and destroying the other thread's context must not disturb this one.
    EXPECT_TRUE(context->isCurrent());

    context.reset();
    EXPECT_EQ(GpuContext::ofThisThread(), nullptr);
    EXPECT_NO_THROW(GpuContext::create());
}

TEST(GpuContextTest, UseOffItsThreadStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto context = GpuContext::create();
            std::thread([&] { context->makeCurrent(); }).join();
        },
        "off the thread that made it");
}
