// One program frame at 1080p on the GPU: upload a BGRA camera frame, key it, grade it
// with a 33³ lookup table, compose it over a slide with a round picture-in-picture quad,
// and read the result back into a pooled frame. Reports the median and 99th percentile
// of the whole frame, and of the key's matte alone.
#include "app/render/ChromaKeyFilter.h"
#include "app/render/LookupTable.h"
#include "app/render/PlaneShader.h"
#include "app/render/QuadRenderer.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/ShaderProgram.h"
#include "platform/gpu/Texture3D.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <QGuiApplication>
#include <QMatrix3x3>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace vantle;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The context is created on the first call and made current on each one. Both benchmarks call this
// before they build a Frame, since the members of Frame make GL objects and need a current
// context.
GpuContext& context()
{
    static std::unique_ptr<GpuContext> made = GpuContext::create();
    made->makeCurrent();
    return *made;
}

// A green screen with a person-sized block of skin and shirt colours and some noise.
PixelBufferRef cameraFrame()
{
    auto frame = PixelBuffer::create({PixelFormat::BGRA, kWidth, kHeight});
    for (int y = 0; y < kHeight; ++y) {
        // Rows are found by the buffer's own stride, because a row may be longer than 4 * kWidth
        // bytes.
        std::uint8_t* row = frame->planeData(0) + std::size_t(y) * frame->bytesPerRow(0);
        for (int x = 0; x < kWidth; ++x) {
            const bool person = x > 700 && x < 1220 && y > 200;
            // A fixed pattern from 0 to 8 instead of random numbers, so each run keys the same
            // picture: x = 1, y = 0 gives 7, and x = 2, y = 0 gives 14 % 9 = 5.
            const int noise = (x * 7 + y * 13) % 9;
            // Bytes go in the order blue, green, red, alpha. The backdrop has green at 200 to 208
            // and the other two below 60; the person has red at 200 to 208. The largest sum is
            // 208, so no byte wraps.
            row[4 * x + 0] = std::uint8_t(person ? 90 + noise : 40 + noise);
            row[4 * x + 1] = std::uint8_t(person ? 120 + noise : 200 + noise);
            row[4 * x + 2] = std::uint8_t(person ? 200 + noise : 50 + noise);
            row[4 * x + 3] = 255;
        }
    }
    return frame;
}

QImage slideImage()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared first. Everything below the 200-row
    // title band stays transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, kWidth, 200), QColor(20, 30, 60, 220));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 64));
    painter.drawText(QRect(80, 40, 1700, 140), QStringLiteral("Quarterly results"));
    return image;
}

// Writes the table as .cube text and parses it. Red must run fastest and blue slowest, as the
// format lays down, for 33 * 33 * 33 = 35,937 rows. Red is raised by 5% and held at 1.0, so r = 30
// gives 0.984375 and r = 31 already gives 1.0; blue is lowered, so b = 32 gives 0.92.
LookupTable warmTable()
{
    constexpr int n = 33;
    QString text = QStringLiteral("LUT_3D_SIZE 33\n");
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r)
                text += QStringLiteral("%1 %2 %3\n")
                            .arg(std::min(1.0, r / 32.0 * 1.05), 0, 'f', 6)
                            .arg(g / 32.0, 0, 'f', 6)
                            .arg(b / 32.0 * 0.92, 0, 'f', 6);
    return LookupTable::fromCube(text);
}

// A plane in clip coordinates with its texture coordinates, drawn as a strip.
class Plane {
public:
    // Each vertex is x, y, z, u, v. QRectF calls the smaller y "top", but in clip space y points
    // up, so bottom() is the upper edge on screen. For QRectF(-1, -1, 2, 2) the first vertex is
    // (-1, 1) with texture coordinate (0, 0) and the last is (1, -1) with (1, 1).
    explicit Plane(QRectF clip)
    {
        const float v[] = {float(clip.left()),  float(clip.bottom()), 0, 0, 0, float(clip.right()), float(clip.bottom()),
                           0,                   1, 0,                    float(clip.left()),  float(clip.top()), 0, 0,
                           1,                   float(clip.right()), float(clip.top()),   0, 1, 1};
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STATIC_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
        glEnableVertexAttribArray(0);
        // The stride is 20 bytes and the texture coordinate begins 12 bytes in, after the three
        // position floats. The vertex array remembers the buffer and both layouts, so draw() only
        // has to bind it.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(1);
        glBindVertexArray(0);
    }
    ~Plane()
    {
        glDeleteBuffers(1, &vbo_);
        glDeleteVertexArrays(1, &vao_);
    }
    void draw() const
    {
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
};

// Sorts the caller's samples in place and needs at least one. For 300 samples the median is
// ms[150], and the p99 is index ceil(297) - 1 = 296, the fourth largest.
void report(benchmark::State& state, std::vector<double>& ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, std::size_t(std::ceil(ms.size() * 0.99)) - 1)];
    state.counters["max_ms"] = ms.back();
}

