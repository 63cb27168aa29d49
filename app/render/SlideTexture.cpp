/*
 * Draws slide layers as quads into an offscreen target and copies the result into a frame in main
 * memory. draw() goes through ready(), which creates the context or makes it current, then fits
 * the target to the frame and asks textureFor() for each picture. Textures move between two maps:
 * used_ has those of the frame being drawn, textures_ those kept from earlier frames, and whatever
 * is not claimed is freed. A failure to get a usable context is remembered for the object's life,
 * while an error during drawing costs only that frame.
 */
#include "app/render/SlideTexture.h"

#include "app/render/QuadRenderer.h"
#include "platform/core/Log.h"
#include "platform/gpu/GpuContext.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/PixelReadback.h"
#include "platform/gpu/RenderTarget.h"
#include "platform/gpu/Texture2D.h"
#include "platform/media/PixelBuffer.h"

#include <algorithm>

namespace vantle {

SlideTexture::SlideTexture(Drawing drawing) : drawing_(drawing) {}

SlideTexture::~SlideTexture()
{
    // Without a context, draw() never got as far as making a target or a texture, so there is
    // nothing to free.
    if (!context_)
        return;
    // The GPU objects are freed with their own context current, and the context goes last. The
    // quad renderer was built on the target, so it goes before it.
    context_->makeCurrent();
    used_.clear();
    textures_.clear();
    quads_.reset();
    target_.reset();
    context_.reset();
}

bool SlideTexture::ready()
{
    if (failed_)
        return false;
    if (context_) {
        context_->makeCurrent();
        return true;
    }
    try {
        context_ = GpuContext::create();
        software_ = context_->isSoftwareRenderer();
        // software_ is set before the context is dropped, so softwareRenderer() still answers
        // after the refusal. failed_ keeps later frames from creating a context again just to
        // reject it.
        if (*software_ && drawing_ == Drawing::Automatic) {
            context_.reset();
            failed_ = true;
            return false;
        }
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
        return true;
    } catch (const GpuError& error) {
        logLine(QStringLiteral("SlideService: no GPU, slides are drawn with the CPU: ")
                + QString::fromUtf8(error.what()));
        context_.reset();
        failed_ = true;
        return false;
    }
}

const Texture2D* SlideTexture::textureFor(const QImage& image)
{
    const qint64 key = image.cacheKey();
    // A picture shown by two layers of the same frame is found here the second time and shares one
    // texture.
    if (auto it = used_.find(key); it != used_.end())
        return it->second.get();
    std::unique_ptr<Texture2D> texture;
    if (auto it = textures_.find(key); it != textures_.end()) {
        texture = std::move(it->second);
        textures_.erase(it);
    } else {
        texture = std::make_unique<Texture2D>();
        // A picture larger than the GPU takes is drawn from a copy it can take; it is
        // shown smaller than that on the slide anyway.
        const bool tooLarge = maxTextureSize_ > 0
                              && (image.width() > maxTextureSize_ || image.height() > maxTextureSize_);
        // Each bound is capped separately so that the copy is never enlarged: with a limit of
        // 4096, an 8000 x 1000 picture is fitted into 4096 x 1000 and becomes 4096 x 512. The map
        // key stays that of the original picture, so the next frame finds this texture without
        // scaling again.
        const bool uploaded = tooLarge ? texture->upload(image.scaled(std::min(image.width(), maxTextureSize_),
                                                                      std::min(image.height(), maxTextureSize_),
                                                                      Qt::KeepAspectRatio, Qt::SmoothTransformation))
                                       : texture->upload(image);
        // Nothing is stored on failure: the caller skips the quad, and the next frame that shows
        // the picture tries the upload again.
        if (!uploaded)
            return nullptr;
        ++uploads_;
    }
    return used_.emplace(key, std::move(texture)).first->second.get();
}

bool SlideTexture::draw(const std::vector<Layer>& layers, PixelBuffer& frame)
{
    // The format is tested first, so a frame that cannot be filled does not cause a context to be
    // made.
    if (frame.format() != PixelFormat::BGRA || !ready())
        return false;
    try {
        if (!target_ || target_->width() != frame.width() || target_->height() != frame.height()) {
            quads_.reset();
            target_ = RenderTarget::inFrameByteOrder(frame.width(), frame.height());
            quads_ = std::make_unique<QuadRenderer>(*target_);
        }
        // Pictures no layer shows any more are let go after this frame.
        textures_.merge(used_);
        // From here textures_ holds everything left from earlier frames. textureFor() moves back
        // what this frame shows, which is how a picture avoids a second upload.
        used_.clear();

        const QSizeF size(target_->width(), target_->height());
        quads_->beginPass();
        for (const Layer& layer : layers) {
            for (const ViewCaptureRenderer::Quad& quad : layer.quads) {
                using Source = ViewCaptureRenderer::Quad::Source;
                if (quad.source == Source::colour) {
                    const QColor& c = quad.colour;
                    quads_->drawSolidColor(quad.rect, size, QVector4D(c.redF(), c.greenF(), c.blueF(), c.alphaF()));
                    continue;
                }
                const QImage* picture = quad.source == Source::background ? layer.backgroundImage : layer.slideImage;
                if (!picture || picture->isNull())
                    continue;
                const Texture2D* texture = textureFor(*picture);
                if (!texture)
                    continue;
                // The background is shown whole in its rectangle; a part of the slide
                // image is the part under the quad, texel for pixel.
                const std::optional<QuadTextureCoordinates> uvs =
                    quad.source == Source::background
                        ? std::optional(quadTextureCoordinates(QSizeF(1, 1), QRectF(0, 0, 1, 1)))
                        : std::optional(quadTextureCoordinates(QSizeF(picture->size()), quad.rect));
                quads_->draw(uvs, texture, quad.rect, size, quad.opacity);
            }
        }
        // What remains was not claimed by any quad of this frame. If an error skips this step, the
        // leftovers stay in textures_ and are sorted out by the next frame that completes.
        textures_.clear();
        return PixelReadback::readNow(*target_, frame);
    } catch (const GpuError& error) {
        logLine(QStringLiteral("SlideService: slide not drawn on the GPU: ") + error.message());
        return false;
    }
}

} // namespace vantle
