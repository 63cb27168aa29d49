// The helper maps only memory that is really there and cannot shrink, and reads a frame
// only with exactly the geometry of its buffer.
#include "camera-extension/SharedFrameBuffer.h"
#include "camera-extension/StreamSink.h"
#include "platform/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace vantle {
namespace {

// Both seals are optional so that a test can offer memory of the right size that could still be
// truncated after mapping; touching pages past a shortened end would raise SIGBUS.
int memfd(std::size_t size, bool sealed)
{
    // Sealing has to be allowed at creation, because a memfd made without this flag refuses every
    // later seal.
    const int fd = ::memfd_create("test-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    if (::ftruncate(fd, off_t(size)) != 0) return -1;
    // Sealing follows the resize: a new memfd is empty, and the grow seal would make ftruncate
    // fail.
    if (sealed) ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
    return fd;
}

TEST(SharedFrameBufferTest, MapsOnlyMemoryThatHoldsItsFrame)
{
    // 64 pixels of 4 bytes give rows of 256 bytes, and 32 rows give 8192 bytes, with nothing to
    // spare. The failing cases each depart from this one.
    const camera::BufferDescription ok{1, camera::kFormatBGRA, 64, 32, 256, 0, 256 * 32};
    struct Case {
        const char* name;
        // The real size of the memfd, set apart from the size the description claims: 256 * 31 is
        // 7936 bytes behind a claim of 8192.
        std::size_t memory;
        bool sealed;
        camera::BufferDescription description;
        // Part of the expected message, so a case passes only when it is refused for its own
        // reason. The 100000 pixel wide frame also exceeds its 8192 bytes, yet must be reported as
        // absurd.
        const char* error;   // nullptr: maps
    } cases[] = {
        {"fits", 256 * 32, true, ok, nullptr},
        {"memory smaller than described", 256 * 31, true, ok, "smaller than"},
        {"not sealed", 256 * 32, false, ok, "not sealed"},
        {"size too small for rows", 256 * 32, true, {1, 0, 64, 32, 256, 0, 256 * 31}, "too small for its frame"},
        {"row too short", 256 * 32, true, {1, 0, 64, 32, 100, 0, 256 * 32}, "too short"},
        {"absurd size", 256 * 32, true, {1, 0, 100000, 32, 400000, 0, 256 * 32}, "absurd"},
        {"negative size", 256 * 32, true, {1, 0, -64, 32, 256, 0, 256 * 32}, "absurd"},
        {"other format", 256 * 32, true, {1, 7, 64, 32, 256, 0, 256 * 32}, "unsupported pixel format"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so text left by an earlier refusal cannot satisfy a later one.
        std::string error;
        auto buffer = SharedFrameBuffer::map(memfd(c.memory, c.sealed), c.description, &error);
        if (!c.error) {
            EXPECT_TRUE(buffer) << c.name << ": " << error;
        } else {
            EXPECT_FALSE(buffer) << c.name;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        }
    }
    std::string error;
    EXPECT_FALSE(SharedFrameBuffer::map(-1, ok, &error));
    int pipeFds[2];
    // A pipe end is a valid, open descriptor, unlike the -1 above, so this refusal has to come
    // from what the descriptor refers to.
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[1]);
    EXPECT_FALSE(SharedFrameBuffer::map(pipeFds[0], ok, &error));
    EXPECT_EQ(error, "descriptor is not shared memory");
}

TEST(SharedFrameBufferTest, ApplicationFramesMapAndFramesMustMatchTheirBuffer)
{
    auto frame = PixelBuffer::create({PixelFormat::BGRA, 1920, 1080}, PixelBuffer::Storage::SharedMemory);
    ASSERT_TRUE(frame);
    // On a little-endian machine this ARGB value lies in memory as 99 66 33 FF.
    frame->fill(0xFF336699);
    const camera::BufferDescription description{9, camera::kFormatBGRA, 1920, 1080, frame->bytesPerRow(0), 0,
                                                std::uint64_t(frame->dataSize())};
    std::string error;
    // Mapping gets a duplicate, so the frame's own descriptor is not the one handed over.
    auto mapped = SharedFrameBuffer::map(::dup(frame->sharedMemoryFd()), description, &error);
    ASSERT_TRUE(mapped) << error;
    EXPECT_EQ(mapped->data()[0], 0x99);   // the application's pixels, B first

    camera::FrameAnnouncement announcement{1, 9, camera::kFormatBGRA, 1920, 1080, frame->bytesPerRow(0), 0, 0, 0};
    EXPECT_TRUE(mapped->matches(announcement, &error));
    // The unary plus turns each lambda into a plain function pointer; without it the four would
    // have different types and could not share one list.
    for (auto change : {+[](camera::FrameAnnouncement& f) { f.width = 3840; }, +[](camera::FrameAnnouncement& f) { f.height = 2160; },
                        +[](camera::FrameAnnouncement& f) { f.bytesPerRow *= 2; }, +[](camera::FrameAnnouncement& f) { f.format = 1; }}) {
        // Each change starts from the matching announcement, so one wrong field alone must be
        // enough for a refusal.
        auto bad = announcement;
        change(bad);
        EXPECT_FALSE(mapped->matches(bad, &error));
    }

    // The sink takes only its one format and at most three frames.
    StreamSink sink(5);
    std::string why;
    for (int i = 0; i < StreamSink::kQueueSize; ++i)
        EXPECT_EQ(sink.enqueue({{}, announcement, mapped}, &why), StreamSink::Accepted::Queued);
    EXPECT_EQ(sink.enqueue({{}, announcement, mapped}, &why), StreamSink::Accepted::Full);
    auto small = announcement;
    small.width = 640;
    small.height = 480;
    // The queue is still full here, so Rejected instead of Full shows that the format counts
    // before the room.
    EXPECT_EQ(sink.enqueue({{}, small, mapped}, &why), StreamSink::Accepted::Rejected);
    EXPECT_EQ(why, "frame 640x480 does not match the sink's 1920x1080 BGRA");
    EXPECT_TRUE(sink.takeOldest());
    // Three went in and one was taken; the two refused frames left nothing behind.
    EXPECT_EQ(sink.drain().size(), 2u);
    EXPECT_FALSE(sink.takeOldest());
}

// Frames are told apart by their buffer here. One frame in and one out a tick keeps whatever backlog the queue had: after a few such
// ticks the sink hands back the late frames and serves the newest.
TEST(StreamSinkTest, AStandingBacklogIsDroppedButABurstDrains)
{
    // The number travels as the buffer id, and no memory is mapped because the pixels are not
    // looked at.
    auto frameNumbered = [](std::uint64_t number) {
        camera::FrameAnnouncement f{5, std::uint32_t(number), camera::kFormatBGRA, 1920, 1080, 7680, 0, 0, 0};
        return StreamSink::QueuedFrame{{}, f, nullptr};
    };
    // An empty queue yields 0, which is why the frames are numbered from 1.
    auto take = [](StreamSink& sink, std::vector<StreamSink::QueuedFrame>& late) -> std::uint64_t {
        const auto frame = sink.takeOldest(&late);
        return frame ? frame->frame.bufferId : 0;
    };
    std::string why;
    std::vector<StreamSink::QueuedFrame> late;

    StreamSink burst(5);
    for (std::uint64_t n = 1; n <= 3; ++n) burst.enqueue(frameNumbered(n), &why);
    std::vector<std::uint64_t> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(take(burst, late));
    EXPECT_EQ(taken, (std::vector<std::uint64_t>{1, 2, 3, 0}));
    EXPECT_TRUE(late.empty());

    StreamSink steady(5);
    for (std::uint64_t n = 1; n <= 3; ++n) steady.enqueue(frameNumbered(n), &why);
    taken.clear();
    for (std::uint64_t n = 4; n <= 9; ++n) {
        // Taking comes first, as a fourth frame would find the queue full. The third take meets 3,
        // 4 and 5, puts 3 and 4 into late and returns 5; from then on only one frame waits at each
        // take.
        taken.push_back(take(steady, late));
        steady.enqueue(frameNumbered(n), &why);
    }
    EXPECT_EQ(taken, (std::vector<std::uint64_t>{1, 2, 5, 6, 7, 8}));
    // The burst added nothing to this shared list, so both entries come from the steady sink. The
    // assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(late.size(), 2u) << "late frames go back to their client";
    EXPECT_EQ(late[0].frame.bufferId, 3u);
    EXPECT_EQ(late[1].frame.bufferId, 4u);
}

} // namespace
} // namespace vantle
