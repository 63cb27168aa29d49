// The glow of what a group of planes draws: the group is drawn into a picture of its own,
// which is blurred and added back onto itself `intensity` times, and the sum is laid
// "over" the target where the group stands (premultiplied, clamped to full light).
//
// The radius, in target pixels, is the blur's spread (the standard deviation of its
// Gaussian) and so sets how far the glow reaches beyond what glows (reach()). A wide blur
// has no detail finer than a few pixels, so it is worked out on a copy shrunk by up to
// four times each way (a box average), with two texels per linear sample: a software
// renderer then touches a small fraction of the texels a full-size blur would.
//
// Made, used and destroyed on the thread of a GPU context.
#pragma once

#include <QRect>
#include <QSize>

#include <memory>

namespace vantle {

class FullFramePass;
class RenderTarget;
class ShaderProgram;

class BloomFilter {
public:
    BloomFilter();
    ~BloomFilter();
    BloomFilter(const BloomFilter&) = delete;
    BloomFilter& operator=(const BloomFilter&) = delete;

    // How many pixels beyond what glows a glow of `radius` may change.
    static int reach(float radius);

    // The group's picture, `size` pixels, cleared to transparent and bound to be drawn into.
    RenderTarget& begin(QSize size);
    // The picture begun last with its glow, over `part` (of the size begun) of `target`;
    // leaves `target` bound with premultiplied "over" blending on. A glow of no intensity
    // or no radius lays the picture down as it is.
    void drawOver(RenderTarget& target, const QRect& part, float intensity, float radius);

private:
    std::unique_ptr<FullFramePass> pass_;
    std::unique_ptr<ShaderProgram> shrink_;
    std::unique_ptr<ShaderProgram> blur_;
    std::unique_ptr<ShaderProgram> composite_;
    std::unique_ptr<RenderTarget> picture_;
    std::unique_ptr<RenderTarget> shrunk_;
    std::unique_ptr<RenderTarget> across_;   // blurred across
    std::unique_ptr<RenderTarget> down_;     // and then down
};

} // namespace vantle
