#include "app/render/SceneGraphRenderer.h"

#include "app/render/BloomFilter.h"
#include "app/render/ChromaKeyFilter.h"
#include "app/render/ClockFace.h"
#include "app/render/HalfSizeFrame.h"
#include "app/render/LookupTable.h"
#include "app/render/PlaneShader.h"
#include "app/render/SceneNode.h"
#include "platform/core/ParallelWork.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/ShaderProgram.h"
#include "platform/gpu/Texture3D.h"
#include "platform/media/PixelBuffer.h"

#include <QFontMetricsF>
#include <QGenericMatrix>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantle {

namespace {

// The unit plane (see PlaneShader).
const float (&kUnitPlane)[20] = PlaneShader::unitPlane();

// Texture coordinates (u, v, 1) times this give the sampled coordinates: [a c tx; b d ty]
// (given row by row; QMatrix3x3 keeps it column-major, as GL takes it).
QMatrix3x3 contentsMatrix(const AffineTransform& t)
{
    const float values[] = {float(t.a), float(t.c), float(t.tx), float(t.b), float(t.d), float(t.ty), 0, 0, 1};
    return QMatrix3x3(values);
}

QImage textImage(const TextShape& text)
{
    const QFontMetricsF metrics(text.font);
    const QSize size(std::max(1, int(std::ceil(metrics.horizontalAdvance(text.text)))),
                     std::max(1, int(std::ceil(metrics.height()))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(text.font);
    painter.setPen(text.color);
    painter.drawText(QPointF(0, metrics.ascent()), text.text);
    return image;
}

// Where a plane lands on the target, in pixels with row 0 at the top (the vertex stage
// negates y): the corners of texture coordinate (0, 0) and (1, 1), and whether the plane
// is an upright rectangle there (seen straight on, not turned).
struct Footprint {
    QPointF topLeft;
    QPointF bottomRight;
    bool upright = false;
    QSizeF size() const { return QSizeF(std::abs(bottomRight.x() - topLeft.x()), std::abs(bottomRight.y() - topLeft.y())); }
};

// Where the point (x, y) of the unit plane lands on the target, in pixels; false when it
// lies behind the eye.
bool toPixels(const QMatrix4x4& modelViewProjection, float x, float y, QSize target, QPointF& pixels)
{
    const QVector4D clip = modelViewProjection * QVector4D(x, y, 0, 1);
    if (!(clip.w() > 0)) return false;
    pixels = QPointF((clip.x() / clip.w() + 1) * 0.5 * target.width(), (1 - clip.y() / clip.w()) * 0.5 * target.height());
    return std::isfinite(pixels.x()) && std::isfinite(pixels.y());
}

Footprint footprint(const QMatrix4x4& modelViewProjection, QSize target)
{
    // Strip order of kUnitPlane: top left, top right, bottom left, bottom right.
    QPointF corner[4];
    for (int i = 0; i < 4; ++i)
        if (!toPixels(modelViewProjection, kUnitPlane[i * 5], kUnitPlane[i * 5 + 1], target, corner[i])) return {};
    constexpr double slack = 1.0 / 64;
    Footprint f;
    f.topLeft = corner[0];
    f.bottomRight = corner[3];
    f.upright = std::abs(corner[0].y() - corner[1].y()) < slack && std::abs(corner[2].y() - corner[3].y()) < slack &&
                std::abs(corner[0].x() - corner[2].x()) < slack && std::abs(corner[1].x() - corner[3].x()) < slack;
    return f;
}

// The pixels that drawing `part` of the unit plane (in texture coordinates) may change:
// the box round its corners and a pixel more on each side, within the target; all of the
// target when a corner lies behind the eye.
QRect touchedPixels(const QMatrix4x4& modelViewProjection, const QRectF& part, QSize target)
{
    const QRect all(QPoint(0, 0), target);
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const QPointF& corner : {part.topLeft(), part.topRight(), part.bottomLeft(), part.bottomRight()}) {
        QPointF pixels;
        if (!toPixels(modelViewProjection, float(corner.x() - 0.5), float(0.5 - corner.y()), target, pixels)) return all;
        left = std::min(left, pixels.x());
        right = std::max(right, pixels.x());
        top = std::min(top, pixels.y());
        bottom = std::max(bottom, pixels.y());
    }
    const double reach = 1.0 + std::max(target.width(), target.height());
    left = std::clamp(left, -reach, reach);
    top = std::clamp(top, -reach, reach);
    right = std::clamp(right, -reach, reach);
    bottom = std::clamp(bottom, -reach, reach);
    return QRect(QPoint(int(std::floor(left)) - 1, int(std::floor(top)) - 1),
                 QPoint(int(std::ceil(right)) + 1, int(std::ceil(bottom)) + 1))
        .intersected(all);
}

// Every pixel centre of the target inside the footprint.
bool coversAll(const Footprint& f, QSize target)
{
    return f.upright && f.topLeft.x() < 0.25 && f.topLeft.y() < 0.25 && f.bottomRight.x() > target.width() - 0.25 &&
           f.bottomRight.y() > target.height() - 0.25;
}

bool isWhole(double value)
{
    return std::abs(value - std::round(value)) < 1.0 / 64;
}

// One texel of a picture of `picture` texels on one pixel, on whole pixels.
bool isTexelExact(const Footprint& f, QSize picture)
{
    return f.upright && isWhole(f.topLeft.x()) && isWhole(f.topLeft.y()) &&
           std::abs(f.bottomRight.x() - f.topLeft.x() - picture.width()) < 1.0 / 64 &&
           std::abs(f.bottomRight.y() - f.topLeft.y() - picture.height()) < 1.0 / 64;
}

// The parts of BGRA (or ARGB32) pixels that hold every texel with some alpha: a band of
// rows each, the smallest rectangle round that band's texels; none when all are
// transparent. Premultiplied texels of alpha 0 add nothing "over" what lies beneath, so a
// plane need only be drawn where these parts show: a slide's title and its text below are
// two bands, not the whole frame between them. Bands stand at least `bandGap` rows apart
// (closer rows join the band), so that the parts drawn with the linear filter's reach
// never overlap; a picture of more bands than `mostBands` is one part. An opaque picture
// is told after a pixel or two per row.
std::vector<QRect> visibleParts(const std::uint8_t* pixels, int width, int height, qsizetype bytesPerRow)
{
    constexpr int bandGap = 16;
    constexpr std::size_t mostBands = 16;
    auto alpha = [&](int x, int y) { return pixels[y * bytesPerRow + 4 * x + 3]; };
    auto rowHasAlpha = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (alpha(x, y)) return true;
        return false;
    };
    std::vector<QRect> parts;
    int y = 0;
    while (true) {
        while (y < height && !rowHasAlpha(y)) ++y;
        if (y == height) break;
        const int top = y;
        int bottom = y;
        for (int empty = 0; ++y < height && empty < bandGap;) {
            if (rowHasAlpha(y)) {
                bottom = y;
                empty = 0;
            } else {
                ++empty;
            }
        }
        // Each row is searched only beyond what the rows before already showed.
        int left = width, right = -1;
        for (int row = top; row <= bottom; ++row) {
            for (int x = 0; x < left; ++x)
                if (alpha(x, row)) {
                    left = x;
                    break;
                }
            for (int x = width - 1; x > right; --x)
                if (alpha(x, row)) {
                    right = x;
                    break;
                }
        }
        parts.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    if (parts.size() > mostBands) {
        QRect all;
        for (const QRect& part : parts) all |= part;
        parts = {all};
    }
    return parts;
}

// The lookup table a material's filters grade it by, if any (the last one given).
std::shared_ptr<const LookupTable> lookupTableOf(const SceneMaterial& material)
{
    std::shared_ptr<const LookupTable> table;
    for (const SceneFilter& filter : material.filters)
        if (filter.kind == SceneFilter::Kind::LookupTable && filter.lookupTable) table = filter.lookupTable;
    return table;
}

// The glow a node's material gives it and its subtree, if any: its first bloom that
// changes the picture.
const SceneFilter* glowOf(const SceneNode& node)
{
    if (!node.material) return nullptr;
    for (const SceneFilter& filter : node.material->filters)
        if (filter.kind == SceneFilter::Kind::Bloom && filter.intensity > 0 && filter.radius > 0) return &filter;
    return nullptr;
}

// The outermost of `node` and its parents that glows: the node whose glow takes in `node`.
const SceneNode* glowingAncestor(const SceneNode& node)
{
    const SceneNode* glowing = nullptr;
    for (const SceneNode* n = &node; n; n = n->parent())
        if (glowOf(*n)) glowing = n;
    return glowing;
}

// Premultiplied BGRA texels "over" the pixels of `under`, `bytes` bytes of each, rounded
// as a software renderer's 8-bit target blends them: under * (255 - alpha) / 255 as
// (p + p / 256 + 128) / 256, plus the texel. Four texels at a time, and none of the work
// where all four are transparent.
void overRow(const std::uint8_t* __restrict texels, std::uint8_t* __restrict under, int bytes)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(char(0xff));
    const __m128i half = _mm_set1_epi16(128);
    auto scaled = [&](__m128i pixels, __m128i inverse) {
        const __m128i p = _mm_mullo_epi16(pixels, inverse);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), half), 8);
    };
    for (; i + 16 <= bytes; i += 16) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(source, zero)) == 0xffff) continue;
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        __m128i alpha = _mm_srli_epi32(source, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i inverse = _mm_xor_si128(alpha, ones);
        const __m128i kept = _mm_packus_epi16(scaled(_mm_unpacklo_epi8(destination, zero), _mm_unpacklo_epi8(inverse, zero)),
                                              scaled(_mm_unpackhi_epi8(destination, zero), _mm_unpackhi_epi8(inverse, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(under + i), _mm_adds_epu8(source, kept));
    }
#endif
    for (; i < bytes; i += 4) {
        const unsigned inverse = 255u - texels[i + 3];
        for (int k = 0; k < 4; ++k) {
            const unsigned kept = unsigned(under[i + k]) * inverse;
            under[i + k] = std::uint8_t(std::min(255u, texels[i + k] + ((kept + (kept >> 8) + 128) >> 8)));
        }
    }
}

// Where one column (or row) of pixels samples a picture drawn stretched: the two texels a
// linear filter reads (clamped to the edge) and the second's weight in 256ths.
struct LinearTap {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// Into `taps`, the taps of `count` pixels from pixel `start` on, for a plane whose edges
// lie at `from` and `to` (in pixels) over `texels` texels: each pixel's centre mapped onto
// the picture.
void linearTaps(int start, int count, double from, double to, int texels, std::vector<LinearTap>& taps)
{
    taps.resize(std::size_t(std::max(count, 0)));
    const double scale = double(texels) / (to - from);
    for (int i = 0; i < count; ++i) {
        const double u = (start + i + 0.5 - from) * scale - 0.5;
        const double base = std::floor(u);
        const int index = int(base);
        taps[i] = {std::clamp(index, 0, texels - 1), std::clamp(index + 1, 0, texels - 1),
                   int(std::lround((u - base) * 256))};
    }
}

// One row of a premultiplied BGRA picture sampled by a linear filter into `out`: between
// the rows `top` and `bottom`, `below` 256ths of the way down, at each column's taps. The
// weights are shared by the four channels, so a texel's colour never exceeds its alpha.
void linearRow(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, int below,
               const LinearTap* __restrict columns, int count, std::uint8_t* __restrict out)
{
    const unsigned down = unsigned(below), up = 256u - down;
    for (int x = 0; x < count; ++x) {
        const unsigned right = unsigned(columns[x].weight), left = 256u - right;
        const std::uint8_t* a = top + 4 * columns[x].first;
        const std::uint8_t* b = top + 4 * columns[x].second;
        const std::uint8_t* c = bottom + 4 * columns[x].first;
        const std::uint8_t* d = bottom + 4 * columns[x].second;
        for (int k = 0; k < 4; ++k) {
            const unsigned upper = a[k] * left + b[k] * right;
            const unsigned lower = c[k] * left + d[k] * right;
            out[4 * x + k] = std::uint8_t((upper * up + lower * down + 32768u) >> 16);
        }
    }
}

QImage colourImage(const QColor& colour)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

} // namespace

struct SceneGraphRenderer::Impl {
    // What a material's contents became on the GPU, kept while its material lives and
    // refreshed when its revision changes.
    struct MaterialTexture {
        std::weak_ptr<SceneMaterial> owner;
        std::uint64_t revision = 0;
        std::unique_ptr<Texture2D> texture;
        std::shared_ptr<Texture2D> shared;
        std::unique_ptr<ChromaKeyFilter> key;
        // Where the picture has any alpha, in texels (see visibleParts); unknown means all
        // of it.
        std::optional<std::vector<QRect>> visible;
        // The texture holds the frame at half its size (see HalfSizeFrame), as kept here.
        bool halved = false;
        std::unique_ptr<HalfSizeFrame> halfSize;
        // A frame whose texture has storage of its size goes up only once the GPU reads
        // the texture: a plane blended into the frame in memory never needs it there. The
        // texture's revision has moved already.
        bool pending = false;
        // The halved frame is worked out when first asked for (the key's matte may work it
        // out along with its own pass).
        bool halfPending = false;
        bool seen = false;

        const Texture2D* picture() const { return shared ? shared.get() : texture.get(); }

        // The material's frame these were made of; null once it has other contents.
        const PixelBuffer* frame() const
        {
            const std::shared_ptr<SceneMaterial> material = owner.lock();
            const auto* contents = material ? std::get_if<PixelBufferRef>(&material->contents) : nullptr;
            return contents && material->revision == revision ? contents->get() : nullptr;
        }

        // The halved frame's texels, rows packed (only while `halved`).
        const std::uint8_t* halvedTexels()
        {
            if (std::exchange(halfPending, false))
                if (const PixelBuffer* made = frame())
                    halfSize->make(made->planeData(0), made->width(), made->height(), made->bytesPerRow(0));
            return halfSize->pixels();
        }

        // Puts the material's frame, still in memory, into the texture; false when it
        // could not go up.
        bool uploadPending()
        {
            if (!std::exchange(pending, false)) return true;
            const PixelBuffer* made = frame();
            if (!made) return false;
            return halved ? texture->uploadBGRA(halvedTexels(), made->width() / 2, made->height() / 2,
                                                made->width() / 2 * 4, true)
                          : texture->uploadBGRA(made->planeData(0), made->width(), made->height(),
                                                made->bytesPerRow(0), true);
        }
    };
    struct TextTexture {
        std::weak_ptr<SceneGeometry> owner;
        QString text;
        QFont font;
        QColor color;
        std::unique_ptr<Texture2D> texture;
        bool seen = false;
    };
    struct CubeTexture {
        std::weak_ptr<const LookupTable> owner;
        std::unique_ptr<Texture3D> texture;
        bool seen = false;
    };

    // Where the planes of a glowing subtree are drawn first: a picture of its own that
    // stands for the part of the target from `origin`.
    struct Offscreen {
        RenderTarget& picture;
        QPoint origin;
    };

    std::map<PlaneShader::Options, std::unique_ptr<ShaderProgram>> programs;
    std::unordered_map<const SceneMaterial*, MaterialTexture> materials;
    std::unordered_map<const SceneGeometry*, TextTexture> texts;
    std::unordered_map<const LookupTable*, CubeTexture> cubes;
    Texture2D missingContents;
    // The plane that shows a scene's background, given the background's material per draw.
    std::shared_ptr<SceneNode> backdrop = SceneNode::make(QStringLiteral("background"));
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    // The part of a plane that holds its picture's visible texels, rewritten per draw.
    GLuint cropVertexArray = 0;
    GLuint cropVertexBuffer = 0;
    // Texel-exact sampling for planes that put one texel on one pixel: the same picture
    // as linear sampling at texel centres, at a fraction of a software renderer's cost.
    GLuint exactSampler = 0;
    // Made with the first glow.
    std::unique_ptr<BloomFilter> bloom;

    // Per render: the target is cleared lazily, so a first plane that covers all of it
    // writes every pixel itself; until something is drawn blending has nothing to blend
    // with (over transparent black, "over" is the source itself).
    bool targetCleared = false;
    bool drewAny = false;
    // Per render into a frame: a first plane that is a frame in memory, shown texel for
    // texel over all of the target, is not drawn. Its pixels go into the frame as they are,
    // and onto the target only where later planes are drawn over them (`baseOnTarget`);
    // only that part of the target is read back.
    bool mayTakeBase = false;
    PixelBufferRef base;
    QRegion baseOnTarget;
    // The frame drawn into. Planes drawn one texel per pixel by the plain program over
    // the base, where nothing drawn on the target lies under them, are blended into it in
    // memory: the frame then holds the base (`baseInFrame`), and the target takes its
    // pixels from the frame.
    PixelBuffer* frame = nullptr;
    bool baseInFrame = false;
    // Where a stretched plane blended in memory samples its picture, kept from frame to
    // frame so that the render queue does not allocate them each time.
    std::vector<LinearTap> linearColumns;
    std::vector<LinearTap> linearRows;

    Impl()
    {
        missingContents.upload(colourImage(ChromaKeyFilter::missingContentsColor()));
        backdrop->geometry = std::make_shared<SceneGeometry>();
        backdrop->geometry->shape = PlaneShape{1, 1};
        PlaneShader::makePlaneVertices(kUnitPlane, vertexArray, vertexBuffer, GL_STATIC_DRAW);
        PlaneShader::makePlaneVertices(kUnitPlane, cropVertexArray, cropVertexBuffer, GL_DYNAMIC_DRAW);
        glGenSamplers(1, &exactSampler);
        glSamplerParameteri(exactSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(exactSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(exactSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(exactSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    ~Impl()
    {
        glDeleteSamplers(1, &exactSampler);
        glDeleteBuffers(1, &cropVertexBuffer);
        glDeleteVertexArrays(1, &cropVertexArray);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteVertexArrays(1, &vertexArray);
    }

    const ShaderProgram& program(const PlaneShader::Options& options)
    {
        auto& slot = programs[options];
        if (!slot) slot = PlaneShader::make(options);
        return *slot;
    }

    // The material's picture on the GPU. A frame shown at about half its size or smaller
    // (`shown`, in pixels; empty when not known) goes up halved.
    MaterialTexture* materialTexture(const std::shared_ptr<SceneMaterial>& material, QSizeF shown)
    {
        MaterialTexture& entry = materials[material.get()];
        entry.seen = true;
        const auto* frameContents = std::get_if<PixelBufferRef>(&material->contents);
        const PixelBuffer* frame = frameContents ? frameContents->get() : nullptr;
        // Half size stretched by up to 2 % (a plane a little nearer than the frame's plane)
        // shows no difference.
        const bool halve = frame && frame->format() == PixelFormat::BGRA &&
                           HalfSizeFrame::canHalve(frame->width(), frame->height()) && !shown.isEmpty() &&
                           shown.width() <= frame->width() / 2 * 1.02 && shown.height() <= frame->height() / 2 * 1.02;
        // A material made at the address of one that is gone starts afresh.
        const bool fresh = entry.owner.lock() != material;
        if (!fresh && entry.revision == material->revision && entry.picture() && entry.halved == halve) return &entry;
        entry.owner = material;
        entry.revision = material->revision;
        entry.halved = false;
        entry.pending = entry.halfPending = false;
        entry.shared.reset();
        if (!entry.texture) entry.texture = std::make_unique<Texture2D>();
        bool uploaded = false;
        entry.visible.reset();
        if (const auto* image = std::get_if<QImage>(&material->contents)) {
            uploaded = entry.texture->upload(*image);
            if (uploaded && (image->format() == QImage::Format_ARGB32_Premultiplied || image->format() == QImage::Format_ARGB32))
                entry.visible = visibleParts(image->constBits(), image->width(), image->height(), image->bytesPerLine());
        } else if (const auto* colour = std::get_if<QColor>(&material->contents)) {
            uploaded = entry.texture->upload(colourImage(*colour));
        } else if (frameContents) {
            const bool bgra = frame && frame->format() == PixelFormat::BGRA && frame->geometry().isValid();
            const QSize size = halve  ? QSize(frame->width() / 2, frame->height() / 2)
                               : bgra ? QSize(frame->width(), frame->height())
                                      : QSize();
            const bool later = bgra && entry.texture->holdsUploadsOf(size.width(), size.height());
            if (halve) {
                if (!entry.halfSize) entry.halfSize = std::make_unique<HalfSizeFrame>();
                if (later)
                    entry.halfSize->reserve(frame->width(), frame->height());
                else
                    entry.halfSize->make(frame->planeData(0), frame->width(), frame->height(), frame->bytesPerRow(0));
                entry.halfPending = later;
            }
            if (later) {
                entry.texture->markContentsChanged();
                entry.pending = true;
                uploaded = true;
            } else if (halve) {
                uploaded = entry.texture->uploadBGRA(entry.halfSize->pixels(), size.width(), size.height(),
                                                     size.width() * 4);
            } else {
                uploaded = frame && entry.texture->upload(*frame);
            }
            entry.halved = halve && uploaded;
            if (uploaded) {
                std::vector<QRect> parts = visibleParts(frame->planeData(0), frame->width(), frame->height(), frame->bytesPerRow(0));
                if (halve)
                    for (QRect& part : parts) part = HalfSizeFrame::halved(part);
                entry.visible = std::move(parts);
            }
        } else if (const auto* texture = std::get_if<std::shared_ptr<Texture2D>>(&material->contents)) {
            entry.shared = *texture;
            uploaded = bool(*texture);
        }
        if (!uploaded) {
            entry.shared.reset();
            entry.texture.reset();
            return nullptr;
        }
        return &entry;
    }

    const Texture2D* textTexture(const std::shared_ptr<SceneGeometry>& geometry, const TextShape& text)
    {
        TextTexture& entry = texts[geometry.get()];
        entry.seen = true;
        if (entry.owner.lock() == geometry && entry.texture && entry.text == text.text && entry.font == text.font &&
            entry.color == text.color)
            return entry.texture.get();
        entry.owner = geometry;
        entry.text = text.text;
        entry.font = text.font;
        entry.color = text.color;
        entry.texture = std::make_unique<Texture2D>();
        if (!entry.texture->upload(textImage(text))) entry.texture.reset();
        return entry.texture.get();
    }

    const Texture3D* cubeTexture(const std::shared_ptr<const LookupTable>& table)
    {
        CubeTexture& entry = cubes[table.get()];
        entry.seen = true;
        if (entry.owner.lock() == table && entry.texture) return entry.texture.get();
        entry.owner = table;
        entry.texture = std::make_unique<Texture3D>();
        if (!table->upload(*entry.texture)) entry.texture.reset();
        return entry.texture.get();
    }

    // The size of the item's plane in scene units: a text's is its line height, as wide as
    // its laid-out picture (left in `textPicture`). None for an empty text (a transparent
    // picture: drawing it changes no pixel) or one that could not be laid out.
    std::optional<QSizeF> planeSize(const std::shared_ptr<SceneGeometry>& geometry, const Texture2D*& textPicture)
    {
        textPicture = nullptr;
        if (const auto* text = std::get_if<TextShape>(&geometry->shape)) {
            if (text->text.isEmpty()) return std::nullopt;
            textPicture = textTexture(geometry, *text);
            if (!textPicture) return std::nullopt;
            return QSizeF(text->height * textPicture->width() / double(textPicture->height()), text->height);
        }
        const auto& plane = std::get<PlaneShape>(geometry->shape);
        return QSizeF(plane.width, plane.height);
    }

    static QMatrix4x4 planeToClip(const Scene::DrawItem& item, QSizeF size, const QMatrix4x4& viewProjection)
    {
        QMatrix4x4 model = item.world;
        model.scale(float(size.width()), float(size.height()), 1);
        return viewProjection * model;
    }

    template <typename Map>
    static void dropUnseen(Map& map)
    {
        for (auto it = map.begin(); it != map.end();) {
            if (!it->second.seen) {
                it = map.erase(it);
            } else {
                it->second.seen = false;
                ++it;
            }
        }
    }

    // Draws the item on `target`, or, when `into` is given, into that picture where the
    // item would land on `target`.
    void draw(const Scene::DrawItem& item, const QMatrix4x4& viewProjection, RenderTarget& target,
              const Offscreen* into = nullptr)
    {
        const SceneNode& node = *item.node;
        const std::shared_ptr<SceneGeometry>& geometry = node.geometry;
        PlaneShader::Options options;
        options.chromaKey = geometry->shaderModifiers.count(ShaderModifier::ChromaKey) > 0;
        options.circleMask = geometry->shaderModifiers.count(ShaderModifier::CircleMask) > 0;
        options.clockFace = geometry->shaderModifiers.count(ShaderModifier::ClockFace) > 0;

        MaterialTexture* material = nullptr;
        AffineTransform contentsTransform;
        std::shared_ptr<const LookupTable> table;
        const Texture2D* picture = nullptr;
        const std::optional<QSizeF> size = planeSize(geometry, picture);
        if (!size) return;
        // Where the plane lands: its transform to clip space and its footprint on the target.
        const QMatrix4x4 modelViewProjection = planeToClip(item, *size, viewProjection);
        const Footprint onTarget = footprint(modelViewProjection, target.size());
        if (picture) {
            options.chromaKey = options.clockFace = false;
        } else {
            if (!into && !drewAny && mayTakeBase && takeAsBase(item, options, onTarget, target)) return;
            if (node.material) {
                material = materialTexture(node.material, onTarget.upright ? onTarget.size() : QSizeF());
                if (material) picture = material->picture();
                contentsTransform = node.material->contentsTransform;
                table = lookupTableOf(*node.material);
            }
            // Keyed planes without contents are keyed against the missing-contents pink;
            // other planes without contents draw nothing.
            if (!picture && options.chromaKey) picture = &missingContents;
            if (!picture) return;
        }
        const Texture3D* cube = table ? cubeTexture(table) : nullptr;
        options.lookupTable = cube != nullptr;

        // Only a plane that no face culling can take away may stand in for the clear.
        const bool mayBeCulled = node.material && !node.material->doubleSided;

        ChromaKeyFilter::Parameters keyParameters;
        ChromaKeyFilter* key = nullptr;
        bool composed = false;   // the picture is the keyed one worked out in memory
        if (options.chromaKey) {
            keyParameters = ChromaKeyFilter::Parameters::fromShaderValues(geometry->shaderValues);
            options.chromaAdjusts = keyParameters.adjusts();
            if (material) {
                if (!material->key) material->key = std::make_unique<ChromaKeyFilter>();
                key = material->key.get();
            }
            if (!key) {
                if (!missingKey) missingKey = std::make_unique<ChromaKeyFilter>();
                key = missingKey.get();
            }
            // A camera frame is still in memory, where a software renderer keys it fastest.
            const PixelBuffer* inMemory = nullptr;
            if (material && picture == material->texture.get())
                if (const auto* frame = std::get_if<PixelBufferRef>(&node.material->contents)) inMemory = frame->get();
            // A matte made on the GPU reads the picture there.
            if (material && !key->makesMatteInMemory(*picture, inMemory) && !material->uploadPending()) return;
            // The matte need not be finer than the plane is shown (a picture in picture is a
            // fraction of the frame).
            std::uint8_t* halvedToo =
                material && material->halved && material->halfPending && inMemory
                    ? material->halfSize->pixels()
                    : nullptr;
            if (key->prepare(*picture, keyParameters, onTarget.upright ? onTarget.size().toSize() : QSize(), inMemory,
                             halvedToo))
                material->halfPending = false;
            // There the key's last step and the grade may be worked out in memory too; the
            // keyed picture is then drawn as it is.
            if (inMemory && contentsTransform.isIdentity()) {
                const bool halved = material->halved;
                const bool atSize = inMemory->width() == picture->width() && inMemory->height() == picture->height();
                const std::uint8_t* texels =
                    halved ? material->halvedTexels() : atSize ? inMemory->planeData(0) : nullptr;
                const Texture2D* keyed =
                    key->composeInMemory(*picture, texels, halved ? 4 * picture->width() : inMemory->bytesPerRow(0),
                                         keyParameters, cube ? table : nullptr);
                if (keyed) {
                    picture = keyed;
                    composed = true;
                    options.chromaKey = options.chromaAdjusts = options.lookupTable = false;
                    cube = nullptr;
                }
            }
        }

        // Every variant of the plane shader turns a transparent texel into a transparent
        // result, so only the part of the plane with visible texels is drawn (with two
        // texels to spare for the linear filter's reach); of a keyed picture, only the
        // part its key keeps.
        // The parts of the plane drawn, in texture coordinates; none: all of it.
        std::vector<QRectF> crop;
        if (material && (picture == material->picture() || composed) && contentsTransform.isIdentity()) {
            std::optional<std::vector<QRect>> visible = material->visible;
            if (const std::optional<QRect> kept = key ? key->keptPart() : std::nullopt) {
                if (!visible) visible = std::vector<QRect>{*kept};
                for (QRect& part : *visible) part = part.intersected(*kept);
                std::erase_if(*visible, [](const QRect& part) { return part.isEmpty(); });
            }
            if (visible) {
                if (visible->empty()) return;
                const double w = picture->width(), h = picture->height();
                for (const QRect& texels : *visible)
                    crop.emplace_back(QPointF(std::max(0, texels.left() - 2) / w, std::max(0, texels.top() - 2) / h),
                                      QPointF(std::min(w, texels.right() + 3.0) / w, std::min(h, texels.bottom() + 3.0) / h));
                if (crop.size() == 1 && crop.front() == QRectF(0, 0, 1, 1)) crop.clear();
            }
        }

        const bool coversTarget = !mayBeCulled && crop.empty() && coversAll(onTarget, target.size());
        const bool texelExact = contentsTransform.isIdentity() && isTexelExact(onTarget, picture->size());
        if (!into && base && contentsTransform.isIdentity() && onTarget.upright && options == PlaneShader::Options{} &&
            item.opacity == 1 &&
            blendInMemory(texelsOf(material, node.material.get(), picture, composed ? key : nullptr), onTarget, crop,
                          picture->size(), target.size(), texelExact))
            return;
        // From here the GPU reads the picture.
        if (composed ? !key->uploadComposed() : material && picture == material->texture.get() && !material->uploadPending())
            return;

        // The first plane, drawn one texel per pixel over the whole target by the plain
        // program with blending off, writes its picture's texels as they are: copying
        // them does the same for less.
        if (!into && !drewAny && coversTarget && texelExact && options == PlaneShader::Options{} &&
            item.opacity == 1 && target.copyFrom(*picture)) {
            drewAny = true;
            return;
        }
        if (!into && !drewAny && !coversTarget && !targetCleared) {
            target.clear(0, 0, 0, 0);
            targetCleared = true;
        }
        if (into) {
            into->picture.bind();
            glViewport(-into->origin.x(), -into->origin.y(), target.width(), target.height());
        } else {
            if (base) {
                if (crop.empty())
                    giveBaseUnder(touchedPixels(modelViewProjection, QRectF(0, 0, 1, 1), target.size()), target);
                for (const QRectF& part : crop) giveBaseUnder(touchedPixels(modelViewProjection, part, target.size()), target);
            }
            target.bind();
        }
        if (drewAny || into) {
            glEnable(GL_BLEND);
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        if (!into) drewAny = true;
        if (node.material && !node.material->doubleSided)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);

        const ShaderProgram& p = program(options);
        p.use();
        p.setUniform("model_view_projection", modelViewProjection);
        glUniformMatrix3fv(p.uniformLocation("contents_transform"), 1, GL_FALSE,
                           contentsMatrix(contentsTransform).constData());
        picture->bind(0);
        p.setUniform("key_texture", 0);
        p.setUniform("node_opacity", item.opacity);
        if (options.chromaKey) key->bindComposite(p, 1, keyParameters);
        if (cube) {
            cube->bind(2);
            p.setUniform("lookup_table", 2);
            p.setUniform("lookup_table_size", float(cube->dimension()));
        }
        if (options.clockFace)
            ClockFace::setShaderUniforms(p, geometry->shaderValues, float(size->width() / size->height()));
        glBindSampler(0, texelExact ? exactSampler : 0);
        if (crop.empty()) {
            glBindVertexArray(vertexArray);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        for (const QRectF& drawn : crop) {
            const float l = float(drawn.left()), r = float(drawn.right()), t = float(drawn.top()), b = float(drawn.bottom());
            const float part[] = {l - 0.5f, 0.5f - t, 0, l, t, r - 0.5f, 0.5f - t, 0, r, t,
                                  l - 0.5f, 0.5f - b, 0, l, b, r - 0.5f, 0.5f - b, 0, r, b};
            glBindBuffer(GL_ARRAY_BUFFER, cropVertexBuffer);
            // New storage each time: an earlier draw still queued keeps reading the old.
            glBufferData(GL_ARRAY_BUFFER, sizeof(part), part, GL_STREAM_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindVertexArray(cropVertexArray);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glBindVertexArray(0);
        glBindSampler(0, 0);
    }

    bool takeAsBase(const Scene::DrawItem& item, const PlaneShader::Options& options, const Footprint& onTarget,
                    const RenderTarget& target)
    {
        const SceneMaterial* material = item.node->material.get();
        if (!material || !material->doubleSided || options != PlaneShader::Options{} || item.opacity != 1 ||
            !material->contentsTransform.isIdentity() || lookupTableOf(*material))
            return false;
        const auto* frame = std::get_if<PixelBufferRef>(&material->contents);
        if (!frame || !*frame || (*frame)->format() != PixelFormat::BGRA || (*frame)->width() != target.width() ||
            (*frame)->height() != target.height() || !coversAll(onTarget, target.size()) ||
            !isTexelExact(onTarget, target.size()))
            return false;
        base = *frame;
        drewAny = true;
        return true;
    }

    struct Texels {
        const std::uint8_t* data = nullptr;
        std::size_t bytesPerRow = 0;
    };

    // The texels of `picture` in memory, premultiplied BGRA, where they are known: the
    // keyed picture `key` worked out, or the material's frame (at its size or halved).
    static Texels texelsOf(MaterialTexture* material, const SceneMaterial* owner, const Texture2D* picture,
                           const ChromaKeyFilter* key)
    {
        if (key) {
            const PixelBuffer* keyed = key->composedInMemory();
            return keyed ? Texels{keyed->planeData(0), std::size_t(keyed->bytesPerRow(0))} : Texels{};
        }
        if (!material || !owner || picture != material->texture.get()) return {};
        if (material->halved) return {material->halvedTexels(), 4 * std::size_t(picture->width())};
        const auto* frame = std::get_if<PixelBufferRef>(&owner->contents);
        if (!frame || !*frame || (*frame)->format() != PixelFormat::BGRA || (*frame)->width() != picture->width() ||
            (*frame)->height() != picture->height())
            return {};
        return {(*frame)->planeData(0), std::size_t((*frame)->bytesPerRow(0))};
    }

    // Blends the parts `crop` (in texture coordinates; none: all) of a picture drawn upright
    // at `onTarget` over the frame in memory, as the plain program with "over" blending
    // draws them: one texel per pixel where `texelExact`, otherwise stretched and sampled
    // as the linear filter samples it. False, with nothing done, where that cannot stand
    // for drawing: texels not in memory, a mirrored plane, or part of the plane over pixels
    // drawn on the target.
    bool blendInMemory(const Texels& texels, const Footprint& onTarget, const std::vector<QRectF>& crop,
                       QSize pictureSize, QSize targetSize, bool texelExact)
    {
        if (!texels.data || !frame || base.get() == frame || pictureSize.isEmpty()) return false;
        const QPointF from = onTarget.topLeft, to = onTarget.bottomRight;
        if (!texelExact && !(to.x() - from.x() >= 1 && to.y() - from.y() >= 1)) return false;
        const QPoint origin(int(std::lround(from.x())), int(std::lround(from.y())));
        const QRect whole(QPoint(0, 0), pictureSize);
        const QRect onFrame(QPoint(0, 0), targetSize);
        static const std::vector<QRectF> all{QRectF(0, 0, 1, 1)};
        const std::vector<QRectF>& drawn = crop.empty() ? all : crop;   // in texture coordinates
        std::vector<QRect> parts;   // on the frame, in pixels
        QRegion covered;
        for (const QRectF& part : drawn) {
            QRect pixels;
            if (texelExact) {
                pixels = QRect(QPoint(int(std::lround(part.left() * pictureSize.width())),
                                      int(std::lround(part.top() * pictureSize.height()))),
                               QPoint(int(std::lround(part.right() * pictureSize.width())) - 1,
                                      int(std::lround(part.bottom() * pictureSize.height())) - 1))
                             .intersected(whole)
                             .translated(origin);
            } else {
                // The pixels whose centres the part covers, as the rasteriser takes them.
                auto first = [](double edge) { return int(std::ceil(edge - 0.5)); };
                const double w = to.x() - from.x(), h = to.y() - from.y();
                pixels = QRect(QPoint(first(from.x() + part.left() * w), first(from.y() + part.top() * h)),
                               QPoint(first(from.x() + part.right() * w) - 1, first(from.y() + part.bottom() * h) - 1));
            }
            pixels = pixels.intersected(onFrame);
            covered += pixels;
            parts.push_back(pixels);
        }
        if (covered.intersects(baseOnTarget)) return false;
        if (!baseInFrame && !frame->copyPartFrom(*base, onFrame)) return false;
        baseInFrame = true;
        std::uint8_t* pixels = frame->planeData(0);
        const std::size_t stride = std::size_t(frame->bytesPerRow(0));
        for (const QRect& part : parts) {
            if (part.isEmpty()) continue;
            if (texelExact) {
                parallel::forEachIndex(
                    std::size_t(part.height()),
                    [&](std::size_t row) {
                        const std::size_t y = std::size_t(part.top()) + row;
                        overRow(texels.data + (y - std::size_t(origin.y())) * texels.bytesPerRow +
                                    4 * std::size_t(part.left() - origin.x()),
                                pixels + y * stride + 4 * std::size_t(part.left()), 4 * part.width());
                    },
                    16);
                continue;
            }
            std::vector<LinearTap>& columns = linearColumns;
            std::vector<LinearTap>& rows = linearRows;
            linearTaps(part.left(), part.width(), from.x(), to.x(), pictureSize.width(), columns);
            linearTaps(part.top(), part.height(), from.y(), to.y(), pictureSize.height(), rows);
            parallel::forEachIndex(
                std::size_t(part.height()),
                [&](std::size_t row) {
                    // Samples a run at a time, then blended as the texel-exact rows are.
                    constexpr int run = 256;
                    std::uint8_t sampled[4 * run];
                    const LinearTap& tap = rows[row];
                    const std::uint8_t* top = texels.data + std::size_t(tap.first) * texels.bytesPerRow;
                    const std::uint8_t* bottom = texels.data + std::size_t(tap.second) * texels.bytesPerRow;
                    std::uint8_t* under = pixels + (std::size_t(part.top()) + row) * stride + 4 * std::size_t(part.left());
                    for (int x = 0; x < part.width(); x += run) {
                        const int count = std::min(run, part.width() - x);
                        linearRow(top, bottom, tap.weight, columns.data() + x, count, sampled);
                        overRow(sampled, under + 4 * std::size_t(x), 4 * count);
                    }
                },
                16);
        }
        return true;
    }

    // Gives the target the base's pixels wherever a plane may draw over them and they are
    // not there yet.
    void giveBaseUnder(const QRect& pixels, RenderTarget& target)
    {
        const QRegion missing = QRegion(pixels) - baseOnTarget;
        for (const QRect& part : missing) target.writePart(baseInFrame ? *frame : *base, part);
        baseOnTarget += missing;
    }

    // Draws the planes of a glowing subtree into a picture of their own, then that picture
    // with its glow over the target.
    void drawGlowing(const std::vector<const Scene::DrawItem*>& subtree, const SceneFilter& glow,
                     const QMatrix4x4& viewProjection, RenderTarget& target)
    {
        QRect part;
        for (const Scene::DrawItem* item : subtree) {
            const Texture2D* textPicture = nullptr;
            if (const std::optional<QSizeF> size = planeSize(item->node->geometry, textPicture))
                part |= touchedPixels(planeToClip(*item, *size, viewProjection), QRectF(0, 0, 1, 1), target.size());
        }
        const int reach = BloomFilter::reach(glow.radius);
        part = part.adjusted(-reach, -reach, reach, reach).intersected(QRect(QPoint(0, 0), target.size()));
        if (part.isEmpty()) return;
        if (!bloom) bloom = std::make_unique<BloomFilter>();
        const Offscreen into{bloom->begin(part.size()), part.topLeft()};
        for (const Scene::DrawItem* item : subtree) draw(*item, viewProjection, target, &into);
        if (!drewAny && !targetCleared) {
            target.clear(0, 0, 0, 0);
            targetCleared = true;
        }
        if (base) giveBaseUnder(part, target);
        bloom->drawOver(target, part, glow.intensity, glow.radius);
        drewAny = true;
    }

    // The background under everything, over the whole target whatever the point of view:
    // the unit plane taken straight to clip space.
    void drawBackground(const Scene& scene, RenderTarget& target)
    {
        if (!scene.background()->hasContents()) return;
        backdrop->material = scene.background();
        QMatrix4x4 wholeTarget;
        wholeTarget.scale(2, 2, 1);
        draw({backdrop.get(), QMatrix4x4(), 1.0f}, wholeTarget, target);
        backdrop->material.reset();
    }

    void drawAll(const Scene& scene, RenderTarget& target)
    {
        targetCleared = false;
        drewAny = false;
        QMatrix4x4 viewProjection;
        if (const auto pov = scene.pointOfView()) {
            const SceneCamera camera = pov->camera.value_or(SceneCamera{});
            viewProjection.perspective(camera.fieldOfView, float(target.width()) / float(target.height()), camera.zNear,
                                       camera.zFar);
            viewProjection *= pov->worldTransform().inverted();
        }
        drawBackground(scene, target);
        const std::vector<Scene::DrawItem> items = scene.drawList();
        std::vector<const SceneNode*> glowing(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) glowing[i] = glowingAncestor(*items[i].node);
        std::vector<bool> drawn(items.size());
        std::vector<const Scene::DrawItem*> subtree;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (drawn[i]) continue;
            if (!glowing[i]) {
                draw(items[i], viewProjection, target);
                continue;
            }
            // A glowing subtree goes in where its first plane would, all of it at once.
            subtree.clear();
            for (std::size_t j = i; j < items.size(); ++j)
                if (glowing[j] == glowing[i]) {
                    subtree.push_back(&items[j]);
                    drawn[j] = true;
                }
            drawGlowing(subtree, *glowOf(*glowing[i]), viewProjection, target);
        }
        if (!drewAny && !targetCleared) target.clear(0, 0, 0, 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        dropUnseen(materials);
        dropUnseen(texts);
        dropUnseen(cubes);
    }

    std::unique_ptr<ChromaKeyFilter> missingKey;
};

SceneGraphRenderer::SceneGraphRenderer() : impl_(std::make_unique<Impl>()) {}

SceneGraphRenderer::~SceneGraphRenderer() = default;

void SceneGraphRenderer::render(const Scene& scene, RenderTarget& target)
{
    impl_->mayTakeBase = false;
    impl_->frame = nullptr;
    impl_->drawAll(scene, target);
}

bool SceneGraphRenderer::render(const Scene& scene, RenderTarget& target, PixelBuffer& frame)
{
    if (frame.format() != PixelFormat::BGRA || frame.width() != target.width() || frame.height() != target.height())
        return false;
    impl_->mayTakeBase = target.texture().takesFrameParts();
    impl_->base.reset();
    impl_->baseOnTarget = QRegion();
    impl_->frame = &frame;
    impl_->baseInFrame = false;
    impl_->drawAll(scene, target);
    impl_->frame = nullptr;
    const PixelBufferRef base = std::exchange(impl_->base, nullptr);
    const QRegion drawn = std::exchange(impl_->baseOnTarget, QRegion());
    if (!base) return PixelReadback::readNow(target, frame);
    // The base goes into the frame only where no part drawn over it is read back.
    if (base.get() != &frame && !impl_->baseInFrame)
        for (const QRect& part : QRegion(QRect(QPoint(0, 0), target.size())) - drawn)
            if (!frame.copyPartFrom(*base, part)) return false;
    for (const QRect& part : drawn)
        if (!PixelReadback::readPartNow(target, frame, part)) return false;
    return true;
}

} // namespace vantle
