/*
 * Keys a colour out of a picture in three steps: the chroma distance of each texel to the key
 * colour, a two-channel matte from those distances (how much is kept, how much colour stays), and
 * a composite that applies matte, opacity and adjustments. prepare() makes the matte, with shaders
 * or on the CPU, and has to come before matte(), bindComposite() and composeInMemory(). Matte and
 * composed picture are each remembered with the inputs they came from, so unchanged inputs cost no
 * new work. What the CPU makes reaches its texture late: the matte in matte(), changes to the
 * composed picture in uploadComposed().
 */
#include "app/render/ChromaKeyFilter.h"

#include "app/render/ChromaKeyComposite.h"
#include "app/render/ChromaKeyMatte.h"
#include "app/render/FullFramePass.h"
#include "app/render/SceneNode.h"
#include "app/shell/SourceConfiguration.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/ShaderProgram.h"
#include "platform/media/PixelBuffer.h"

#include <QPointF>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace vantle {

namespace {

// Step 1. Our textures hold sRGB-encoded values, which is what the chroma formula takes.
const char* const kDistanceFragment = R"(
precision highp float;
uniform sampler2D key_texture;
uniform vec2 chroma_key;
in vec2 uv;
out vec4 result;
void main() {
    vec4 c = texture(key_texture, uv);
    vec3 rgb = c.a > 0.0 ? max(c.rgb / c.a, 0.0) : vec3(0.0);
    vec2 cbcr = vec2(dot(rgb, vec3(-0.100644, -0.338572, 0.439216)),
                     dot(rgb, vec3(0.439216, -0.398942, -0.040274))) + 0.501961;
    result = vec4(distance(chroma_key, cbcr), 0.0, 0.0, 1.0);
}
)";

// Step 2: the neighbours weigh 2 each and the centre 1; then the two masks.
const char* const kMatteFragment = R"(
precision highp float;
uniform sampler2D distances;
uniform vec2 pixel_size;
uniform float similarity;
uniform float smoothness;
uniform float spill;
in vec2 uv;
out vec4 result;
void main() {
    vec2 h = pixel_size * 0.5;
    vec2 p0 = vec2(pixel_size.x, h.y);
    vec2 p1 = vec2(h.x, -pixel_size.y);
    float d = texture(distances, uv).r
            + 2.0 * (texture(distances, uv - p0).r + texture(distances, uv + p0).r
                   + texture(distances, uv - p1).r + texture(distances, uv + p1).r);
    float base = d / 9.0 - similarity;
    float full = clamp(base / smoothness, 0.0, 1.0);
    float spillValue = clamp(base / spill, 0.0, 1.0);
    result = vec4(full * sqrt(full), spillValue * sqrt(spillValue), 0.0, 1.0);
}
)";

// Step 3. Spill and the adjustments work on linear light, as the picture's colours are
// meant. A software renderer works out both sides of every branch for every texel, so
// the adjustments are compiled in only where they are set (CHROMA_KEY_ADJUSTS), and the
// sRGB curves are fitted ones (to well under a hundredth of an 8-bit step) without pow.
const char* const kCompositeFunction = R"(
uniform mediump sampler2D chroma_matte;
uniform float opacity;
uniform float gamma;
uniform float brightness;
uniform float contrast;
vec3 chromaKeyToLinear(vec3 c) {
    vec3 curve = ((((0.05447052 * c - 0.22569865) * c + 0.59500257) * c + 0.54647895) * c + 0.02868305) * c
               + 0.00109595;
    return mix(c / 12.92, curve, step(0.04045, c));
}
vec3 chromaKeyToSrgb(vec3 c) {
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 curve = 0.65356681 * s1 + 0.69019888 * s2 - 0.31986088 * s3 - 0.02023903 * c - 0.00372233;
    return mix(c * 12.92, curve, step(0.0031308, c));
}
vec4 applyChromaKey(vec4 premultiplied, vec2 uv) {
    vec2 mask = texture(chroma_matte, uv).rg;
    float a = premultiplied.a * opacity * mask.r;
    if (a <= 0.0) return vec4(0.0);
    vec3 rgb = max(premultiplied.rgb / premultiplied.a, 0.0);
#ifdef CHROMA_KEY_ADJUSTS
    vec3 lin = chromaKeyToLinear(rgb);
    lin = mix(vec3(dot(lin, vec3(0.2126, 0.7152, 0.0722))), lin, mask.g);
    lin = pow(max(lin, 0.0), vec3(gamma)) * contrast + brightness;
    rgb = chromaKeyToSrgb(max(lin, 0.0));
#else
    // Texels the spill leaves untouched skip the conversions.
    if (mask.g < 1.0) {
        vec3 lin = chromaKeyToLinear(rgb);
        float grey = dot(lin, vec3(0.2126, 0.7152, 0.0722));
        rgb = chromaKeyToSrgb(max(mix(vec3(grey), lin, mask.g), 0.0));
    }
#endif
    return vec4(clamp(rgb, 0.0, 1.0) * a, a);
}
)";

