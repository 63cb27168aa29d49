/*
 * Drives a TexturedNodeStore with frames, opacities and filters and reads the outcome back from
 * its scene node. The fixture creates, uses and destroys the store through onRenderQueue, because
 * an update made elsewhere ends the process, which a death test confirms. Updates are judged by
 * what they leave alone as much as by what they change: an unchanged size keeps the scale, and a
 * repeated frame keeps the opacity and the transform. Raw layer names and the aspect arithmetic
 * are checked without a store.
 */
#include "app/render/TexturedNodeStore.h"

#include "SceneTestSupport.h"
#include "app/render/LookupTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantle;
using vantle::test::onRenderQueue;

namespace {

PixelBufferRef frameOf(int width, int height)
{
    return PixelBuffer::create({PixelFormat::BGRA, width, height});
}

// Parent and reference are shared pointers declared ahead of the store, so they are there when it
// is built and are released after it.
struct StoreFixture : ::testing::Test {
    std::shared_ptr<SceneNode> parent = SceneNode::make(QStringLiteral("parent"));
    std::shared_ptr<SceneNode> reference = SceneNode::make(QStringLiteral("template"));
    std::unique_ptr<TexturedNodeStore> store;

    void SetUp() override
    {
        // The position is set before the store is built, since the store takes x and y from it.
        // The depth of 0.5 is unlike the layer's own, which shows that z is not copied.
        reference->position = {0.1f, 0.2f, 0.5f};
        onRenderQueue([&] { store = std::make_unique<TexturedNodeStore>(SceneLayerStore::camera, *reference, *parent); });
    }
    void TearDown() override
    {
        // The store is let go through the render queue too, instead of by the fixture's destructor
        // on the test's thread.
        onRenderQueue([&] { store.reset(); });
    }
};

// No table is attached, so two filters made here differ in their tag alone.
SceneFilter lookupTable(const char* tag)
{
    SceneFilter filter;
    filter.kind = SceneFilter::Kind::LookupTable;
    filter.tag = QString::fromLatin1(tag);
    return filter;
}

} // namespace

TEST(SceneLayerStore, RawValuesRoundTripAndUnknownOnesGiveNothing)
{
    for (SceneLayerStore layer : allSceneLayerStores)
        EXPECT_EQ(sceneLayerStoreFromRawValue(rawValue(layer)), layer);
    EXPECT_EQ(rawValue(SceneLayerStore::sharedContent), "sharedContent");
    // Matching is exact, so a capital letter is enough for no result.
    EXPECT_FALSE(sceneLayerStoreFromRawValue(QStringLiteral("Camera")));
    EXPECT_FALSE(sceneLayerStoreFromRawValue(QString()));
}

TEST(TexturedNodeStore, AspectScaleKeepsThePictureUndistorted)
{
    struct Case {
        int width, height;
        QVector3D scale;
    } cases[] = {
        {1920, 1080, {1, 1, 1}},
        {1280, 720, {1, 1, 1}},
        {1440, 1080, {1, 4.0f / 3.0f, 1}},     // 4:3 on 16:9: taller
        {2520, 1080, {21.0f / 16.0f, 1, 1}},   // 21:9: wider
    };
    // The first argument is the aspect of the plane, the second that of the picture. For 1440 x
    // 1080, 16/9 over 4/3 makes y 4/3. For 2520 x 1080, 21/9 over 16/9 makes x 21/16. The other
    // axis stays 1.
    for (const auto& c : cases) {
        const QVector3D s = TexturedNodeStore::aspectScale(16.0f / 9.0f, float(c.width) / float(c.height));
        EXPECT_NEAR(s.x(), c.scale.x(), 1e-5) << c.width << "x" << c.height;
        EXPECT_NEAR(s.y(), c.scale.y(), 1e-5) << c.width << "x" << c.height;
    }
}

TEST_F(StoreFixture, MakesItsPlaneInANamedContainerAtTheLayersDepth)
{
    onRenderQueue([&] {
        EXPECT_EQ(store->containerNode()->name, "Camera Container");
        EXPECT_EQ(store->node()->name, "Camera");
        EXPECT_EQ(store->containerNode()->parent(), parent.get());
        // x and y come from the reference node and z from the layer.
        EXPECT_EQ(store->node()->position, QVector3D(0.1f, 0.2f, -0.001f));
        EXPECT_EQ(store->originalPosition(), store->node()->position);
    });
}

TEST_F(StoreFixture, SizeChangesRescaleOnlyWhenTheSizeDiffers)
{
    onRenderQueue([&] {
        const QVector3D start = store->node()->scale;
        // 1280 x 720 is 16:9 like the plane, so the content size changes while the scale does not.
        store->update(frameOf(1280, 720), std::nullopt, std::nullopt, true);
        EXPECT_EQ(store->contentSize(), QSize(1280, 720));
        EXPECT_EQ(store->node()->scale, start);   // same aspect
        store->update(frameOf(1440, 1080), std::nullopt, std::nullopt, true);
        // The ratio of the two scales is compared, which holds whatever overall scale the node
        // has.
        EXPECT_NEAR(store->node()->scale.y() / store->node()->scale.x(), 4.0f / 3.0f, 1e-5);
        const QVector3D tall = store->node()->scale;
        // This is a new buffer of the same size, so it is the equal size that keeps the scale and
        // not a repeated frame.
        store->update(frameOf(1440, 1080), std::nullopt, std::nullopt, true);
        EXPECT_EQ(store->node()->scale, tall);
    });
}

