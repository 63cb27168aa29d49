// A half-open range of positions in a card's text, counted in UTF-16 units (QString
// indices), the unit every card editor and text operation shares.
#pragma once

namespace vantle {

struct TextRange {
    int location = 0;
    int length = 0;

    int end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

} // namespace vantle