// Relies on composite() to put the precision line and applyChromaKey() in front of it.
const char* const kCompositeFragment = R"(
uniform sampler2D key_texture;
in vec2 uv;
out vec4 result;
void main() {
    result = applyChromaKey(texture(key_texture, uv), uv);
}
)";

float floatValue(const std::map<QString, QVariant>& values, const char* key, float fallback)
{
    return SceneGeometry::floatValue(values, QString::fromLatin1(key), fallback);
}

// Accepts a value held as exactly a QVector2D or a QPointF; any other type gives the fallback,
// even if it could be converted.
QVector2D pointValue(const std::map<QString, QVariant>& values, const char* key, QVector2D fallback)
{
    const auto found = values.find(QString::fromLatin1(key));
    if (found == values.end()) return fallback;
    if (found->second.canConvert<QVector2D>() && found->second.metaType() == QMetaType::fromType<QVector2D>())
        return found->second.value<QVector2D>();
    if (found->second.metaType() == QMetaType::fromType<QPointF>()) {
        const QPointF p = found->second.toPointF();
        return QVector2D(float(p.x()), float(p.y()));
    }
    return fallback;
}

// The picture texels that matte texels `part` can reach: the matte is sampled linearly,
// so a kept matte texel colours the picture up to one matte texel around it.
QRect pictureTexels(QRect part, QSize matte, QSize picture)
{
    if (part.isEmpty()) return QRect();
    const double sx = double(picture.width()) / matte.width();
    const double sy = double(picture.height()) / matte.height();
    // right() and bottom() are inclusive, so one of the two added texels reaches the far edge and
    // the other is the sampling reach. With a matte 100 wide for a picture 400 wide, matte texels
    // 10 to 19 cover picture texels 40 to 79 and give 36 to 84 here. At the border this runs
    // outside the picture, hence the cut below.
    const QRect reach(QPoint(int(std::floor((part.left() - 1) * sx)), int(std::floor((part.top() - 1) * sy))),
                      QPoint(int(std::ceil((part.right() + 2) * sx)), int(std::ceil((part.bottom() + 2) * sy))));
    return reach.intersected(QRect(QPoint(0, 0), picture));
}

// A divisor of zero makes the mask a hard step rather than NaN.
float divisor(float value)
{
    // For example, 0.01 over 1e-6 is 10,000 and clamps to 1, while 0 over it stays 0. Negative
    // values are raised to the same minimum.
    return std::max(value, 1e-6f);
}

} // namespace

