// Keys a camera picture against a screen colour: pixels close to the key colour (by
// their Cb/Cr chroma distance, box-filtered over five taps) become transparent, a colour
// cast from the screen is pulled towards grey, and opacity, gamma, contrast and
// brightness are applied. Pictures are premultiplied on the way in and out.
//
// On the GPU the key runs in three steps, so that the costly part touches each texel
// once and at reduced size: (1) the chroma distance of every texel of a matte-sized copy
// of the picture (a quarter of the texels at the default scale of 0.5; the linear sample
// at each matte texel averages the 2 x 2 picture texels under it), (2) the five-tap
// filter of those distances and the two masks (key alpha, spill) into the matte, and
// (3) the composite, at the output's size, which reads the picture and the bilinearly
// scaled matte. The scene renderer runs (1) and (2) with prepare() and does (3) inside the
// camera plane's own fragment program (compositeFunction(), bindComposite()); apply()
// does all three into a render target of its own. On a software renderer, a picture still
// in memory has (1) and (2) made on the CPU and, where its matte has its size, (3) as well
// (composeInMemory()): the plane is then drawn with the plain program.
//
// Shader values of a keyed plane (SceneGeometry::shaderValues) use the keys "opacity",
// "similarity", "smoothness", "spill", "gamma", "brightness", "contrast" (floats),
// "chroma_key" (a QPointF or QVector2D: x = Cb, y = Cr) and "pixel_size" (the same; the
// filter's tap spacing in texture coordinates, 1/1920 x 1/1080 unless set). The plane's
// picture is the keyed texture (GLSL cannot name a uniform "texture"; it is
// "key_texture"); a plane without contents is keyed against the system pink.
//
// The GPU part lives on the thread of its GPU context.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVector2D>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace vantle {

class ChromaKeyMatte;
class LookupTable;
class PixelBuffer;
class RenderTarget;
class SceneNode;
class ShaderProgram;
class SourceConfiguration;
class Texture2D;

class ChromaKeyFilter {
public:
    struct Parameters {
        float opacity = 1;
        float similarity = 0.055f;
        float smoothness = 0.143f;
        float spill = 0.177f;
        float gamma = 1;
        float brightness = 0;
        float contrast = 1;
        QVector2D chromaKey;   // (Cb, Cr) of the key colour
        QVector2D pixelSize{1.0f / 1920, 1.0f / 1080};

        // From a source's configuration (on the main thread, which owns it).
        static Parameters from(const SourceConfiguration& configuration);
        // From a plane's shader values; keys that are absent or of another type keep
        // their defaults.
        static Parameters fromShaderValues(const std::map<QString, QVariant>& values);
        // The shader values of these parameters, by the keys above.
        std::map<QString, QVariant> shaderValues() const;
        // Whether gamma, brightness or contrast change the picture (step (3) then needs
        // the program compiled with CHROMA_KEY_ADJUSTS).
        bool adjusts() const;
        bool operator==(const Parameters&) const = default;
    };

    // (Cb, Cr) of an sRGB colour, BT.709 video range with the offset 128/255. A colour
    // with no sRGB form (an invalid QColor) is a programming error and stops the process
    // with "Color conversion to sRGB failed.".
    static QVector2D chroma(const QColor& color);
    // The system pink a plane without contents is keyed against.
    static QColor missingContentsColor();

    // Makes the chroma key the only shader modifier of the node's geometry and sets the
    // parameters as its shader values. A node without geometry is left unchanged. On the
    // scene's thread.
    static void applyShader(SceneNode& node, const Parameters& parameters);

    // Where steps (1) and (2) run for a picture that is also in memory: on the CPU
    // (ChromaKeyMatte) when the GPU is a software renderer, unless told otherwise.
    enum class MatteMaking { Automatic, Gpu, Cpu };

