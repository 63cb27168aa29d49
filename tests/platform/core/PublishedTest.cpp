/*
 * Checks the order in which a Published value notifies its owner's signals and its sinks, and how
 * long a sink lives. Each test assigns to the counter and looks at what the callbacks recorded.
 */
#include "platform/core/Published.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vantle;

namespace {
class Counter : public ObservableObject {
public:
    Published<int> count{this, 0};
};
} // namespace

TEST(Published, AnnouncesTheNewValueBeforeStoringIt)
{
    Counter c;
    QStringList order;
    QObject::connect(&c, &ObservableObject::willChange, [&] { order << QStringLiteral("will:%1").arg(c.count.get()); });
    c.count.sink(nullptr, [&](const int& v) { order << QStringLiteral("sink:%1 stored:%2").arg(v).arg(c.count.get()); });
    QObject::connect(&c, &ObservableObject::changed, [&] { order << QStringLiteral("changed:%1").arg(c.count.get()); });
    c.count = 5;
    EXPECT_EQ(order, (QStringList{"will:0", "sink:5 stored:0", "changed:5"}));
}

TEST(Published, SinkEndsWithItsContext)
{
    Counter c;
    int calls = 0;
    {
        QObject context;
        c.count.sink(&context, [&](const int&) { ++calls; });
        c.count = 1;
    }
    // The context died with the block above, so this assignment must not reach the sink. A count
    // of 1 also shows that subscribing alone did not call it.
    c.count = 2;
    EXPECT_EQ(calls, 1);
}