// All that a filter keeps between calls. Two keys decide what can be reused: `made` for the matte
// and `composed` for the keyed picture. The first two programs are built together with this
// struct, so the GPU context has to be current by then.
struct ChromaKeyFilter::Gpu {
    std::unique_ptr<ShaderProgram> distance =
        FullFramePass::makeProgram("chroma_key_distance", QString::fromLatin1(kDistanceFragment));
    std::unique_ptr<ShaderProgram> matte =
        FullFramePass::makeProgram("chroma_key_matte", QString::fromLatin1(kMatteFragment));
    // Step (3) on its own, for apply() only: the scene draws it inside the plane's program,
    // so these are built when first needed.
    std::unique_ptr<ShaderProgram> composites[2];   // plain, and with the adjustments
    std::unique_ptr<RenderTarget> distances;
    std::unique_ptr<RenderTarget> matteTarget;
    // The matte made on the CPU, and the texture it goes into when first asked for.
    ChromaKeyMatte cpuMatte;
    std::unique_ptr<Texture2D> cpuMatteTexture;
    // Borrowed from the result of cpuMatte.make(), not owned. Null means that the current matte,
    // if there is one, was made by shaders.
    const std::vector<std::uint8_t>* cpuMatteBytes = nullptr;
    bool cpuMatteUploaded = false;
    // The keyed picture worked out in memory: the texels, the texture they went into, the
    // part of it that may be other than transparent, and what it was made of.
    struct Composed {
        // The value of `runs` at composing time. A new matte raises `runs`, so a picture composed
        // from the matte before it no longer matches, even with equal parameters and table.
        int matteRun = 0;
        Parameters parameters;
        std::shared_ptr<const LookupTable> table;
        bool operator==(const Composed&) const = default;
    };
    std::optional<Composed> composed;
    ChromaKeyComposite inMemory;
    PixelBufferRef composedTexels;
    std::unique_ptr<Texture2D> composedTexture;
    QRect composedPart;
    QRect composedPending;   // worked out in memory, not yet in the texture
    // Points at cpuMatteTexture or at the texture inside matteTarget; null until the first
    // prepare().
    const Texture2D* current = nullptr;
    // No value means the kept part is not known, as after a matte made by shaders; an empty
    // rectangle means the key keeps nothing.
    std::optional<QRect> kept;
    FullFramePass pass;
    int runs = 0;

    // What the matte was last made from.
    struct Made {
        GLuint picture = 0;
        // Compared along with the id, so that new contents in the same texture still call for a
        // new matte.
        std::uint64_t revision = 0;
        // The size of the matte, which may be smaller than the picture.
        QSize size;
        QVector2D chromaKey;
        QVector2D pixelSize;
        float similarity = 0;
        // This and `spill` are stored as divisor() returns them, so settings that end in the same
        // divisor count as equal.
        float smoothness = 0;
        float spill = 0;
        bool operator==(const Made&) const = default;
    };
    std::optional<Made> made;

    // Builds each variant once, on first use. The define has to stand ahead of the function text,
    // whose #ifdef reads it. The local `made` is a reference to the program slot and hides the
    // member of that name.
    const ShaderProgram& composite(bool adjusts)
    {
        std::unique_ptr<ShaderProgram>& made = composites[adjusts ? 1 : 0];
        if (!made)
            made = FullFramePass::makeProgram(
                adjusts ? "chroma_key+adjusts" : "chroma_key",
                QStringLiteral("precision highp float;\n") +
                    (adjusts ? QStringLiteral("#define CHROMA_KEY_ADJUSTS 1\n") : QString()) +
                    QString::fromLatin1(kCompositeFunction) + QString::fromLatin1(kCompositeFragment));
        return *made;
    }

    void fitTargets(QSize size)
    {
        if (distances && distances->size() == size) return;
        // The old matte goes away with its target, so its key is dropped too. prepare() then finds
        // no match, draws again and points `current` at the new target.
        made.reset();
        distances = std::make_unique<RenderTarget>(size.width(), size.height(), GL_R8);
        matteTarget = std::make_unique<RenderTarget>(size.width(), size.height(), GL_RG8);
    }
};

