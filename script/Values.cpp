/*
 * Reads and prints the script's value forms: twips as floats, bounded signed integers, unsigned
 * counts, colours in decimal or `&H` hex, booleans, quoted text and picture names. Each parser
 * first checks the text's shape with the local digit scanner and only then converts it with
 * `from_chars` or `ReadDecimal`. A text of the wrong shape and a value out of range get different
 * messages. Every failure throws `ScriptError`, naming the offending text through `Shown`.
 */
#include "script/Values.h"

#include <charconv>
#include <limits>
#include <optional>

#include "base/NumberText.h"
#include "base/Text.h"

namespace hopwick::sim {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from `i`; false when there is none.
bool SkipDigits(std::string_view text, std::size_t& i) {
    // The start is kept so the result tells whether at least one digit was taken; `i` is left just
    // past the run either way.
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i > start;
}

// Matches the whole text or nothing. For example, "-1.5e+3" passes, while "1." and "1e" fail
// because digits must follow the point or exponent, ".5" fails for want of a leading digit, and ""
// fails.
bool IsDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    if (!SkipDigits(text, i)) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!SkipDigits(text, i)) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!SkipDigits(text, i)) return false;
    }
    // Any leftover character, as in "12px", rejects the text.
    return i == text.size();
}

}  // namespace

std::string FormatTwips(float value) { return PlainDecimal(value); }

float ParseTwips(std::string_view text) {
    // Checking the form first keeps out inf, nan, hex floats and the like.
    if (!IsDecimalNumber(text)) throw ScriptError("expected a number of twips, not " + Shown(text));
    // Reached only for text of the checked shape, so a failure here means the value lies beyond a
    // float; both a missing result and one flagged out of range are reported that way.
    const std::optional<DecimalNumber<float>> number = ReadDecimal<float>(text);
    if (!number || !number->inRange) throw ScriptError(Shown(text) + " is out of the range of a 32-bit float");
    return number->value;
}

std::int64_t ParseInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    // The shape is checked here so that `from_chars` never sees a '+', spaces or trailing text; a
    // lone "-" fails because no digit follows it.
    std::size_t i = text.starts_with('-') ? 1 : 0;
    if (!SkipDigits(text, i) || i != text.size()) throw ScriptError("expected a whole number, not " + Shown(text));
    std::int64_t value = 0;
    // For a signed type `from_chars` reads the '-' itself; after the shape check its only possible
    // error is overflow, as with "99999999999999999999", which gets the same message as a value
    // outside [min, max].
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || value < min || value > max) {
        // The message names the bounds so the user sees the allowed range.
        throw ScriptError(Shown(text) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) +
                          ")");
    }
    return value;
}

std::uint64_t ParseCount(std::string_view text) {
    std::size_t i = 0;
    // No sign is accepted, so "-1" and "+1" are shape errors here rather than range errors.
    if (!SkipDigits(text, i) || i != text.size()) {
        throw ScriptError("expected a count (digits only), not " + Shown(text));
    }
    std::uint64_t value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) {
        // After the shape check only a value above 18446744073709551615 can make `from_chars`
        // fail.
        throw ScriptError(Shown(text) + " is too large");
    }
    return value;
}

OleColor ParseColour(std::string_view text) {
    if (!text.starts_with("&H") && !text.starts_with("&h")) {
        // Without the prefix a colour is a decimal integer from 0 to the type's maximum, so a
        // negative decimal is refused as out of range.
        return static_cast<OleColor>(ParseInteger(text, 0, std::numeric_limits<OleColor>::max()));
    }
    std::string_view digits = text.substr(2);
    // The closing '&' is optional: "&HFF&" and "&HFF" both read as 255.
    if (digits.ends_with('&')) digits.remove_suffix(1);
    std::uint64_t value = 0;
    // Base 16 takes digits of either case; `end` records where parsing stopped, for the check
    // below.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars would also take a sign; a colour has none.
    if (digits.empty() || digits.front() == '-' || end != digits.data() + digits.size()) {
        // Thrown when no digit follows "&H" (the empty test runs first, so `front()` is never read
        // on empty digits), when a sign appears, or when characters are left over, as in "&HFFG".
        throw ScriptError("expected a colour like &H0000FFFF&, not " + Shown(text));
    }
    // Overflow of the 64-bit read and values above the colour type's maximum are both range
    // errors.
    if (error != std::errc{} || value > std::numeric_limits<OleColor>::max()) {
        throw ScriptError(Shown(text) + " is out of range for a colour");
    }
    return static_cast<OleColor>(value);
}

bool ParseBool(std::string_view text) {
    // Only exact lowercase words are accepted; "True" and "1" throw.
    if (text == "true") return true;
    if (text == "false") return false;
    throw ScriptError("expected true or false, not " + Shown(text));
}

std::string_view FormatBool(bool value) { return value ? "true" : "false"; }

std::string QuoteText(std::string_view text) {
    std::string quoted = "\"";
    // Only the quote, the backslash, CR and LF are escaped; every other byte is copied as it is.
    for (const char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\r': quoted += "\\r"; break;
        case '\n': quoted += "\\n"; break;
        default: quoted += c;
        }
    }
    return quoted + '"';
}

PictureId ParsePicture(std::string_view text) {
    std::string names;
    // Walks the enum by integer value from `Tovik` through `fireFlower`, comparing each name and
    // building the list that the error message shows.
    for (int i = static_cast<int>(PictureId::Tovik); i <= static_cast<int>(PictureId::fireFlower); ++i) {
        const auto id = static_cast<PictureId>(i);
        if (PictureName(id) == text) return id;
        // The separator goes before every name but the first.
        names += names.empty() ? "" : ", ";
        names += PictureName(id);
    }
    throw ScriptError("no picture is called " + Shown(text) + " (pictures: " + names + ")");
}

// All messages show user text through `Quoted`.
std::string Shown(std::string_view text) { return Quoted(text); }

}  // namespace hopwick::sim
