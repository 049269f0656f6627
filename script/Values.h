#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scene/SceneObject.h"

// The text forms of the simulator's values. Every printed form reads back to
// exactly the value that was printed.
namespace hopwick::sim {

// A line that cannot be run; the reason is shown to the user as it is.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Twips: plain digits when whole (all of them, even for 1e20), else the
// shortest fixed-point text that reads back to the same float. Never an
// exponent.
std::string FormatTwips(float value);
// Reads `-?DIGITS[.DIGITS][e[+-]DIGITS]`, finite and within float range.
float ParseTwips(std::string_view text);

// Decimal digits with an optional leading '-', within [min, max].
std::int64_t ParseInteger(std::string_view text, std::int64_t min, std::int64_t max);
// Decimal digits without a sign.
std::uint64_t ParseCount(std::string_view text);

// Colours print as decimal; they read as decimal or as `&H0000FFFF&`.
OleColor ParseColour(std::string_view text);

bool ParseBool(std::string_view text);
std::string_view FormatBool(bool value);

// Double quotes around the text, with \" \\ \r \n escapes; other bytes as
// they are.
std::string QuoteText(std::string_view text);

// A picture by the name of the object that loads it.
PictureId ParsePicture(std::string_view text);

// A word as it may safely appear in a message: printable ASCII, other bytes
// as \xHH, cut short when long.
std::string Shown(std::string_view text);

}  // namespace hopwick::sim
