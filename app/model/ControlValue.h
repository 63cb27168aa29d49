// A camera control value with the origin that produced it. The origin takes no part in
// equality or hashing: the same value from two parties is the same value. The coding is
// compiled once for each slider type, in the source file.
#pragma once

#include "app/model/ControlValueOrigin.h"
#include "app/model/SliderValueType.h"

namespace vantle {

template <typename T>
struct ControlValue {
    T value{};
    ControlValueOrigin origin = ControlValueOrigin::default_;

    friend bool operator==(const ControlValue& a, const ControlValue& b) { return a.value == b.value; }

    Json toJson() const;

    // "value" is first read as a 32-bit float and built into T from it (so a time may be
    // given as bare seconds, and a 64-bit value keeps only 32-bit precision); when that
    // fails it is read in T's own form. "origin" is required.
    static ControlValue fromJson(const Json& j);
};

extern template struct ControlValue<float>;
extern template struct ControlValue<double>;
extern template struct ControlValue<MediaTime>;

} // namespace vantle

template <typename T>
struct std::hash<vantle::ControlValue<T>> {
    size_t operator()(const vantle::ControlValue<T>& v) const { return vantle::SliderValueType<T>::hash(v.value); }
};
