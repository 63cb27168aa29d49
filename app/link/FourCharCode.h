// A four-letter name as a number, first byte most significant ("stco" is 0x7374636F):
// the selectors of the camera helper's properties.
#pragma once

#include <QString>

#include <cstdint>

namespace vantle {

// 0 unless `text` has exactly four characters; a four-character text whose UTF-8 form is
// longer uses its first four bytes.
uint32_t fourCharCode(const QString& text);

} // namespace vantle
