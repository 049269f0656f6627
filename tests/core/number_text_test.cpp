// The portable number text against this platform's own std::to_chars and
// std::from_chars, which have every digit right but are missing elsewhere.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "base/NumberText.h"

namespace hopwick {
namespace {

// Fixed format with no precision gives the shortest digits that read back, written without an
// exponent. The 1200-char buffer exceeds the longest such text either type gives, for example the
// 326 chars of 5e-324 checked below.
template <typename Number>
std::string ToChars(Number value) {
    std::array<char, 1200> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return std::string(text.data(), result.ptr);
}

// Special values, the edges of the range, halves, whole numbers, numbers on
// either side of every power of two (where the span that reads back is
// lopsided) and of ten, and random bit patterns.
template <typename Number, typename Bits>
std::vector<Number> Samples(std::size_t randomCount) {
    using Limits = std::numeric_limits<Number>;
    std::vector<Number> values;
    // The literals are long double so that each one is cast once to the tested type; 1e22 and 1e23
    // sit on either side of the largest power of ten a double holds exactly.
    for (const long double value : {0.0L, 1.0L, 0.5L, 2.5L, 0.1L, 0.2L, 0.3L, 1.0L / 3, 4425.0L, 4425.5L, 19080.0L,
                                    112.5L, 1e7L, 1e15L, 1e16L, 1e20L, 1e22L, 1e23L}) {
        values.push_back(static_cast<Number>(value));
    }
    values.insert(values.end(), {Limits::max(), Limits::min(), Limits::denorm_min(), Limits::epsilon(),
                                 Limits::infinity(), Limits::quiet_NaN(), std::nextafter(Limits::min(), Number{0}),
                                 std::nextafter(Number{1}, Number{2}), std::nextafter(Number{1}, Number{0})});
    // For double this runs from 2^-1074 (denorm_min) to 2^1023, since min_exponent is -1021 and
    // digits is 53. Below a power of two the spacing halves, so the neighbour toward zero checks
    // the lopsided case.
    for (int exponent = Limits::min_exponent - Limits::digits; exponent < Limits::max_exponent; ++exponent) {
        const Number power = std::ldexp(Number{1}, exponent);
        values.insert(values.end(), {power, std::nextafter(power, Number{0}), std::nextafter(power, Limits::infinity())});
    }
    // Casting from long double keeps each power of ten as near as the target type can hold, for
    // example 10^-307 up to 10^308 for double.
    for (int exponent = Limits::min_exponent10; exponent <= Limits::max_exponent10; ++exponent) {
        values.push_back(static_cast<Number>(std::pow(10.0L, exponent)));
    }
    // The seed is fixed so every run checks the same patterns. For float only the low 32 bits are
    // kept, and random bits also give NaNs, infinities and subnormals.
    std::mt19937_64 random(20261213);
    for (std::size_t i = 0; i < randomCount; ++i) values.push_back(std::bit_cast<Number>(static_cast<Bits>(random())));
    // The count is taken before the loop because push_back grows the vector; negating 0 gives -0,
    // and negating a NaN flips its sign bit.
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i) values.push_back(-values[i]);
    return values;
}

template <typename Number, typename Bits>
void PrintsAsToChars(std::size_t randomCount) {
    for (const Number value : Samples<Number, Bits>(randomCount)) {
        // The bit pattern tells which value failed, even for NaN, where the printed texts look
        // alike.
        ASSERT_EQ(PlainDecimal(value), ToChars(value)) << std::bit_cast<Bits>(value);
    }
}

TEST(PlainDecimal, PrintsTheDigitsOfToCharsForDoubles) { PrintsAsToChars<double, std::uint64_t>(20000); }

TEST(PlainDecimal, PrintsTheDigitsOfToCharsForFloats) { PrintsAsToChars<float, std::uint32_t>(50000); }

TEST(PlainDecimal, Examples) {
    EXPECT_EQ(PlainDecimal(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(PlainDecimal(0.1f), "0.1");
    EXPECT_EQ(PlainDecimal(1e20f), "100000002004087734272");
    EXPECT_EQ(PlainDecimal(1e23), "99999999999999991611392");
    EXPECT_EQ(PlainDecimal(-2.5f), "-2.5");
    EXPECT_EQ(PlainDecimal(1e-7f), "0.0000001");
    EXPECT_EQ(PlainDecimal(-0.0), "-0");
    // 5e-324 prints as "0.", then 323 zeros, then "5".
    EXPECT_EQ(PlainDecimal(5e-324).size(), 2u + 323 + 1);
}

// What std::from_chars makes of the text, in the same terms.
template <typename Number>
DecimalNumber<Number> FromChars(const std::string& text) {
    DecimalNumber<Number> number;
    // On a range error from_chars leaves number.value as it was, so the value is only compared
    // while inRange holds.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.value);
    // Every text is expected to be consumed whole; a partial read would make the comparison
    // meaningless.
    EXPECT_EQ(end, text.data() + text.size()) << text;
    number.inRange = error == std::errc{};
    return number;
}

template <typename Number, typename Bits>
void ReadsAsFromChars(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::optional<DecimalNumber<Number>> read = ReadDecimal<Number>(text);
        ASSERT_TRUE(read.has_value());
        const DecimalNumber<Number> expected = FromChars<Number>(text);
        ASSERT_EQ(read->inRange, expected.inRange);
        if (expected.inRange) {
            ASSERT_EQ(std::bit_cast<Bits>(read->value), std::bit_cast<Bits>(expected.value));
        } else {
            // Out of range, only ReadDecimal's value is checked: infinity for a number too large,
            // zero for one too small.
            ASSERT_TRUE(std::isinf(read->value) || read->value == 0);
        }
    }
}

// Halfway cases, the edges of the range, long runs of digits, and random
// mantissas and exponents across the whole range and beyond.
std::vector<std::string> DecimalTexts(int largestExponent) {
    // Among the fixed texts are halfway points such as 2^53+1 and 2^24+1, texts on either side of
    // the smallest subnormal and the largest finite value, exponents too long for any integer
    // type, and 400-digit runs.
    std::vector<std::string> texts = {
        "0", "-0", "000.000", "1", "0.5", ".5", "5.", "-12.5e-1", "1E3", "1e+3", "9007199254740993",
        "9007199254740995", "16777217", "16777219", "0.1000000000000000055511151231257827021181583404541015625",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "4.9406564584124654e-324", "2.2250738585072011e-308",
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "3.4028235e38",
        "3.40282356e38", "3.40282357e38", "1.4e-45", "7.006e-46", "7.007e-46", "1.17549435e-38",
        "1e999999999999999999999", "1e-999999999999999999999", "0e999999999999999999999",
        "16777217.00000000000000000000000000000000000000000000000001", std::string(400, '9'),
        "0." + std::string(400, '0') + "1e400",
    };
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 20000; ++i) {
        // Mantissas have up to 15 digits. The point goes at a position from 1 to size, so it never
        // comes before the first digit but may end the text, as in "5.". Exponents fall in
        // [-largestExponent, largestExponent]; 340 and 60 lie past each type's range, so overflow
        // and underflow both occur.
        std::string text = std::to_string(random() % 1'000'000'000'000'000ULL);
        if (random() % 2) text.insert(text.size() - random() % text.size(), ".");
        text += "e" + std::to_string(static_cast<int>(random() % (2 * largestExponent + 1)) - largestExponent);
        texts.push_back(random() % 2 ? text : "-" + text);
    }
    return texts;
}

TEST(ReadDecimal, ReadsAsFromCharsForDoubles) { ReadsAsFromChars<double, std::uint64_t>(DecimalTexts(340)); }

TEST(ReadDecimal, ReadsAsFromCharsForFloats) { ReadsAsFromChars<float, std::uint32_t>(DecimalTexts(60)); }

TEST(ReadDecimal, EveryPrintedNumberReadsBack) {
    for (const double value : Samples<double, std::uint64_t>(2000)) {
        // Infinities and NaNs are skipped because ReadDecimal rejects "inf" and "nan".
        if (!std::isfinite(value)) continue;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadDecimal<double>(PlainDecimal(value))->value),
                  std::bit_cast<std::uint64_t>(value));
    }
}

TEST(ReadDecimal, RejectsOtherText) {
    // Only a leading '-' is accepted as a sign. There must be a digit before any exponent and
    // after the 'e' and its sign, and no spaces, commas, hex, words or suffixes.
    for (const char* text : {"", "-", ".", "-.", "e5", ".e5", "1e", "1e+", "1e-", "+1", "1 ", " 1", "1,5", "1.2.3",
                             "--1", "0x10", "inf", "nan", "1e5x", "1f"}) {
        EXPECT_FALSE(ReadDecimal<double>(text).has_value()) << text;
        EXPECT_FALSE(ReadDecimal<float>(text).has_value()) << text;
    }
}

// The window's toolkit takes the user's locale, where the decimal point may
// be a comma; the digits must not change with it.
TEST(NumberText, IgnoresTheLocale) {
    // The name is copied because the pointer setlocale returns may be overwritten by the next
    // call; it is restored at the end.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(PlainDecimal(112.5), "112.5");
    EXPECT_EQ(PlainDecimal(0.1f), "0.1");
    EXPECT_EQ(ReadDecimal<double>("12.25")->value, 12.25);
    EXPECT_EQ(ReadDecimal<float>("-0.5e1")->value, -5.0f);
    std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace hopwick
