/*
 * Checks how pixel buffers lay out their planes, copy whole frames or parts, share memory and
 * return to a pool. Buffers come from PixelBuffer::create() or a pool's acquire(), and both answer
 * with null when they cannot supply one. Refused copies are checked twice, by the return value and
 * by the destination's unchanged pixels. The pool tests rest on reference counting: dropping the
 * last reference gives a frame back, or frees it once the pool is gone.
 */
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/mman.h>

#include <thread>
#include <vector>

using namespace vantle;

TEST(PixelBuffer, GeometryGivesPlanesThatFitTheirMemory)
{
    // Rows are expected in multiples of 16 bytes: 3 BGRA pixels take 12 bytes and get 16, and 5
    // NV12 pixels also get 16. Three NV12 rows need two rows of chroma.
    struct Case {
        PixelGeometry geometry;
        int planes;
        int rowBytes0;
        int rowBytes1;
        int height1;
    } cases[] = {
        {{PixelFormat::BGRA, 1920, 1080}, 1, 7680, 0, 0},
        {{PixelFormat::BGRA, 3, 2}, 1, 16, 0, 0},
        {{PixelFormat::NV12, 1920, 1080}, 2, 1920, 1920, 540},
        {{PixelFormat::NV12, 5, 3}, 2, 16, 16, 2},   // odd sizes round the chroma up
    };
    for (const auto& c : cases) {
        auto buffer = PixelBuffer::create(c.geometry);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->planeCount(), c.planes);
        EXPECT_EQ(buffer->bytesPerRow(0), c.rowBytes0);
        // For BGRA this asks about a plane that does not exist, and the answer must be 0.
        EXPECT_EQ(buffer->bytesPerRow(1), c.rowBytes1);
        EXPECT_EQ(buffer->planeHeight(1), c.height1);
        // The last plane must end exactly where the buffer's memory ends, neither past it nor
        // short of it.
        const std::uint8_t* end = buffer->planeData(c.planes - 1)
            + std::size_t(buffer->bytesPerRow(c.planes - 1)) * buffer->planeHeight(c.planes - 1);
        EXPECT_EQ(end, buffer->data() + buffer->dataSize());
    }
    EXPECT_FALSE(PixelBuffer::create({PixelFormat::BGRA, 0, 10}));
    EXPECT_FALSE(PixelBuffer::create({PixelFormat::BGRA, -4, 10}));
    // 100000 x 100000 x 4 is 40 billion bytes, more than a 32-bit int holds, so the size must be
    // refused and not wrap to something small.
    EXPECT_FALSE(PixelBuffer::create({PixelFormat::BGRA, 100000, 100000}));
}

TEST(PixelBuffer, CopyRefusesAnotherGeometryAndKeepsPixelsOtherwise)
{
    auto small = PixelBuffer::create({PixelFormat::BGRA, 4, 4});
    auto large = PixelBuffer::create({PixelFormat::BGRA, 8, 8});
    auto nv12 = PixelBuffer::create({PixelFormat::NV12, 4, 4});
    small->fill(0xff102030);
    small->setPresentationTime(MediaTime{5, 30, MediaTime::Valid, 0});
    large->fill(0xff000000);
    EXPECT_FALSE(large->copyFrom(*small));
    // The same width and height, but another format is another geometry.
    EXPECT_FALSE(nv12->copyFrom(*small));
    EXPECT_EQ(large->toImage().pixel(7, 7), 0xff000000u);

    auto other = PixelBuffer::create({PixelFormat::BGRA, 4, 4}, PixelBuffer::Storage::SharedMemory);
    ASSERT_TRUE(other->copyFrom(*small));
    EXPECT_EQ(other->toImage().pixel(3, 3), 0xff102030u);
    // A whole copy takes the timestamp along; a part copy, tested below, does not.
    EXPECT_EQ(other->presentationTime().value, 5);

    // Large frames are copied in bands side by side: every byte of every plane arrives.
    for (PixelFormat format : {PixelFormat::BGRA, PixelFormat::NV12}) {
        auto source = PixelBuffer::create({format, 1920, 1080});
        auto copy = PixelBuffer::create({format, 1920, 1080}, PixelBuffer::Storage::SharedMemory);
        // i * 7 alone repeats after 256 bytes, and a 7680-byte row is exactly 30 such runs, so all
        // BGRA rows would look alike and a band copied to the wrong row would pass. The second
        // term shifts the pattern by one every 7681 bytes.
        for (std::size_t i = 0; i < source->dataSize(); ++i) source->data()[i] = std::uint8_t(i * 7 + i / 7681);
        std::memset(copy->data(), 0, copy->dataSize());
        ASSERT_TRUE(copy->copyFrom(*source));
        EXPECT_EQ(std::memcmp(copy->data(), source->data(), source->dataSize()), 0);
    }
}

