/*
 * Checks how a rectangle in output pixels, y down, becomes the clip-space corners and texture
 * coordinates of a quad, comparing all four corners with values worked out by hand. The last test
 * checks rounding instead.
 */
#include "app/render/QuadGeometry.h"

#include <gtest/gtest.h>

using namespace vantle;

TEST(QuadGeometryTest, CornersInStripOrder)
{
    struct Case {
        const char* name;
        QSizeF size;
        QRectF rect;
        QuadVertices vertices;
        QuadTextureCoordinates uvs;
    };
    // x becomes 2x / width - 1 and y becomes 1 - 2y / height: in the last case the left edge -50
    // of 100 gives -2 and the top edge 150 gives -2, with coordinates -0.5 and 1.5. Corners run
    // top left, top right, bottom left, bottom right.
    const Case cases[] = {
        {"whole output", {1920, 1080}, {0, 0, 1920, 1080},
         {QVector4D(-1, 1, 0, 1), QVector4D(1, 1, 0, 1), QVector4D(-1, -1, 0, 1), QVector4D(1, -1, 0, 1)},
         {QVector2D(0, 0), QVector2D(1, 0), QVector2D(0, 1), QVector2D(1, 1)}},
        {"top-left quarter", {1920, 1080}, {0, 0, 960, 540},
         {QVector4D(-1, 1, 0, 1), QVector4D(0, 1, 0, 1), QVector4D(-1, 0, 0, 1), QVector4D(0, 0, 0, 1)},
         {QVector2D(0, 0), QVector2D(0.5f, 0), QVector2D(0, 0.5f), QVector2D(0.5f, 0.5f)}},
        {"beyond the output, not clamped", {100, 100}, {-50, 150, 200, 50},
         {QVector4D(-2, -2, 0, 1), QVector4D(2, -2, 0, 1), QVector4D(-2, -3, 0, 1), QVector4D(2, -3, 0, 1)},
         {QVector2D(-0.5f, 1.5f), QVector2D(1.5f, 1.5f), QVector2D(-0.5f, 2), QVector2D(1.5f, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuadVertices vertices = quadVertices(c.size, c.rect);
        const QuadTextureCoordinates uvs = quadTextureCoordinates(c.size, c.rect);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(vertices[i], c.vertices[i]) << "vertex " << i;
            EXPECT_EQ(uvs[i], c.uvs[i]) << "coordinate " << i;
        }
    }
}

TEST(QuadGeometryTest, ComputedInDoubleThenNarrowed)
{
    // 1/3 of the width: narrowing once gives the float nearest the exact value.
    const QuadVertices vertices = quadVertices({3, 3}, {1, 1, 1, 1});
    // Subtracting 1 from an already narrowed 2/3 would carry that rounding error into the smaller
    // result.
    EXPECT_EQ(vertices[0].x(), float(2.0 / 3.0 - 1));
    EXPECT_EQ(quadTextureCoordinates({3, 3}, {1, 1, 1, 1})[0].x(), float(1.0 / 3.0));
}
