#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace hopwick {

namespace detail {

// Round to nearest, halves to even, as an addition: adding 1.5 * 2^52 leaves
// a double whose last bit is worth 1, so the sum is rounded to a whole
// number in the default mode, and its bits less the constant's are that
// number. The result is the rounded value wherever that is within int32's
// range; anything else (out of range, NaN, the infinities) comes out
// outside it. The WebAssembly build's rounding (see RoundTo); plain C++, so
// that the native tests check it.
inline std::int64_t RoundByShift(double value) {
    constexpr double kShift = 0x1.8p52;
    constexpr std::uint64_t kShiftBits = 0x4338000000000000;
    return static_cast<std::int64_t>(__builtin_bit_cast(std::uint64_t, value + kShift) - kShiftBits);
}

}  // namespace detail

// Round to nearest, halves to even, saturating at the limits of T. Casting an
// out-of-range float to an integer is undefined behaviour, so clamp first;
// NaN has no nearest integer and becomes 0.
template <typename T>
inline T RoundTo(double value) {
#if defined(__wasm__)
    // V8 makes rounding and converting seven instructions; the shift is an
    // addition and a move, which takes the WebAssembly tick to within 1.5
    // times the native one. The rest, rare, takes the saturating conversion.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        const std::int64_t rounded = detail::RoundByShift(value);
        if (rounded == static_cast<std::int32_t>(rounded)) [[likely]] return static_cast<std::int32_t>(rounded);
#if defined(__wasm_nontrapping_fptoint__)
        return __builtin_wasm_trunc_saturate_s_i32_f64(std::nearbyint(value));
#endif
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
