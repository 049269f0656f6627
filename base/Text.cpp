/*
 * Cuts text into lines and words as views into the caller's buffer, valid only while that buffer
 * lives, and quotes text with escapes for display.
 */
#include "base/Text.h"

namespace hopwick {

bool TakeLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    const std::size_t end = text.find('\n');
    line = text.substr(0, end);
    // A last line without an LF takes the rest; otherwise the LF is dropped too, so "a\nb" yields
    // "a" then "b".
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return true;
}

std::vector<std::string_view> Words(std::string_view text, std::string_view blanks) {
    std::vector<std::string_view> words;
    for (std::size_t start = text.find_first_not_of(blanks); start != std::string_view::npos;) {
        // At the last word `end` is npos: substr takes the rest, and searching from npos yields
        // npos, which ends the loop.
        const std::size_t end = text.find_first_of(blanks, start);
        words.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(blanks, end);
    }
    return words;
}

std::string Quoted(std::string_view text, char quote) {
    constexpr std::size_t kLongest = 60;
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string shown(1, quote);
    for (const char c : text.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == quote || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            // For example, byte 0x1B is written as \x1B, high nibble first.
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    shown += quote;
    if (text.size() > kLongest) shown += "...";
    return shown;
}

}  // namespace hopwick
