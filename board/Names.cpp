/*
 * Checks a player name and, when it passes, returns two UTF-8 forms: the NFC text to show and a
 * case-folded key that names are compared by. The checks run cheapest first: emptiness and a byte
 * cap, UTF-8 validity, then NFC, a length in code points, allowed characters and where spaces
 * fall. Each refusal writes its reason into problem and returns nullopt.
 */
#include "board/Names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace hopwick::board {

namespace {

// A whole name's worth of UTF-8 at most: anything longer is refused before
// ICU sees it.
constexpr std::size_t kMaxNameBytes = 4 * kMaxNameLength * 4;

bool ValidUtf8(std::string_view text) {
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        // U8_NEXT moves past one code point and gives a negative value for an ill-formed or
        // cut-off sequence, which refuses the whole name.
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

bool Allowed(UChar32 c) {
    if (c == '-' || c == '_' || c == '.' || c == ' ') return true;
    // Any other character, such as other whitespace, symbols, punctuation or controls, falls to
    // the default and is refused.
    const std::int32_t category = u_charType(c);
    switch (category) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_DECIMAL_DIGIT_NUMBER: return true;
    default: return false;
    }
}

}  // namespace

std::optional<Name> CheckName(std::string_view utf8, std::string& problem) {
    if (utf8.empty()) {
        problem = "a name is 1 to 24 characters";
        return std::nullopt;
    }
    if (utf8.size() > kMaxNameBytes) {
        problem = "a name is at most 24 characters";
        return std::nullopt;
    }
    if (!ValidUtf8(utf8)) {
        problem = "a name must be UTF-8";
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        problem = "names cannot be checked now";
        return std::nullopt;
    }
    const icu::UnicodeString shown =
        nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size()))), status);
    if (U_FAILURE(status)) {
        problem = "names cannot be checked now";
        return std::nullopt;
    }
    // The length counts code points after NFC, so "e" followed by a combining acute composes into
    // one character.
    const std::int32_t length = shown.countChar32();
    if (length < 1 || length > kMaxNameLength) {
        problem = "a name is 1 to 24 characters";
        return std::nullopt;
    }
    UChar32 previous = 0;
    for (std::int32_t i = 0; i < shown.length(); i = shown.moveIndex32(i, 1)) {
        const UChar32 c = shown.char32At(i);
        if (!Allowed(c)) {
            problem = "a name has only letters, digits, '-', '_', '.' and single spaces";
            return std::nullopt;
        }
        // A space at index 0 or right after another space is refused here; a space at the end is
        // caught after the loop.
        if (c == ' ' && (i == 0 || previous == ' ')) {
            problem = "a name has single spaces, and none at its ends";
            return std::nullopt;
        }
        previous = c;
    }
    if (previous == ' ') {
        problem = "a name has single spaces, and none at its ends";
        return std::nullopt;
    }
    icu::UnicodeString folded = shown;
    // Full default folding is followed by NFC again, because folding can leave the text
    // unnormalised; "Ana" and "ANA" share the key "ana".
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    folded = nfc->normalize(folded, status);
    if (U_FAILURE(status)) {
        problem = "names cannot be checked now";
        return std::nullopt;
    }
    Name name;
    shown.toUTF8String(name.shown);
    folded.toUTF8String(name.key);
    return name;
}

}  // namespace hopwick::board
