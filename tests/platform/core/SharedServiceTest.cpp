#include "platform/core/SharedService.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vantle {

namespace {

class Printer : public SharedService<Printer> {
public:
    virtual ~Printer() = default;
};

class Scanner : public SharedService<Scanner> {
public:
    virtual ~Scanner() = default;
};

// Asked for its stand-in only by the test that counts how often it is made.
class Modem : public SharedService<Modem> {
public:
    virtual ~Modem() = default;
};

// Counts the stand-ins made of a service. Destroying one ends the process with code 3:
// at exit it would have been destroyed after the application object.
template <typename Service>
class CountedStandIn final : public Service {
public:
    CountedStandIn() { ++made; }
    ~CountedStandIn() override
    {
        std::fputs("a stand-in was destroyed\n", stderr);
        std::_Exit(3);
    }

    static inline int made = 0;
};

} // namespace

template <>
std::unique_ptr<Printer> SharedService<Printer>::makeStandIn()
{
    return std::make_unique<CountedStandIn<Printer>>();
}

template <>
std::unique_ptr<Scanner> SharedService<Scanner>::makeStandIn()
{
    return std::make_unique<CountedStandIn<Scanner>>();
}

template <>
std::unique_ptr<Modem> SharedService<Modem>::makeStandIn()
{
    return std::make_unique<CountedStandIn<Modem>>();
}

namespace {

TEST(SharedService, ServesTheLastInstalledServiceAndTheStandInAroundIt)
{
    Printer& standIn = Printer::shared();
    EXPECT_NE(dynamic_cast<CountedStandIn<Printer>*>(&standIn), nullptr);
    EXPECT_EQ(Printer::installed(), nullptr);

    Printer first;
    Printer second;
    Printer::install(&first);
    EXPECT_EQ(&Printer::shared(), &first);
    EXPECT_EQ(Printer::installed(), &first);
    Printer::install(&second);
    EXPECT_EQ(&Printer::shared(), &second);
    EXPECT_EQ(Printer::installed(), &second);

    Printer::install(nullptr);
    EXPECT_EQ(&Printer::shared(), &standIn);
    EXPECT_EQ(Printer::installed(), nullptr);
}

TEST(SharedService, KeepsEachServiceInASlotOfItsOwn)
{
    Printer printer;
    Printer::install(&printer);
    EXPECT_EQ(Scanner::installed(), nullptr);
    EXPECT_NE(dynamic_cast<CountedStandIn<Scanner>*>(&Scanner::shared()), nullptr);

    Scanner scanner;
    Scanner::install(&scanner);
    EXPECT_EQ(&Printer::shared(), &printer);
    Printer::install(nullptr);
    EXPECT_EQ(&Scanner::shared(), &scanner);
    EXPECT_NE(dynamic_cast<CountedStandIn<Printer>*>(&Printer::shared()), nullptr);
    Scanner::install(nullptr);
}

// Some stand-ins announce themselves when made, so one is made only when it has to serve.
TEST(SharedService, MakesTheStandInOnceAndOnlyWhenNothingIsInstalled)
{
    Modem modem;
    Modem::install(&modem);
    Modem::shared();
    EXPECT_EQ(CountedStandIn<Modem>::made, 0);

    Modem::install(nullptr);
    Modem& standIn = Modem::shared();
    EXPECT_EQ(&Modem::shared(), &standIn);
    Modem::install(&modem);
    Modem::install(nullptr);
    EXPECT_EQ(&Modem::shared(), &standIn);
    EXPECT_EQ(CountedStandIn<Modem>::made, 1);
}

TEST(SharedService, LeavesTheStandInAliveAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Scanner::shared();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace vantle
