// The four corners of a rectangle as a textured quad: clip-space positions and texture
// coordinates for a triangle strip (top left, top right, bottom left, bottom right).
// Rectangles are in pixels of the output, origin at the top left, y growing downwards;
// clip space grows upwards, so y is flipped for positions but not for texture
// coordinates (textures keep their top row first). Nothing is clamped: a rectangle
// beyond the output gives positions beyond -1...1.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QVector2D>
#include <QVector4D>

#include <array>

namespace vantle {

// Each position is (x, y, 0, 1): four 32-bit floats, 16 bytes apart.
using QuadVertices = std::array<QVector4D, 4>;
// Each coordinate is (u, v): two 32-bit floats, 8 bytes apart.
using QuadTextureCoordinates = std::array<QVector2D, 4>;

static_assert(sizeof(QuadVertices) == 64 && sizeof(QuadTextureCoordinates) == 32, "tightly packed vertex data");

// Computed in double precision, each value narrowed to float when stored.
QuadVertices quadVertices(const QSizeF& size, const QRectF& rect);
QuadTextureCoordinates quadTextureCoordinates(const QSizeF& size, const QRectF& rect);

} // namespace vantle