// pixelSize is not filled in here and keeps its default.
ChromaKeyFilter::Parameters ChromaKeyFilter::Parameters::from(const SourceConfiguration& configuration)
{
    Parameters p;
    p.opacity = configuration.opacity.get();
    p.similarity = configuration.chromaKeySimilarity.get();
    p.smoothness = configuration.chromaKeySmoothness.get();
    p.spill = configuration.chromaKeySpill.get();
    p.gamma = configuration.gamma.get();
    p.brightness = configuration.brightness.get();
    p.contrast = configuration.contrast.get();
    p.chromaKey = chroma(configuration.chromaKey.wrappedValue);
    return p;
}

// A value that is absent keeps the default of its field, except the key colour, which falls back
// to the chroma of missingContentsColor().
ChromaKeyFilter::Parameters ChromaKeyFilter::Parameters::fromShaderValues(const std::map<QString, QVariant>& values)
{
    Parameters p;
    p.opacity = floatValue(values, "opacity", p.opacity);
    p.similarity = floatValue(values, "similarity", p.similarity);
    p.smoothness = floatValue(values, "smoothness", p.smoothness);
    p.spill = floatValue(values, "spill", p.spill);
    p.gamma = floatValue(values, "gamma", p.gamma);
    p.brightness = floatValue(values, "brightness", p.brightness);
    p.contrast = floatValue(values, "contrast", p.contrast);
    p.chromaKey = pointValue(values, "chroma_key", chroma(missingContentsColor()));
    p.pixelSize = pointValue(values, "pixel_size", p.pixelSize);
    return p;
}

// The counterpart of fromShaderValues(): a key renamed in one has to be renamed in the other, or
// the value silently falls back to its default.
std::map<QString, QVariant> ChromaKeyFilter::Parameters::shaderValues() const
{
    return {
        {QStringLiteral("opacity"), opacity},
        {QStringLiteral("similarity"), similarity},
        {QStringLiteral("smoothness"), smoothness},
        {QStringLiteral("spill"), spill},
        {QStringLiteral("gamma"), gamma},
        {QStringLiteral("brightness"), brightness},
        {QStringLiteral("contrast"), contrast},
        {QStringLiteral("chroma_key"), QVariant::fromValue(chromaKey)},
        {QStringLiteral("pixel_size"), QVariant::fromValue(pixelSize)},
    };
}

// Has to use the same coefficients as the distance shader, which compares its texels with this
// point. In each row the three factors add up to 0, so white, black and every grey land on
// (0.501961, 0.501961), and pure green on about (0.163, 0.103). Alpha plays no part.
QVector2D ChromaKeyFilter::chroma(const QColor& color)
{
    const QColor srgb = color.toRgb();
    // An invalid colour stays invalid through toRgb() and ends the program here.
    if (!srgb.isValid()) qFatal("Color conversion to sRGB failed.");
    const float r = float(srgb.redF());
    const float g = float(srgb.greenF());
    const float b = float(srgb.blueF());
    const float cb = -0.100644f * r - 0.338572f * g + 0.439216f * b + 0.501961f;
    const float cr = 0.439216f * r - 0.398942f * g - 0.040274f * b + 0.501961f;
    return QVector2D(cb, cr);
}

QColor ChromaKeyFilter::missingContentsColor()
{
    return QColor::fromRgbF(1.0f, 0.176f, 0.333f);
}

// Replaces the node's whole list of modifiers but merges the values, so entries under other keys
// stay. A node without geometry is left alone.
void ChromaKeyFilter::applyShader(SceneNode& node, const Parameters& parameters)
{
    if (!node.geometry) return;
    node.geometry->shaderModifiers = {ShaderModifier::ChromaKey};
    for (auto& [key, value] : parameters.shaderValues()) node.geometry->shaderValues[key] = value;
}

ChromaKeyFilter::ChromaKeyFilter(float matteScale, MatteMaking making)
    : matteScale_(std::clamp(matteScale, 0.05f, 1.0f)), making_(making), gpu_(std::make_unique<Gpu>())
{
    // Settled once, from the context of the constructing thread: the CPU for a software renderer,
    // shaders otherwise, also when the thread has no context.
    if (making_ == MatteMaking::Automatic) {
        const GpuContext* context = GpuContext::ofThisThread();
        making_ = context && context->isSoftwareRenderer() ? MatteMaking::Cpu : MatteMaking::Gpu;
    }
}

