// Messages from an audio thread to the main thread: order, empty messages, a full ring,
// in-place reservation, and an endpoint destroyed with messages on the way.
#include "app/audio/engine/AEMainThreadEndpoint.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vantle;

namespace {

// Filled by the endpoint's handler through a reference. Each test declares it before the endpoint,
// so it is destroyed after it and the handler has a live object to write to.
struct Received {
    std::vector<std::string> messages;
    int withoutPayload = 0;
    bool onMainThread = true;
};

std::unique_ptr<AEMainThreadEndpoint> makeEndpoint(Received& received, std::int32_t capacity)
{
    return AEMainThreadEndpoint::create(
        [&received](const void* data, std::size_t length) {
            // Cleared by the first call on a wrong thread and never set again, so one check at the
            // end covers every message.
            received.onMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
            if (!data) ++received.withoutPayload;
            // An empty message is stored as an empty string, so it still counts in messages and
            // keeps its place in the order.
            received.messages.emplace_back(static_cast<const char*>(data), data ? length : 0);
        },
        capacity);
}

} // namespace

TEST(AEMainThreadEndpoint, MessagesArriveOnTheMainThreadInOrder)
{
    Received received;
    auto endpoint = makeEndpoint(received, AEMainThreadEndpoint::defaultBufferCapacity);
    ASSERT_NE(endpoint, nullptr);
    EXPECT_EQ(endpoint->bufferCapacity(), 8192);
    std::thread audio([&] {
        for (int i = 0; i < 500; ++i) {
            // The texts add up to 5390 bytes. With eight more for each message, the overhead the
            // full ring test shows, that is 9390, above the 8192 of the ring, so a post can be
            // refused and has to be retried.
            const std::string text = "message " + std::to_string(i);
            while (!AEMainThreadEndpointPost(endpoint.get(), text.data(), text.size())) std::this_thread::yield();
        }
    });
    audio.join();
    // The handler needs the main thread's event loop, which does not run during the join above;
    // qWaitFor runs it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.messages.size() == 500; }, 10000));
    for (int i = 0; i < 500; ++i) EXPECT_EQ(received.messages[std::size_t(i)], "message " + std::to_string(i));
    EXPECT_TRUE(received.onMainThread);
}

TEST(AEMainThreadEndpoint, EmptyMessageReachesTheHandlerWithoutPayload)
{
    Received received;
    auto endpoint = makeEndpoint(received, 4096);
    ASSERT_TRUE(AEMainThreadEndpointPost(endpoint.get(), nullptr, 0));
    ASSERT_TRUE(AEMainThreadEndpointPost(endpoint.get(), "x", 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.messages.size() == 2; }, 10000));
    EXPECT_EQ(received.withoutPayload, 1);
    EXPECT_EQ(received.messages[1], "x");
}

// Nothing drains the ring while the main thread is busy here: the ring fills, and the
// message that no longer fits is refused whole.
TEST(AEMainThreadEndpoint, FullRingRefusesTheMessage)
{
    Received received;
    auto endpoint = makeEndpoint(received, 100);
    const std::int32_t capacity = endpoint->bufferCapacity();
    EXPECT_EQ(capacity, sysconf(_SC_PAGESIZE));
    // The requested 100 bytes became a whole page, and a message takes eight bytes beyond its
    // payload. With a page of 4096, 4088 bytes fill the ring exactly and 4089 are refused even
    // when it is empty.
    std::vector<char> payload(std::size_t(capacity) - 8, 'a');
    EXPECT_FALSE(AEMainThreadEndpointPost(endpoint.get(), payload.data(), payload.size() + 1));
    EXPECT_TRUE(AEMainThreadEndpointPost(endpoint.get(), payload.data(), payload.size()));
    // The forwarding thread may already have taken it off the ring; refill until refused.
    int accepted = 0;
    while (AEMainThreadEndpointPost(endpoint.get(), payload.data(), payload.size()) && accepted < 10000) ++accepted;
    // The cap of 10000 ends the loop if no post is ever refused, so staying below it proves a
    // refusal.
    EXPECT_LT(accepted, 10000);
    EXPECT_EQ(AEMainThreadEndpointReserveMessage(endpoint.get(), payload.size() + 1), nullptr);
    // The extra one is the post before the loop. Refused posts must not show up in the count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(received.messages.size()) == accepted + 1; }, 10000));
    EXPECT_EQ(received.messages[0].size(), payload.size());
}

TEST(AEMainThreadEndpoint, ReservedMessageIsFilledInPlace)
{
    Received received;
    auto endpoint = makeEndpoint(received, 4096);
    auto* room = static_cast<char*>(AEMainThreadEndpointReserveMessage(endpoint.get(), 5));
    ASSERT_NE(room, nullptr);
    std::memcpy(room, "hello", 5);
    // Publishing takes no length: the message has the five bytes reserved, without a terminator.
    // The bytes must be written before this call, which hands them over.
    AEMainThreadEndpointPublishMessage(endpoint.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.messages.size() == 1; }, 10000));
    EXPECT_EQ(received.messages[0], "hello");
}

TEST(AEMainThreadEndpoint, DestroyedEndpointDropsWhatWasOnTheWay)
{
    Received received;
    auto endpoint = makeEndpoint(received, 4096);
    for (int i = 0; i < 50; ++i) AEMainThreadEndpointPost(endpoint.get(), "m", 1);
    // The event loop has not run since the posts, so messages may still be queued for the handler.
    // The wait below gives them the chance to arrive; any count up to 50 is accepted.
    endpoint.reset();
    QTest::qWait(50);
    EXPECT_LE(received.messages.size(), 50u);

    // The forwarding thread goes on serving the endpoints made after it.
    Received later;
    auto next = makeEndpoint(later, 4096);
    ASSERT_TRUE(AEMainThreadEndpointPost(next.get(), "n", 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return later.messages.size() == 1; }, 10000));
}
