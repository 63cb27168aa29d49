/*
 * Builds tables from cube text or stored bytes, uploads them and supplies the GLSL that samples
 * them. The private constructor checks nothing, so the two factories must establish the size rule
 * that upload() relies on.
 */
#include "app/render/LookupTable.h"

#include "app/render/CubeParser.h"
#include "platform/gpu/Texture3D.h"

namespace vantle {

LookupTable LookupTable::fromCube(const QString& text)
{
    CubeParser parser;
    parser.addText(text);
    CubeParser::Table table = parser.finish();
    return LookupTable(std::move(table.data), table.dimension);
}

LookupTable LookupTable::fromStored(const QByteArray& data, int dimension)
{
    if (dimension < 1 || dimension > kLargestDimension)
        throw CodingError(QStringLiteral("A stored table of dimension %1 is not usable").arg(dimension).toStdString());
    // A dimension of 33 needs 33 * 33 * 33 * 4 = 143748 bytes; both shorter and longer data are
    // refused.
    const qint64 expected = qint64(dimension) * dimension * dimension * 4;
    if (data.size() != expected)
        throw CodingError(QStringLiteral("A stored table of dimension %1 needs %2 bytes, not %3")
                              .arg(dimension)
                              .arg(expected)
                              .arg(data.size())
                              .toStdString());
    return LookupTable(data, dimension);
}

bool LookupTable::upload(Texture3D& texture) const
{
    // Only the pointer and the edge length are passed, so the byte count must already match the
    // dimension.
    return texture.upload(reinterpret_cast<const std::uint8_t*>(data_.constData()), dimension_);
}

// With N = 2 the scale is 0.5 and the offset 0.25, so inputs 0 and 1 land on the texel centres
// 0.25 and 0.75. Inputs outside 0 to 1 are clamped first and grade as the nearest end.
const char* LookupTable::shaderFunction()
{
    // Entry i sits at the centre of texel i: scale into [0.5, N - 0.5] / N so the
    // hardware's trilinear filter interpolates between entries, not towards the edges.
    return R"(
uniform mediump sampler3D lookup_table;
uniform float lookup_table_size;
vec3 applyLookupTable(vec3 rgb) {
    vec3 scale = vec3((lookup_table_size - 1.0) / lookup_table_size);
    vec3 offset = vec3(0.5 / lookup_table_size);
    return texture(lookup_table, clamp(rgb, 0.0, 1.0) * scale + offset).rgb;
}
)";
}

} // namespace vantle