TEST(PixelBuffer, APartCopyTakesOnlyThePartAndRefusesWhatDoesNotFit)
{
    auto source = PixelBuffer::create({PixelFormat::BGRA, 8, 6});
    source->fill(0xff102030);
    source->setPresentationTime(MediaTime{5, 30, MediaTime::Valid, 0});
    // Covers columns 2 to 4 and rows 1 to 4, leaving a border on all four sides that must stay
    // black.
    const QRect part(2, 1, 3, 4);
    auto copy = PixelBuffer::create({PixelFormat::BGRA, 8, 6}, PixelBuffer::Storage::SharedMemory);
    copy->fill(0xff000000);
    ASSERT_TRUE(copy->copyPartFrom(*source, part));
    const QImage image = copy->toImage();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(image.pixel(x, y), part.contains(x, y) ? 0xff102030u : 0xff000000u) << x << "," << y;
    // Only part of the picture is from the source, so its time is not taken over.
    EXPECT_FALSE(copy->presentationTime().isValid());

    // Refused: the frame keeps every pixel.
    struct Case {
        const char* what;
        PixelGeometry from;
        PixelGeometry into;
        QRect part;
    } refused[] = {
        {"another size", {PixelFormat::BGRA, 8, 6}, {PixelFormat::BGRA, 6, 6}, QRect(0, 0, 2, 2)},
        {"not BGRA", {PixelFormat::NV12, 8, 6}, {PixelFormat::NV12, 8, 6}, QRect(0, 0, 2, 2)},
        {"past the edge", {PixelFormat::BGRA, 8, 6}, {PixelFormat::BGRA, 8, 6}, QRect(6, 4, 3, 2)},
        {"empty", {PixelFormat::BGRA, 8, 6}, {PixelFormat::BGRA, 8, 6}, QRect(2, 2, 0, 3)},
    };
    // In the case past the edge, columns 6 to 8 leave a frame 8 wide while rows 4 and 5 still fit,
    // so the width alone must cause the refusal.
    for (const auto& c : refused) {
        auto from = PixelBuffer::create(c.from);
        auto into = PixelBuffer::create(c.into);
        // Source and destination differ in every byte, so even one byte copied before the refusal
        // shows.
        std::memset(from->data(), 0x55, from->dataSize());
        std::memset(into->data(), 0, into->dataSize());
        EXPECT_FALSE(into->copyPartFrom(*from, c.part)) << c.what;
        const std::vector<std::uint8_t> zeros(into->dataSize(), 0);
        EXPECT_EQ(std::memcmp(into->data(), zeros.data(), zeros.size()), 0) << c.what;
    }
}

TEST(PixelBuffer, SharedMemoryIsVisibleThroughItsDescriptorAndCannotBeResized)
{
    auto buffer = PixelBuffer::create({PixelFormat::BGRA, 16, 16}, PixelBuffer::Storage::SharedMemory);
    ASSERT_TRUE(buffer);
    ASSERT_GE(buffer->sharedMemoryFd(), 0);
    buffer->fill(0x80aabbcc);
    // A second mapping through the descriptor, the way another process would see the frame.
    void* other = mmap(nullptr, buffer->dataSize(), PROT_READ, MAP_SHARED, buffer->sharedMemoryFd(), 0);
    ASSERT_NE(other, MAP_FAILED);
    // The lowest byte of 0x80aabbcc, blue, comes first in memory.
    EXPECT_EQ(static_cast<const std::uint8_t*>(other)[0], 0xcc);
    munmap(other, buffer->dataSize());
    // Shrinking must fail: anyone who still has the memory mapped would fault when reading past
    // the new end.
    EXPECT_NE(ftruncate(buffer->sharedMemoryFd(), 4), 0);
}

TEST(PixelBuffer, ImageRoundTrip)
{
    // Three pixels make 12-byte rows in the image but 16-byte rows in the buffer, so the copy has
    // to go row by row in both directions.
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 255));
    // One different pixel in the last corner reveals mixed-up rows or columns.
    image.setPixel(2, 1, qRgba(200, 100, 50, 255));
    auto buffer = PixelBuffer::fromImage(image);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->planeData(0)[0], 30);   // blue first
    EXPECT_EQ(buffer->toImage(), image);
}

TEST(PixelBufferPool, ReusesReturnedFramesAndKeepsItsLimit)
{
    // Two frames are made up front and three may exist at once, so the third acquire() has to
    // create one.
    PixelBufferPool pool({PixelFormat::BGRA, 8, 8}, 2, 3);
    EXPECT_EQ(pool.freeCount(), 2);
    auto a = pool.acquire();
    auto b = pool.acquire();
    auto c = pool.acquire();
    ASSERT_TRUE(a && b && c);
    // At the limit acquire() returns null at once and does not wait for a frame.
    EXPECT_FALSE(pool.acquire());
    // Kept only to compare addresses; it does not hold the frame, so the reset below can return
    // it.
    const PixelBuffer* first = a.get();
    a.reset();
    auto again = pool.acquire();
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(pool.liveCount(), 3);
}

TEST(PixelBufferPool, FramesOutliveThePool)
{
    // Declared outside the block so that it outlives the pool.
    PixelBufferRef kept;
    {
        PixelBufferPool pool({PixelFormat::BGRA, 8, 8}, 1, 2);
        kept = pool.acquire();
        kept->fill(0xff00ff00);
    }
    EXPECT_EQ(kept->toImage().pixel(0, 0), 0xff00ff00u);
    kept.reset();   // freed, not returned to a dead pool (ASan checks this)
}

TEST(PixelBufferPool, ManyThreadsNeverExceedTheLimit)
{
    // Nothing is made up front, so the threads race to create frames as well as to reuse them.
    // With eight threads and four frames, acquire() may return null.
    PixelBufferPool pool({PixelFormat::BGRA, 4, 4}, 0, 4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // The reference ends with each turn of the loop, which gives the frame back.
                auto frame = pool.acquire();
                if (frame)
                    frame->fill(0);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(pool.liveCount(), 4);
    // With the threads joined nobody holds a frame, so the frames still alive must all be free; a
    // lost return would make the counts differ.
    EXPECT_EQ(pool.freeCount(), pool.liveCount());
}