// Everything one program frame needs, kept between frames so that textures, shaders and pooled
// buffers can be used again. Members are built in the order declared, so `program` has to stay
// above `quads`, which is constructed from it.
struct Frame {
    PixelBufferRef camera = cameraFrame();
    Texture2D cameraTexture;
    Texture2D slide;
    Texture3D cube;
    LookupTable table = warmTable();
    ChromaKeyFilter key;
    ChromaKeyFilter::Parameters parameters;
    RenderTarget program{kWidth, kHeight};
    QuadRenderer quads{program};
    std::unique_ptr<ShaderProgram> keyed = PlaneShader::make({true, true, false});
    std::unique_ptr<ShaderProgram> round = PlaneShader::make({false, false, true});
    Plane fullFrame{QRectF(-1, -1, 2, 2)};
    Plane pip{QRectF(0.45, -0.95, 0.5, 0.5 * 16 / 9.0 * 9 / 16)};
    PixelBufferPool pool{{PixelFormat::BGRA, kWidth, kHeight}, 3, 4};
    PixelReadback readback;

    Frame()
    {
        slide.upload(slideImage());
        table.upload(cube);
        parameters.chromaKey = ChromaKeyFilter::chroma(QColor(50, 200, 40));
    }

    // Call this after use() on the same program: glUniformMatrix3fv writes to whichever program is
    // current. Both matrices are the identity, because the planes are already in clip coordinates.
    void setPlaneUniforms(const ShaderProgram& p) const
    {
        p.setUniform("model_view_projection", QMatrix4x4());
        glUniformMatrix3fv(p.uniformLocation("contents_transform"), 1, GL_FALSE, QMatrix3x3().constData());
        // A sampler takes the number of a texture unit, not a texture name. Both passes bind their
        // picture to unit 0 to match.
        p.setUniform("key_texture", 0);
        p.setUniform("node_opacity", 1.0f);
    }

    PixelBufferRef render()
    {
        cameraTexture.upload(*camera);
        // Works from the texture uploaded just above, and has to run before bindComposite sets up
        // the keyed draw.
        key.prepare(cameraTexture, parameters);

        quads.beginPass();
        // The slide goes down first, at full size, so that it shows wherever the keyed camera
        // drawn next is transparent.
        quads.draw(std::nullopt, &slide, QRectF(0, 0, kWidth, kHeight), QSizeF(kWidth, kHeight), 1);

        keyed->use();
        setPlaneUniforms(*keyed);
        cameraTexture.bind(0);
        // Texture units are shared out by hand: the camera has 0, the filter is given 1, and the
        // lookup table has 2. A sampler added here needs a unit of its own.
        key.bindComposite(*keyed, 1, parameters);
        cube.bind(2);
        keyed->setUniform("lookup_table", 2);
        keyed->setUniform("lookup_table_size", float(table.dimension()));
        fullFrame.draw();

        round->use();
        setPlaneUniforms(*round);
        slide.bind(0);
        pip.draw();

        // The readback is started and taken in the same call, so its cost is part of the frame.
        // The caller checks the result for null.
        readback.start(program);
        return readback.take(pool, true);
    }
};

void BM_ComposedProgramFrame(benchmark::State& state)
{
    context();
    Frame frame;
    frame.render();   // first use compiles and allocates
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PixelBufferRef out = frame.render();
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out);
        if (!out) state.SkipWithError("no frame read back");
        const double elapsed = std::chrono::duration<double>(end - start).count();
        // Manual time is given in seconds, while the samples for report() are in milliseconds.
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000);
    }
    report(state, ms);
}
BENCHMARK(BM_ComposedProgramFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Times the matte alone: the upload happens once, outside the loop. There is no warm-up call, so
// any set-up cost of the first prepare() is among the samples.
void BM_ChromaKeyMatte(benchmark::State& state)
{
    context();
    Frame frame;
    frame.cameraTexture.upload(*frame.camera);
    std::vector<double> ms;
    for (auto _ : state) {
        // As if a new camera frame had come: the filter keeps its matte for a picture that
        // did not change.
        frame.cameraTexture.markContentsChanged();
        const auto start = std::chrono::steady_clock::now();
        frame.key.prepare(frame.cameraTexture, frame.parameters);
        // GL calls can return before the GPU has done the work. Without this wait the clock would
        // measure little more than handing over the commands.
        glFinish();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        ms.push_back(elapsed * 1000);
    }
    report(state, ms);
}
BENCHMARK(BM_ChromaKeyMatte)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QGuiApplication, which picks its platform plugin while it is constructed.
    // A value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The first call to context() is here, after the application object exists, so creating the
    // context falls outside the benchmarks.
    benchmark::AddCustomContext("renderer", context().renderer().toStdString());
    benchmark::AddCustomContext("bgra", std::string(context().canUploadBGRA() ? "upload " : "") +
                                            (context().canReadBGRA() ? "read" : ""));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
