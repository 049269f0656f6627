#pragma once

#include <string>
#include <string_view>
#include <vector>

// Texts cut into lines and words in place, as the files the game keeps are
// read (settings, records).
namespace hopwick {

// Takes the next line off the front of `text`: up to an LF, which goes too,
// or to the end. False once `text` is empty, so a final LF ends no extra
// line (as std::getline reads).
bool TakeLine(std::string_view& text, std::string_view& line);

// The words of `text`, between runs of any of the `blanks`.
std::vector<std::string_view> Words(std::string_view text, std::string_view blanks);

// `text` between two `quote`s, as safe to print to a terminal as to show
// in a box: a byte outside printable ASCII as \xNN, the quote and the
// backslash after a backslash, and a text over 60 bytes cut with "...".
std::string Quoted(std::string_view text, char quote = '"');

}  // namespace hopwick
