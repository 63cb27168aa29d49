/*
 * Keys one green-screen picture twice, on the GPU with the keyed plane's program and in memory
 * with ChromaKeyComposite, and compares the results byte by byte. Both ways get the same picture,
 * matte, parameters and optional table, so a difference points at the compositing and not at the
 * matte. keyOnGpu() draws and reads back the expected picture. The in-memory result is written
 * into a prefilled buffer, which also shows whether anything outside the requested part was
 * touched.
 */
#include "app/render/ChromaKeyComposite.h"

#include "app/render/ChromaKeyMatte.h"
#include "app/render/LookupTable.h"
#include "app/render/PlaneShader.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/gpu/Texture3D.h"
#include "platform/media/PixelBuffer.h"
#include "tests/app/render/ChromaKeyTestSupport.h"
#include "tests/platform/gpu/GpuTestContext.h"

#include <gtest/gtest.h>

#include <QMatrix4x4>

#include <algorithm>
#include <cmath>

using namespace vantle;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 54;

// A table that lifts red, drops blue and bends green, so its trilinear reading shows.
LookupTable warmTable(int n)
{
    // Entries are four bytes each with red changing fastest. n must be at least 2, because the
    // steps below divide by n - 1.
    QByteArray data;
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                // The limits below keep each value within a byte: full red would be 255 + 20 = 275
                // and becomes 255, zero blue would be -30 and becomes 0. Green at half way is
                // sqrt(0.5) * 255, stored as 180.
                const double rf = double(r) / (n - 1), gf = double(g) / (n - 1), bf = double(b) / (n - 1);
                // Through an unsigned byte: a value above 127 does not fit a char.
                data.append(char(quint8(std::min(255.0, rf * 255 + 20))));
                data.append(char(quint8(std::sqrt(gf) * 255)));
                data.append(char(quint8(std::max(0.0, bf * 255 - 30))));
                data.append(char(quint8(255)));
            }
    return LookupTable::fromStored(data, n);
}

// The keyed plane's own program, drawn texel for texel over a target of the picture's size.
PixelBufferRef keyOnGpu(const Texture2D& picture, const Texture2D& matte, const ChromaKeyFilter::Parameters& p,
                        const LookupTable* table)
{
    // The options pick the program variant, so they have to agree with the uniforms set further
    // down: the table's are set only when lookupTable is on.
    PlaneShader::Options options;
    options.chromaKey = true;
    options.chromaAdjusts = p.adjusts();
    options.lookupTable = table != nullptr;
    const auto program = PlaneShader::make(options);
    Texture3D cube;
    if (table) {
        EXPECT_TRUE(table->upload(cube));
    }

    GLuint array = 0, buffer = 0;
    PlaneShader::makePlaneVertices(PlaneShader::unitPlane(), array, buffer, GL_STATIC_DRAW);

    RenderTarget out(kWidth, kHeight);
    out.bind();
    // With blending on, the target's earlier contents would mix into the result. It is switched on
    // again after the draw because the context outlives this function.
    glDisable(GL_BLEND);
    program->use();
    // Clip space runs from -1 to 1, so a plane of side 1 has to be doubled to cover the target.
    QMatrix4x4 fill;
    fill.scale(2, 2, 1);
    program->setUniform("model_view_projection", fill);
    const float identity[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix3fv(program->uniformLocation("contents_transform"), 1, GL_FALSE, identity);
    // Picture, matte and table are bound to units 0, 1 and 2, and each sampler uniform must name
    // the unit of its own texture.
    picture.bind(0);
    program->setUniform("key_texture", 0);
    program->setUniform("node_opacity", 1.0f);
    matte.bind(1);
    program->setUniform("chroma_matte", 1);
    program->setUniform("opacity", p.opacity);
    program->setUniform("gamma", p.gamma);
    program->setUniform("brightness", p.brightness);
    program->setUniform("contrast", p.contrast);
    if (table) {
        cube.bind(2);
        program->setUniform("lookup_table", 2);
        program->setUniform("lookup_table_size", float(table->dimension()));
    }
    glBindVertexArray(array);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &array);
    glEnable(GL_BLEND);

    auto frame = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
    EXPECT_TRUE(PixelReadback::readNow(out, *frame));
    return frame;
}

} // namespace

