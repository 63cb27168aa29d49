// A 3D colour lookup table: N³ entries of four bytes (red, green, blue, 255), red
// changing fastest, then green, then blue, as the rows of a cube file come. Read from
// cube text or from its stored form; every table that exists is whole (exactly N³
// entries, 1 <= N <= kLargestDimension), so uploading it never reads past its bytes.
#pragma once

#include "platform/core/JsonFwd.h"

#include <QByteArray>
#include <QString>

namespace vantle {

class Texture3D;

class LookupTable {
public:
    // The largest edge every GLES 3 device can hold as a 3D texture.
    static constexpr int kLargestDimension = 256;

    // Reads cube text as CubeParser does (which see); throws CodingError with the reason
    // when it holds no whole table.
    static LookupTable fromCube(const QString& text);
    // The stored pair (bytes and dimension); throws CodingError unless it is a whole
    // table.
    static LookupTable fromStored(const QByteArray& data, int dimension);

    int dimension() const { return dimension_; }
    const QByteArray& data() const { return data_; }
    bool operator==(const LookupTable&) const = default;

    // Puts the table into `texture` (RGBA8, trilinear); false when the GPU cannot hold it.
    bool upload(Texture3D& texture) const;

    // GLSL declaring the uniforms "lookup_table" (sampler3D) and "lookup_table_size"
    // (float, N) and `vec3 applyLookupTable(vec3 rgb)`, which grades an unpremultiplied
    // colour by trilinear interpolation between the table's entries (entry 0 at 0.0,
    // entry N-1 at 1.0).
    static const char* shaderFunction();

private:
    LookupTable(QByteArray data, int dimension) : data_(std::move(data)), dimension_(dimension) {}

    QByteArray data_;
    int dimension_ = 0;
};

} // namespace vantle
