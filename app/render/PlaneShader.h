// The fragment program variants a scene plane is drawn with: its texture, then the
// chroma key (ChromaKeyFilter's composite, reading the matte prepared for this frame),
// then the lookup-table grade, then the circle mask, then the clock face's second hand
// (ClockFace), then the node's opacity. All premultiplied; blend with
// (ONE, ONE_MINUS_SRC_ALPHA).
//
// Vertex inputs: location 0 the position (vec3, plane units), location 1 the plane's
// texture coordinate (vec2, (0, 0) at the top left). Uniforms: "model_view_projection"
// (mat4), "contents_transform" (mat3 applied to the texture coordinate before sampling),
// "key_texture" (sampler2D: the plane's picture), "node_opacity" (float), and those of
// the chroma key, the lookup table and the clock face (see their shaderFunction()s) when
// used.
//
// Made on the thread of a GPU context.
#pragma once

#include "app/render/SceneGeometry.h"
#include "platform/gpu/Gl.h"

#include <QString>

#include <memory>
#include <set>

namespace vantle {

class ShaderProgram;

class PlaneShader {
public:
    struct Options {
        bool chromaKey = false;
        bool chromaAdjusts = false;   // the key's gamma, brightness or contrast are set
        bool lookupTable = false;
        bool circleMask = false;
        bool clockFace = false;
        bool operator==(const Options&) const = default;
        auto operator<=>(const Options&) const = default;
    };

    // The circle mask for a round picture in picture: radius 0.5 about the centre of
    // the plane's texture coordinates, the horizontal offset scaled by 16/9 so that it is
    // a true circle on a 16:9 plane; a soft edge from 0.499 to 0.501. Declares
    // `vec4 applyCircleMask(vec4 premultiplied, vec2 planeUV)`.
    static const char* circleMaskFunction();

    // The unit plane the vertex stage places: a plane one unit wide and high facing +z,
    // centred on its node; per corner the position (x, y, z) then the texture coordinate,
    // in strip order top left, top right, bottom left, bottom right.
    static const float (&unitPlane())[20];
    // A new vertex array over a new buffer holding `corners` (20 floats laid out as the
    // unit plane) as the vertex stage reads them; the caller deletes both.
    static void makePlaneVertices(const float* corners, GLuint& array, GLuint& buffer, GLenum usage);

    static QString vertexSource();
    static QString fragmentSource(const Options& options);
    // A program of the variant; our own sources failing to build is a programming error
    // and stops the process.
    static std::unique_ptr<ShaderProgram> make(const Options& options);
};

} // namespace vantle