// Defined here because destroying the pointer needs the complete Gpu type.
ChromaKeyFilter::~ChromaKeyFilter() = default;

namespace {

// The frame in memory counts when the picture is that frame, at its size or halved.
bool isFrameOf(const Texture2D& picture, const PixelBuffer* inMemory)
{
    // Halved means exactly half each way: a 1920 by 1080 frame matches a 960 by 540 picture, but a
    // frame 1921 wide does not match one 960 wide.
    return inMemory && inMemory->format() == PixelFormat::BGRA &&
           ((inMemory->width() == picture.width() && inMemory->height() == picture.height()) ||
            (inMemory->width() == 2 * picture.width() && inMemory->height() == 2 * picture.height()));
}

} // namespace

bool ChromaKeyFilter::makesMatteInMemory(const Texture2D& picture, const PixelBuffer* inMemory) const
{
    return making_ == MatteMaking::Cpu && isFrameOf(picture, inMemory);
}

// Returns true only when this call made a matte on the CPU and handed `halvedToo` on to be filled.
// With unchanged inputs it returns false at once and `halvedToo` is not touched, so a caller
// cannot count on it being written.
bool ChromaKeyFilter::prepare(const Texture2D& picture, const Parameters& parameters, QSize shownSize,
                              const PixelBuffer* inMemory, std::uint8_t* halvedToo)
{
    // The matte of a frame in memory is sized from the frame.
    const bool fromFrame = isFrameOf(picture, inMemory);
    // For a 1920 by 1080 frame whose picture is halved to 960 by 540, a scale of 0.5 gives a matte
    // of 960 by 540, the picture's own size, which composeInMemory() requires.
    const QSize source = fromFrame ? QSize(inMemory->width(), inMemory->height()) : picture.size();
    QSize size(std::max(1, int(std::lround(source.width() * matteScale_))),
               std::max(1, int(std::lround(source.height() * matteScale_))));
    // Each side is capped on its own: 960 by 540 shown at 400 by 600 becomes 400 by 540.
    if (shownSize.isValid() && !shownSize.isEmpty()) size = size.boundedTo(shownSize);
    const bool onCpu = makesMatteInMemory(picture, inMemory);
    // Comes before the comparison below, since fitting new targets clears `made` and so forces a
    // new matte.
    if (!onCpu) gpu_->fitTargets(size);
    // Opacity, gamma, brightness and contrast are not part of the key: they act in the composite,
    // so changing them makes no new matte.
    const Gpu::Made wanted{picture.id(),         picture.contentRevision(), size, parameters.chromaKey,
                           parameters.pixelSize, parameters.similarity,     divisor(parameters.smoothness),
                           divisor(parameters.spill)};
    if (gpu_->made == wanted && gpu_->current) return false;
    gpu_->made = wanted;
    ++gpu_->runs;

    if (onCpu) {
        // The halved picture is asked for only when the matte is exactly half the frame each way.
        const bool halving = halvedToo && inMemory->width() == 2 * size.width() && inMemory->height() == 2 * size.height();
        gpu_->cpuMatteBytes = &gpu_->cpuMatte.make(inMemory->planeData(0), inMemory->width(), inMemory->height(),
                                                    inMemory->bytesPerRow(0), size, parameters,
                                                    halving ? halvedToo : nullptr);
        // The upload waits until matte() is asked for, so a caller that only composes in memory
        // does not pay for it. Until then `current` points at a texture without this matte.
        gpu_->cpuMatteUploaded = false;
        if (!gpu_->cpuMatteTexture) gpu_->cpuMatteTexture = std::make_unique<Texture2D>();
        gpu_->current = gpu_->cpuMatteTexture.get();
        gpu_->kept = pictureTexels(gpu_->cpuMatte.keptBounds(), size, picture.size());
        return halving;
    }
    gpu_->current = &gpu_->matteTarget->texture();
    // Keeps matte() from uploading an older CPU matte and makes composeInMemory() decline.
    gpu_->cpuMatteBytes = nullptr;
    gpu_->kept.reset();
    // Each pass has to replace what its target held, not mix with it.
    glDisable(GL_BLEND);

    gpu_->distances->bind();
    gpu_->distance->use();
    picture.bind(0);
    gpu_->distance->setUniform("key_texture", 0);
    gpu_->distance->setUniform("chroma_key", parameters.chromaKey);
    gpu_->pass.draw();

    // Reads the distances just drawn, so it has to follow the first pass; they take over texture
    // unit 0 from the picture.
    gpu_->matteTarget->bind();
    gpu_->matte->use();
    gpu_->distances->texture().bind(0);
    gpu_->matte->setUniform("distances", 0);
    // The distance between samples comes from the caller, in texture coordinates, and does not
    // follow the size of the matte.
    gpu_->matte->setUniform("pixel_size", parameters.pixelSize);
    gpu_->matte->setUniform("similarity", parameters.similarity);
    gpu_->matte->setUniform("smoothness", divisor(parameters.smoothness));
    gpu_->matte->setUniform("spill", divisor(parameters.spill));
    gpu_->pass.draw();
    return false;
}