// A software renderer keys a picture whose matte has its size in memory and draws the
// result with the plain program: it must be what the keyed plane's program draws.
TEST(ChromaKeyCompositeTest, TheKeyWorkedOutInMemoryIsWhatTheKeyedPlaneDraws)
{
    // The context has to be there before the first texture is uploaded.
    test::gpuContext();
    const PixelBufferRef frame = test::softGreenScreen(kWidth, kHeight);
    Texture2D picture;
    ASSERT_TRUE(picture.upload(*frame));
    const auto table = std::make_shared<const LookupTable>(warmTable(9));

    // The defaults are neutral apart from the spill, so a row spells out values only up to the
    // last one it changes. They are positional: a new field in the middle would shift the rows
    // below.
    struct Case {
        const char* what;
        float opacity = 1, spill = 0.177f, gamma = 1, brightness = 0, contrast = 1;
        bool graded = false;
    };
    const Case cases[] = {
        {"the key alone"},
        {"a wide spill, pulling much towards grey", 1, 0.6f},
        {"half opacity", 0.5f},
        {"gamma, brightness and contrast", 1, 0.177f, 1.6f, 0.04f, 1.3f},
        {"graded by a table", 1, 0.3f, 1, 0, 1, true},
        {"adjusted and graded", 0.8f, 0.3f, 0.7f, -0.02f, 0.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChromaKeyFilter::Parameters p;
        p.chromaKey = ChromaKeyFilter::chroma(QColor(0, 240, 20));
        p.pixelSize = QVector2D(1.0f / kWidth, 1.0f / kHeight);
        p.opacity = c.opacity;
        p.spill = c.spill;
        p.gamma = c.gamma;
        p.brightness = c.brightness;
        p.contrast = c.contrast;

        ChromaKeyMatte matte;
        // The matte is asked for at the picture's own size, one texel per pixel, so neither way
        // has to interpolate it. The matte object stays alive while mask is read.
        const std::vector<std::uint8_t>& mask = matte.make(frame->planeData(0), kWidth, kHeight, frame->bytesPerRow(0),
                                                           QSize(kWidth, kHeight), p);
        Texture2D matteTexture;
        // Two bytes per texel: the key's alpha, then the spill.
        ASSERT_TRUE(matteTexture.uploadMask(mask.data(), kWidth, kHeight, 2));
        const PixelBufferRef expected = keyOnGpu(picture, matteTexture, p, c.graded ? table.get() : nullptr);

        auto composed = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
        // A recognisable pattern, so that a pixel the composite leaves alone can be told from one
        // it wrote.
        composed->fill(0x12345678);
        // A part past the picture's edges is cut to it.
        ChromaKeyComposite composite;
        composite.make(frame->planeData(0), frame->bytesPerRow(0), mask.data(), p, c.graded ? table : nullptr,
                       QRect(-4, 2, kWidth + 8, kHeight - 4), *composed);

        // These counts show that the case exercised something: a picture keyed away or kept as a
        // whole could agree on both sides and prove little.
        int worst = 0, kept = 0, keyedAway = 0, greyed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Rows are stepped by bytesPerRow, which may be more than 4 * kWidth.
                const std::uint8_t* got = composed->planeData(0) + std::size_t(y) * composed->bytesPerRow(0) + 4 * x;
                // The part spans rows 2 to 51, so rows 0, 1, 52 and 53 must still hold the fill.
                // Its columns run from -4 to 99 and are cut to 0 to 95, so every column is
                // compared.
                if (y < 2 || y >= kHeight - 2) {
                    ASSERT_EQ(*reinterpret_cast<const std::uint32_t*>(got), 0x12345678u) << "outside the part";
                    continue;
                }
                const std::uint8_t* want = expected->planeData(0) + std::size_t(y) * expected->bytesPerRow(0) + 4 * x;
                for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(got[k]) - int(want[k])));
                keyedAway += got[3] == 0;
                kept += got[3] > 0;
                // The second mask byte is the spill; 255 leaves the colour as it is and less pulls
                // it towards grey. Texels keyed away are not counted, as their colour does not
                // show.
                greyed += mask[(std::size_t(y) * kWidth + x) * 2 + 1] < 255 && got[3] > 0;
            }
        // Both read the same 8-bit texels and matte; the GPU's texture filter for the
        // table and its float rounding may land a step away.
        EXPECT_LE(worst, 2);
        EXPECT_GT(kept, 0);
        EXPECT_GT(keyedAway, 0);
        EXPECT_GT(greyed, 0) << "some kept texels are pulled by the spill";
    }
}
