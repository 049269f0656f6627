#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace hopwick {

// Round to nearest, halves to even, saturating at the limits of T. Casting an
// out-of-range float to an integer is undefined behaviour, so clamp first;
// NaN has no nearest integer and becomes 0.
template <typename T>
inline T RoundTo(double value) {
#if defined(__wasm_nontrapping_fptoint__)
    // WebAssembly's saturating conversion clamps and turns NaN into 0 by
    // itself: the tests below would only slow the overlap test down.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return __builtin_wasm_trunc_saturate_s_i32_f64(std::nearbyint(value));
    }
#endif
    constexpr double lo = std::numeric_limits<T>::min();
    constexpr double hi = std::numeric_limits<T>::max();
    // lrint rounds in the default mode, which is to nearest even; without
    // errno (-fno-math-errno) it is the processor's one conversion instruction.
    if (value >= lo && value <= hi) [[likely]] return static_cast<T>(std::lrint(value));
    if (value > hi) return std::numeric_limits<T>::max();
    if (value < lo) return std::numeric_limits<T>::min();
    return T{0};
}

inline std::int32_t ToInt32(double value) { return RoundTo<std::int32_t>(value); }
inline std::int16_t ToInt16(double value) { return RoundTo<std::int16_t>(value); }

// Narrow a double to a float attribute; beyond the float range the
// conversion is undefined, so stop at the largest finite float.
inline float ToFloat(double value) {
    constexpr double hi = std::numeric_limits<float>::max();
    if (value > hi) return std::numeric_limits<float>::max();
    if (value < -hi) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// A 16-bit counter or speed stops at its limit instead of wrapping.
inline std::int16_t AddSaturated(std::int16_t value, int step) {
    const int sum = value + step;
    if (sum > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (sum < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(sum);
}

}  // namespace hopwick