std::optional<QRect> ChromaKeyFilter::keptPart() const
{
    return gpu_->kept;
}

// These texels may be newer than the texture, which catches up in uploadComposed().
const PixelBuffer* ChromaKeyFilter::composedInMemory() const
{
    return gpu_->composedTexture ? gpu_->composedTexels.get() : nullptr;
}

int ChromaKeyFilter::matteRuns() const
{
    return gpu_->runs;
}

const Texture2D& ChromaKeyFilter::matte() const
{
    if (!gpu_->current) qFatal("ChromaKeyFilter::matte() before prepare()");
    // Runs once per CPU matte, on the first request after prepare(). made->size is the size the
    // bytes were made for, at two bytes a texel.
    if (gpu_->cpuMatteBytes && !gpu_->cpuMatteUploaded) {
        gpu_->cpuMatteTexture->uploadMask(gpu_->cpuMatteBytes->data(), gpu_->made->size.width(),
                                          gpu_->made->size.height(), 2);
        gpu_->cpuMatteUploaded = true;
    }
    return *gpu_->current;
}

// Works out the keyed picture on the CPU and returns its texture, or null when that cannot be
// done. The texture may still lack the latest texels, so uploadComposed() has to run before it is
// drawn.
const Texture2D* ChromaKeyFilter::composeInMemory(const Texture2D& picture, const std::uint8_t* texels,
                                                  int bytesPerRow, const Parameters& parameters,
                                                  const std::shared_ptr<const LookupTable>& table)
{
    Gpu& g = *gpu_;
    // The last matte has to be a CPU one, made from this very picture at its present revision and
    // at the picture's own size, because matte and picture are read texel for texel. A row shorter
    // than four bytes a texel is refused.
    if (!texels || !g.cpuMatteBytes || !g.kept || !g.made || g.made->picture != picture.id() ||
        g.made->revision != picture.contentRevision() || g.made->size != picture.size() ||
        bytesPerRow < 4 * picture.width())
        return nullptr;
    const Gpu::Composed wanted{g.runs, parameters, table};
    if (g.composed == wanted && g.composedTexture) return g.composedTexture.get();

    const QSize size = picture.size();
    if (!g.composedTexels || g.composedTexels->width() != size.width() || g.composedTexels->height() != size.height()) {
        g.composedTexels = PixelBuffer::create({PixelFormat::BGRA, size.width(), size.height()});
        if (!g.composedTexels) return nullptr;
        // Has to start out transparent, since only the part around what is kept gets written.
        // Dropping the texture forces a full upload at the new size.
        g.composedTexels->fill(0);
        g.composedTexture.reset();
        g.composedPart = QRect();
    }
    // Only the kept part and the reach of a linear sample around it can be other than
    // transparent; what was kept last time goes back to transparent.
    const QRect whole(QPoint(0, 0), size);
    // Kept texels 10 to 19 become 7 to 22. The empty case stands apart because growing an empty
    // rectangle by 3 would make a real one in the corner.
    const QRect part = g.kept->isEmpty() ? QRect() : g.kept->adjusted(-3, -3, 3, 3).intersected(whole);
    PixelBuffer& out = *g.composedTexels;
    // Has to come before composing, as the old and the new part may overlap. With an empty old
    // part the loop does not run.
    for (int y = g.composedPart.top(); y <= g.composedPart.bottom(); ++y)
        std::memset(out.planeData(0) + std::size_t(y) * out.bytesPerRow(0) + 4 * std::size_t(g.composedPart.left()), 0,
                    4 * std::size_t(g.composedPart.width()));
    g.inMemory.make(texels, bytesPerRow, g.cpuMatteBytes->data(), parameters, table, part, out);
    // Covers both the texels cleared and those written: an old part over columns 0 to 9 and a new
    // one over 20 to 29 give 0 to 29.
    const QRect changed = part.united(g.composedPart);
    g.composedPart = part;

    if (!g.composedTexture) {
        g.composedTexture = std::make_unique<Texture2D>();
        // The first upload takes the whole buffer, which leaves nothing pending.
        g.composedPending = QRect();
        if (!g.composedTexture->upload(out)) {
            g.composedTexture.reset();
            g.composed.reset();
            return nullptr;
        }
    } else if (!changed.isEmpty()) {
        // Adds to what is still waiting, so several compositions without an upload between them
        // lose no change. The texture is marked as changed now, though its texels follow later.
        g.composedPending |= changed;
        g.composedTexture->markContentsChanged();
    }
    // Noted only after success, so a failed attempt is not taken for a finished picture.
    g.composed = wanted;
    return g.composedTexture.get();
}

