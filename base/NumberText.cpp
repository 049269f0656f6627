#include "base/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace hopwick {

namespace {

// An exponent this large says "far beyond any float" whatever the digits;
// more of its digits change nothing.
constexpr std::int64_t kFarExponent = 1'000'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllZeros(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

// The nearest Number to [-]WHOLEFRACTION x 10^(exponent - fraction digits),
// given to the C library as digits and an exponent: a form every locale
// reads alike, having no decimal point.
template <typename Number>
Number Nearest(bool negative, std::string_view whole, std::string_view fraction, std::int64_t exponent) {
    constexpr std::size_t kSignAndExponent = 24;
    std::array<char, 64> small;
    std::string large;
    char* text = small.data();
    const std::size_t size = whole.size() + fraction.size() + kSignAndExponent;
    if (size > small.size()) {
        large.resize(size);
        text = large.data();
    }
    char* end = text;
    if (negative) *end++ = '-';
    end = std::copy(whole.begin(), whole.end(), end);
    end = std::copy(fraction.begin(), fraction.end(), end);
    std::snprintf(end, kSignAndExponent, "e%lld",
                  static_cast<long long>(exponent - static_cast<std::int64_t>(fraction.size())));
    if constexpr (std::is_same_v<Number, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// A positive number's significant digits and the power of ten of the first:
// value = D.DDD x 10^exponent.
struct Digits {
    std::array<char, 24> digit{};
    int count = 0;
    int exponent = 0;

    std::string_view View() const { return std::string_view(digit.data(), static_cast<std::size_t>(count)); }
};

// The first `count` significant digits of `value`, correctly rounded.
Digits Rounded(double value, int count) {
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%.*e", count - 1, value);
    Digits digits;
    const char* c = text.data();
    // Skips the decimal point, whatever the locale makes it.
    for (; *c != 'e'; ++c) {
        if (IsDigit(*c)) digits.digit[static_cast<std::size_t>(digits.count++)] = *c;
    }
    digits.exponent = std::atoi(c + 1);
    return digits;
}

template <typename Number>
Number ValueOf(const Digits& digits) {
    return Nearest<Number>(false, digits.View(), {}, digits.exponent - (digits.count - 1));
}

// The next number of as many significant digits up (+1) or down (-1).
Digits Step(Digits digits, int direction) {
    char* const digit = digits.digit.data();
    const char wraps = direction > 0 ? '9' : '0';
    int i = digits.count - 1;
    for (; i >= 0 && digit[i] == wraps; --i) digit[i] = direction > 0 ? '0' : '9';
    if (i >= 0) digit[i] = static_cast<char>(digit[i] + direction);
    if (direction > 0 && i < 0) {
        // 999 + 1 is 1000: the next power of ten.
        digit[0] = '1';
        ++digits.exponent;
    } else if (direction < 0 && digit[0] == '0') {
        // 1000 - 1 is 999.9 at as many digits, below the power of ten.
        std::fill_n(digit, digits.count, '9');
        --digits.exponent;
    }
    return digits;
}

// Digits of the given count that read back to `value`, the nearest to it
// when there are two; nothing when no number of that many digits does. The
// correctly rounded one is the nearest; when it reads as another float, only
// its neighbour on the far side of the value can still read back (the span
// that reads back is lopsided at a power of two).
template <typename Number>
std::optional<Digits> ReadingBack(Number value, int count) {
    const Digits nearest = Rounded(value, count);
    const Number read = ValueOf<Number>(nearest);
    if (read == value) return nearest;
    const Digits beyond = Step(nearest, read > value ? -1 : 1);
    if (ValueOf<Number>(beyond) == value) return beyond;
    return std::nullopt;
}

// The shortest digits that read back to `value` (finite, positive). If some
// count of digits reads back, so does every larger count, and max_digits10
// always does: halving the range finds the shortest.
template <typename Number>
Digits Shortest(Number value) {
    int low = 1;
    int high = std::numeric_limits<Number>::max_digits10;
    Digits shortest = *ReadingBack(value, high);
    while (low < high) {
        const int middle = (low + high) / 2;
        if (const std::optional<Digits> found = ReadingBack(value, middle)) {
            shortest = *found;
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return shortest;
}

std::string Fixed(bool negative, const Digits& digits) {
    std::string_view significant = digits.View();
    while (significant.size() > 1 && significant.back() == '0') significant.remove_suffix(1);
    std::string text = negative ? "-" : "";
    if (digits.exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-digits.exponent - 1), '0');
        text += significant;
        return text;
    }
    const auto whole = static_cast<std::size_t>(digits.exponent) + 1;
    text += significant.substr(0, whole);
    if (significant.size() > whole) {
        text += '.';
        text += significant.substr(whole);
    } else {
        text.append(whole - significant.size(), '0');
    }
    return text;
}

template <typename Number>
std::string Plain(Number value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == std::trunc(value)) {
        // Every digit of a whole number, exactly: 320 holds the largest double.
        std::array<char, 320> text{};
        const int length = std::snprintf(text.data(), text.size(), "%.0f", static_cast<double>(value));
        return std::string(text.data(), static_cast<std::size_t>(length));
    }
    return Fixed(std::signbit(value), Shortest(std::fabs(value)));
}

}  // namespace

std::string PlainDecimal(double value) { return Plain(value); }

std::string PlainDecimal(float value) { return Plain(value); }

template <typename Number>
std::optional<DecimalNumber<Number>> ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    const bool negative = text.starts_with('-');
    if (negative) ++i;
    const auto digitsFrom = [&](std::size_t start) {
        while (i < text.size() && IsDigit(text[i])) ++i;
        return text.substr(start, i - start);
    };
    const std::string_view whole = digitsFrom(i);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') fraction = digitsFrom(++i);
    if (whole.empty() && fraction.empty()) return std::nullopt;

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const std::string_view digits = digitsFrom(i);
        if (digits.empty()) return std::nullopt;
        for (const char digit : digits) exponent = std::min(exponent * 10 + (digit - '0'), kFarExponent);
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    DecimalNumber<Number> number;
    number.value = Nearest<Number>(negative, whole, fraction, exponent);
    number.inRange = std::isfinite(number.value) && (number.value != 0 || (AllZeros(whole) && AllZeros(fraction)));
    return number;
}

template std::optional<DecimalNumber<float>> ReadDecimal<float>(std::string_view text);
template std::optional<DecimalNumber<double>> ReadDecimal<double>(std::string_view text);

}  // namespace hopwick