TEST_F(StoreFixture, TheSameFrameTwiceChangesNothingNotEvenTheOpacity)
{
    onRenderQueue([&] {
        auto frame = frameOf(64, 36);
        store->update(frame, std::nullopt, 0.8f, false);
        const auto revision = store->node()->material->revision;
        // The same buffer comes with another transform and another opacity. Both are dropped, so a
        // caller cannot fade a still picture by sending its frame again.
        store->update(frame, AffineTransform::scale(2, 2), 0.3f, false);
        EXPECT_FLOAT_EQ(store->node()->opacity, 0.8f);
        EXPECT_EQ(store->node()->material->revision, revision);
        EXPECT_TRUE(store->node()->material->contentsTransform.isIdentity());
    });
}

TEST_F(StoreFixture, NoFrameHidesThePlaneAndStillTakesTheOpacity)
{
    onRenderQueue([&] {
        // A frame is shown first, so that the hidden state below is known to come from the null
        // frame.
        store->update(frameOf(64, 36), std::nullopt, std::nullopt, false);
        EXPECT_FALSE(store->node()->hidden);
        store->update(nullptr, std::nullopt, 0.5f, false);
        EXPECT_TRUE(store->node()->hidden);
        EXPECT_FLOAT_EQ(store->node()->opacity, 0.5f);
    });
}

TEST_F(StoreFixture, AFrameWithATransformShowsWithIt)
{
    onRenderQueue([&] {
        auto frame = frameOf(64, 36);
        store->update(frame, AffineTransform::translation(0.1, 0), 1.0f, false);
        // The contents can hold several types, and get_if gives null when it is not a pixel
        // buffer. The assertion then leaves the lambda before the pointer is read.
        const auto* shown = std::get_if<PixelBufferRef>(&store->node()->material->contents);
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, frame);
        EXPECT_EQ(store->node()->material->contentsTransform, AffineTransform::translation(0.1, 0));
    });
}

TEST_F(StoreFixture, LookupTablesGoOnOnceAndComeOffLeavingOtherFilters)
{
    // Capturing begins before any filter is applied, so that the message checked at the end is
    // caught.
    test::LogCapture log;
    onRenderQueue([&] {
        SceneFilter glow;
        glow.kind = SceneFilter::Kind::Bloom;
        glow.tag = QStringLiteral("glow");
        // The bloom filter goes in first and has to keep index 0 throughout; the lookup table
        // follows at index 1.
        store->node()->material->filters.push_back(glow);

        store->lut = lookupTable("camera-a");
        store->applyLUT();
        store->applyLUT();
        // This is a reference to the live list, so the checks further down see each later
        // applyLUT.
        auto& filters = store->node()->material->filters;
        EXPECT_EQ(filters.size(), 2u);

        // Another table replaces the first instead of being ignored.
        store->lut = lookupTable("camera-b");
        store->applyLUT();
        ASSERT_EQ(filters.size(), 2u);
        EXPECT_EQ(filters[1].tag, "camera-b");

        // A new table under the same tag (every camera table has one) replaces it too.
        SceneFilter newer = lookupTable("camera-b");
        newer.lookupTable =
            std::make_shared<const LookupTable>(LookupTable::fromCube(QStringLiteral("LUT_3D_SIZE 1\n0.5 0.5 0.5\n")));
        // Equal tags make the table pointer the one thing that tells the two filters apart. If the
        // pointers were equal too, the check after applyLUT would prove nothing.
        ASSERT_NE(newer.lookupTable, filters[1].lookupTable);
        store->lut = newer;
        store->applyLUT();
        ASSERT_EQ(filters.size(), 2u);
        EXPECT_EQ(filters[1].lookupTable, newer.lookupTable);

        // Clearing the optional changes nothing on the material until applyLUT runs.
        store->lut.reset();
        store->applyLUT();
        ASSERT_EQ(filters.size(), 1u);
        EXPECT_EQ(filters[0].tag, "glow");
    });
    EXPECT_TRUE(log.contains(QStringLiteral("already have filter LookupTable")));
}

TEST(TexturedNodeStoreDeathTest, UpdatingOffTheRenderQueueStopsTheProcess)
{
    // In this style GoogleTest starts the test program again for the child process instead of
    // going on from a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto parent = SceneNode::make();
    auto reference = SceneNode::make();
    // The store is built on the test's own thread, outside EXPECT_DEATH, so the update is the only
    // call expected to stop the process.
    TexturedNodeStore store(SceneLayerStore::pencil, *reference, *parent);
    EXPECT_DEATH(store.update(PixelBuffer::create({PixelFormat::BGRA, 8, 8}), std::nullopt, std::nullopt, true), "");
}