// Sends the pending part to the texture, or the whole buffer if the part cannot be written. If
// both fail, texture and key are dropped, and the next composeInMemory() composes again and starts
// with a full upload.
bool ChromaKeyFilter::uploadComposed()
{
    Gpu& g = *gpu_;
    if (!g.composedTexture || !g.composedTexels) return false;
    const QRect part = std::exchange(g.composedPending, QRect());
    if (part.isEmpty() || g.composedTexture->writePart(*g.composedTexels, part) ||
        g.composedTexture->upload(*g.composedTexels))
        return true;
    g.composedTexture.reset();
    g.composed.reset();
    return false;
}

void ChromaKeyFilter::apply(const Texture2D& picture, RenderTarget& out, const Parameters& parameters)
{
    prepare(picture, parameters);
    // Comes after prepare(), which may have bound targets of its own.
    out.bind();
    const ShaderProgram& composite = gpu_->composite(parameters.adjusts());
    composite.use();
    picture.bind(0);
    composite.setUniform("key_texture", 0);
    bindComposite(composite, 1, parameters);
    gpu_->pass.draw();
}

const char* ChromaKeyFilter::compositeFunction()
{
    return kCompositeFunction;
}

// Similarity, smoothness and spill are absent because the matte already has them worked in.
void ChromaKeyFilter::bindComposite(const ShaderProgram& program, int textureUnit, const Parameters& parameters) const
{
    matte().bind(textureUnit);
    program.setUniform("chroma_matte", textureUnit);
    program.setUniform("opacity", parameters.opacity);
    program.setUniform("gamma", parameters.gamma);
    program.setUniform("brightness", parameters.brightness);
    program.setUniform("contrast", parameters.contrast);
}

// Compares exactly with the neutral values: a power of 1, times 1, plus 0 changes nothing, so the
// variant without adjustments can stand in.
bool ChromaKeyFilter::Parameters::adjusts() const
{
    return gamma != 1 || brightness != 0 || contrast != 1;
}

} // namespace vantle