    // GPU part. `matteScale` (0 < scale <= 1) is the matte's size relative to the picture.
    explicit ChromaKeyFilter(float matteScale = 0.5f, MatteMaking making = MatteMaking::Automatic);
    ~ChromaKeyFilter();
    ChromaKeyFilter(const ChromaKeyFilter&) = delete;
    ChromaKeyFilter& operator=(const ChromaKeyFilter&) = delete;

    // Steps (1) and (2) for `picture`: afterwards matte() holds, per matte texel, the key
    // alpha factor in red and the spill value in green. A valid `shownSize` (the picture's
    // size where it is drawn, in pixels) caps the matte at that size: a picture shown
    // small needs no finer matte. Nothing is drawn again while the picture's contents,
    // the matte's size and the parameters of steps (1) and (2) stay as they were. May
    // leave its own framebuffer bound. `inMemory`, when given, is the BGRA frame the
    // picture was uploaded from (at its size or halved), which the CPU may key instead of
    // the GPU; the matte's size then follows the frame's. `halvedToo`, when given, is room
    // for that frame at half its size (see HalfSizeFrame::reserve): true when the matte
    // was made on the CPU at that size and the halved frame went there along with it.
    bool prepare(const Texture2D& picture, const Parameters& parameters, QSize shownSize = QSize(),
                 const PixelBuffer* inMemory = nullptr, std::uint8_t* halvedToo = nullptr);
    // Whether prepare() makes the matte of `picture` from `inMemory` on the CPU, never
    // reading the picture on the GPU.
    bool makesMatteInMemory(const Texture2D& picture, const PixelBuffer* inMemory) const;
    // Where in the picture (in its texels) the prepared key keeps anything, when that is
    // known (a matte made on the CPU): outside it every texel is keyed away, so a plane
    // need not be drawn there. Empty when the key takes out all; nullopt when unknown.
    std::optional<QRect> keptPart() const;
    // Step (3), and `table` after it, worked out in memory (ChromaKeyComposite) where the
    // last prepare() made the matte on the CPU at the picture's own size and `texels` are
    // the picture's (premultiplied BGRA of its size, rows `bytesPerRow` apart): the keyed
    // picture, to be drawn by a plain program (transparent outside keptPart()). Null
    // otherwise. Worked out again only when the picture, the matte, the parameters or the
    // table change.
    const Texture2D* composeInMemory(const Texture2D& picture, const std::uint8_t* texels, int bytesPerRow,
                                     const Parameters& parameters, const std::shared_ptr<const LookupTable>& table);
    // The keyed picture the last composeInMemory() that gave one worked out, in memory
    // (premultiplied BGRA of the picture's size); null before.
    const PixelBuffer* composedInMemory() const;
    // The texture composeInMemory() gave has its size at once, and its texels once this
    // is called, before the GPU first reads it (a keyed picture blended into a frame in
    // memory never goes up). False when they could not go up.
    bool uploadComposed();
    // Times steps (1) and (2) ran, for diagnostics.
    int matteRuns() const;
    const Texture2D& matte() const;

    // All three steps: the keyed, premultiplied picture over the whole of `out`
    // (replacing what it held).
    void apply(const Texture2D& picture, RenderTarget& out, const Parameters& parameters);

    // GLSL of step (3) for another program: declares the uniforms "chroma_matte"
    // (sampler2D), "opacity", "gamma", "brightness", "contrast" and the function
    // `vec4 applyChromaKey(vec4 premultiplied, vec2 uv)`, uv being the picture's
    // texture coordinate. Gamma, brightness and contrast take effect only in a program
    // that defines CHROMA_KEY_ADJUSTS before it (see Parameters::adjusts()).
    static const char* compositeFunction();
    // Sets those uniforms on `program` (in use) and binds the matte to `textureUnit`.
    void bindComposite(const ShaderProgram& program, int textureUnit, const Parameters& parameters) const;

private:
    struct Gpu;
    float matteScale_;
    MatteMaking making_;
    std::unique_ptr<Gpu> gpu_;
};

} // namespace vantle
