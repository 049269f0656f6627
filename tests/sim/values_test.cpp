/*
 * Tests the text forms in which the simulator reads and prints values: twips as floats, colours,
 * bounded integers and counts, quoted text, and the shortened word used in error messages. Floats
 * are checked by printing many values and reading them back bit for bit. The other forms are
 * checked by fixed examples of accepted and refused text, each refusal thrown as ScriptError.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "script/Values.h"

namespace hopwick::sim {
namespace {

// Accepts an optional minus, one or more digits, and, if a point follows, at least one digit after
// it: "-12.5" passes, while "5.", ".5", "1e3" and "+1" do not.
bool IsPlainDecimal(const std::string& text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t digitsStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digitsStart) return false;
    if (i == text.size()) return true;
    if (text[i] != '.') return false;
    const std::size_t fractionStart = ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i == text.size() && i > fractionStart;
}

// Every finite float prints as plain decimal (digits only when whole) and
// reads back to the very same bits: the extremes, the subnormals, the edge
// of whole floats at 2^23, and a spread of random bit patterns.
TEST(TwipsForm, EveryFiniteFloatReadsBackBitForBit) {
    std::vector<float> values = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 4425.0f, -1000000.0f, 8388607.5f, 8388608.0f, 16777217.0f,
        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
        std::nextafter(19080.0f, 0.0f), std::nextafter(19080.0f, 1e9f),
    };
    // A fixed seed gives the same 200000 values on every run, and bit patterns that make inf or
    // NaN are skipped.
    std::mt19937 random(20261212);
    while (values.size() < 200000) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) values.push_back(value);
    }

    for (const float value : values) {
        const std::string text = FormatTwips(value);
        SCOPED_TRACE(text);
        ASSERT_TRUE(IsPlainDecimal(text));
        // A point appears exactly when the value is not whole, so 4425 prints without one and
        // 8388607.5 keeps its .5.
        ASSERT_EQ(value == std::trunc(value), text.find('.') == std::string::npos);
        // Bits, not values, are compared, so -0 must read back with its sign rather than as 0.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(ParseTwips(text)), std::bit_cast<std::uint32_t>(value));
    }
}

TEST(TwipsForm, PrintsTheShortestText) {
    EXPECT_EQ(FormatTwips(4425.0f), "4425");
    EXPECT_EQ(FormatTwips(-1000000.0f), "-1000000");
    // 1e20f is not exactly 1e20; the digits printed are the float's exact whole value, with no
    // exponent.
    EXPECT_EQ(FormatTwips(1e20f), "100000002004087734272");
    EXPECT_EQ(FormatTwips(0.1f), "0.1");
    EXPECT_EQ(FormatTwips(-2.5f), "-2.5");
    // For a fraction, the fewest digits that read back to the same float are printed.
    EXPECT_EQ(FormatTwips(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(FormatTwips(1e-7f), "0.0000001");
}

TEST(TwipsForm, RejectsWhatIsNotAFiniteFloat) {
    for (const char* text : {"", "-", "abc", "inf", "-inf", "nan", "infinity", "1e39", "-1e39", "1e999999999999",
                             "0x10", "+5", ".5", "5.", "1e", "1e+", "1,5", "1 ", "5five", "--1"}) {
        EXPECT_THROW(ParseTwips(text), ScriptError) << text;
    }
    EXPECT_EQ(ParseTwips("1e3"), 1000.0f);
    EXPECT_EQ(ParseTwips("-0.5"), -0.5f);
    EXPECT_EQ(ParseTwips("3.4028235e38"), std::numeric_limits<float>::max());
    // Many digits are read exactly, not cut short.
    EXPECT_EQ(ParseTwips("16777217.00000000000000000000000000000000000000000000000001"), 16777218.0f);
}

TEST(ColourForm, ReadsDecimalAndHex) {
    // Decimal or &H hex, with the closing & optional and either case of H. Both forms reach the
    // full 32-bit range and no further.
    EXPECT_EQ(ParseColour("33023"), 33023u);
    EXPECT_EQ(ParseColour("&H0000FFFF&"), 0xFFFFu);
    EXPECT_EQ(ParseColour("&H000080FF"), 0x80FFu);
    EXPECT_EQ(ParseColour("&hffffff&"), 0xFFFFFFu);
    EXPECT_EQ(ParseColour("&HFFFFFFFF&"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseColour("4294967295"), 0xFFFFFFFFu);
    for (const char* text : {"", "&H", "&H&", "&HG0&", "&H-1", "&H+1", "&H100000000&", "&H1&&", "-1",
                             "4294967296", "0x00FF", "H00FF", "&O17"}) {
        EXPECT_THROW(ParseColour(text), ScriptError) << text;
    }
}

TEST(IntegerForm, StaysWithinItsRange) {
    // Both bounds are inclusive.
    EXPECT_EQ(ParseInteger("-32768", -32768, 32767), -32768);
    EXPECT_EQ(ParseInteger("32767", -32768, 32767), 32767);
    EXPECT_THROW(ParseInteger("32768", -32768, 32767), ScriptError);
    EXPECT_THROW(ParseInteger("-32769", -32768, 32767), ScriptError);
    EXPECT_THROW(ParseInteger("99999999999999999999999", -32768, 32767), ScriptError);
    EXPECT_THROW(ParseInteger("1.0", -32768, 32767), ScriptError);
    EXPECT_THROW(ParseInteger("+1", -32768, 32767), ScriptError);
    // ParseCount takes non-negative whole numbers, ten million among them.
    EXPECT_EQ(ParseCount("10000000"), 10000000u);
    EXPECT_THROW(ParseCount("-1"), ScriptError);
    EXPECT_THROW(ParseCount("99999999999999999999999"), ScriptError);
}

TEST(TextForm, EscapesQuotesBackslashesAndLineBreaks) {
    // Only CR, LF, the quote and the backslash are escaped; NUL and tab pass through raw inside
    // the quotes.
    EXPECT_EQ(QuoteText("Hopwick\r\nBy: Orlan Vesk"), R"("Hopwick\r\nBy: Orlan Vesk")");
    EXPECT_EQ(QuoteText("say \"hi\" \\ bye"), R"("say \"hi\" \\ bye")");
    EXPECT_EQ(QuoteText(""), R"("")");
    EXPECT_EQ(QuoteText(std::string("a\0b\tc", 5)), std::string("\"a\0b\tc\"", 7));
}

TEST(ShownWord, IsPrintableAndShort) {
    EXPECT_EQ(Shown("Tovik"), R"("Tovik")");
    // Unlike QuoteText, Shown writes NUL and other unprintable bytes as \x with two uppercase hex
    // digits.
    EXPECT_EQ(Shown(std::string("a\0\xff\"\\", 5)), R"("a\x00\xFF\"\\")");
    // Past 60 characters the word is cut, and "..." follows the closing quote.
    EXPECT_EQ(Shown(std::string(1000, 'x')), "\"" + std::string(60, 'x') + "\"...");
}

}  // namespace
}  // namespace hopwick::sim
