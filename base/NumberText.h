#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers as decimal text with the same digits on every platform (the score
// caption, the simulator's values), whatever the C++ library offers and
// whatever the locale. The C library's correctly rounded printf and strtod
// do the arithmetic.
namespace hopwick {

// The shortest plain decimal text that reads back to exactly `value`: an
// optional '-', digits, and a '.' with more digits only when the value has a
// fraction. Never an exponent: whole values print all their digits (1e20f is
// "100000002004087734272"). Negative zero is "-0"; infinities and NaN are
// "inf", "-inf", "nan" and "-nan". The same text as std::to_chars with
// std::chars_format::fixed.
std::string PlainDecimal(double value);
std::string PlainDecimal(float value);

// The nearest float or double to a decimal number, halves to even. Beyond
// the type's range the value is infinite, and below half its smallest
// subnormal it is zero; either way `inRange` is false.
template <typename Number>
struct DecimalNumber {
    Number value = 0;
    bool inRange = false;
};

// Reads `[-]DIGITS[.DIGITS][(e|E)[+|-]DIGITS]`, where one of the two runs of
// digits before the exponent may be empty; nothing for any other text.
template <typename Number>
std::optional<DecimalNumber<Number>> ReadDecimal(std::string_view text);

extern template std::optional<DecimalNumber<float>> ReadDecimal<float>(std::string_view text);
extern template std::optional<DecimalNumber<double>> ReadDecimal<double>(std::string_view text);

}  // namespace hopwick
