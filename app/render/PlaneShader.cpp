/*
 * Assembles one shader program per combination of plane effects, and the vertex arrays those
 * programs read. The options become preprocessor defines plus the GLSL snippets that the defined
 * branches of main() call, so a define and its snippet must be added together. Two coordinates
 * reach the fragment stage: the transformed one samples the picture and the key, while the
 * untransformed one places the circle and the clock face on the plane itself.
 */
#include "app/render/PlaneShader.h"

#include "app/render/ChromaKeyFilter.h"
#include "app/render/ClockFace.h"
#include "app/render/LookupTable.h"
#include "platform/gpu/GpuError.h"
#include "platform/gpu/ShaderProgram.h"

#include <QtGlobal>

namespace vantle {

const char* PlaneShader::circleMaskFunction()
{
    // The circle touches the plane's top and bottom edges; sideways it ends at 0.5 + 0.5 * 9 / 16
    // = 0.78125. Scaling all four channels keeps the colour premultiplied.
    return R"(
vec4 applyCircleMask(vec4 premultiplied, vec2 planeUV) {
    vec2 offset = planeUV - vec2(0.5);
    offset.x *= 16.0 / 9.0;
    float alpha = 1.0 - smoothstep(0.5 - 0.001, 0.5 + 0.001, length(offset));
    return premultiplied * alpha;
}
)";
}

const float (&PlaneShader::unitPlane())[20]
{
    static const float corners[20] = {
        -0.5f, 0.5f,  0, 0, 0,   //
        0.5f,  0.5f,  0, 1, 0,   //
        -0.5f, -0.5f, 0, 0, 1,   //
        0.5f,  -0.5f, 0, 1, 1,
    };
    return corners;
}

void PlaneShader::makePlaneVertices(const float* corners, GLuint& array, GLuint& buffer, GLenum usage)
{
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &buffer);
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The size is taken from the array reference, 20 floats or 80 bytes; sizeof(corners) would
    // give only the size of a pointer.
    glBufferData(GL_ARRAY_BUFFER, sizeof(unitPlane()), corners, usage);
    // Each corner is five floats: the position starts at byte 0, the texture coordinate at byte
    // 12, and the next corner at byte 20. Both calls record the buffer bound at that moment, so it
    // must be bound before them.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(1);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

QString PlaneShader::vertexSource()
{
    // Clip space is y-up; render targets keep the top row first, so y is negated.
    return QStringLiteral(R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 textureCoordinate;
uniform mat4 model_view_projection;
uniform mat3 contents_transform;
out vec2 uv;
out vec2 plane_uv;
void main() {
    plane_uv = textureCoordinate;
    uv = (contents_transform * vec3(textureCoordinate, 1.0)).xy;
    gl_Position = model_view_projection * vec4(position, 1.0);
    gl_Position.y = -gl_Position.y;
}
)");
}

QString PlaneShader::fragmentSource(const Options& options)
{
    QString source = QStringLiteral("precision highp float;\n");
    if (options.chromaKey) source += QStringLiteral("#define CHROMA_KEY 1\n");
    // The adjustments count only together with the key. Options with chromaAdjusts alone compare
    // different from the default ones but yield the same source and name.
    if (options.chromaKey && options.chromaAdjusts) source += QStringLiteral("#define CHROMA_KEY_ADJUSTS 1\n");
    if (options.lookupTable) source += QStringLiteral("#define LOOKUP_TABLE 1\n");
    if (options.circleMask) source += QStringLiteral("#define CIRCLE_MASK 1\n");
    if (options.clockFace) source += QStringLiteral("#define CLOCK_FACE 1\n");
    source += QStringLiteral("uniform sampler2D key_texture;\nuniform float node_opacity;\nin vec2 uv;\nin vec2 plane_uv;\n"
                             "out vec4 result;\n");
    // Snippets follow the defines and the shared declarations, so they can use both, and precede
    // main(), since GLSL needs a function declared before it is called.
    if (options.chromaKey) source += QString::fromLatin1(ChromaKeyFilter::compositeFunction());
    if (options.lookupTable) source += QString::fromLatin1(LookupTable::shaderFunction());
    if (options.circleMask) source += QString::fromLatin1(circleMaskFunction());
    if (options.clockFace) source += QString::fromLatin1(ClockFace::shaderFunction());
    // The grade works on unpremultiplied colour: red 0.25 at alpha 0.5 is looked up as 0.5, then
    // multiplied by 0.5 again. Texels with zero alpha skip it, which avoids dividing by zero. The
    // mask comes after the grade, so its soft edge scales colours already graded, and the opacity
    // comes last, so it fades the clock face too.
    source += QStringLiteral(R"(
void main() {
    vec4 c = texture(key_texture, uv);
#ifdef CHROMA_KEY
    c = applyChromaKey(c, uv);
#endif
#ifdef LOOKUP_TABLE
    if (c.a > 0.0) c = vec4(applyLookupTable(c.rgb / c.a) * c.a, c.a);
#endif
#ifdef CIRCLE_MASK
    c = applyCircleMask(c, plane_uv);
#endif
#ifdef CLOCK_FACE
    c = applyClockFace(c, plane_uv);
#endif
    result = c * node_opacity;
}
)");
    return source;
}

std::unique_ptr<ShaderProgram> PlaneShader::make(const Options& options)
{
    // The name lists the same choices as the defines, so a failed build can be traced to its
    // variant.
    QString name = QStringLiteral("plane");
    if (options.chromaKey) name += QStringLiteral("+chroma_key");
    if (options.chromaKey && options.chromaAdjusts) name += QStringLiteral("+adjusts");
    if (options.lookupTable) name += QStringLiteral("+lookup_table");
    if (options.circleMask) name += QStringLiteral("+circle_mask");
    if (options.clockFace) name += QStringLiteral("+clock_face");
    try {
        return std::make_unique<ShaderProgram>(name, vertexSource(), fragmentSource(options));
    } catch (const GpuError& error) {
        qFatal("%s", error.what());
    }
}

} // namespace vantle
