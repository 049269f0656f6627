/*
 * Reduces a recording to a canonical text of its inputs and hashes that text with SHA-256, so that
 * spacing, comments and how ticks were spread over lines do not change a run's hash. It also makes
 * player tokens from kernel randomness and compares hashes in constant time; tokens and digests
 * share the lowercase hex that Hex writes.
 */
#include "board/Identity.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace hopwick::board {

namespace {

// Each byte becomes two lowercase digits, high nibble first: 0xA7 gives "a7", so the text is twice
// the byte count.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The line's words joined by single spaces.
std::string Words(std::string_view line) {
    std::string words;
    std::size_t i = 0;
    // Only spaces and tabs separate words, because the caller has already cut the line at its CR
    // or LF: "  jump\t 2 " gives "jump 2".
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) words += (words.empty() ? "" : " ") + std::string(line.substr(start, i - start));
    }
    return words;
}

// The count of a tick line ("tick" alone is one tick).
std::optional<std::uint64_t> TickCount(std::string_view words) {
    if (words == "tick") return 1;
    if (!words.starts_with("tick ")) return std::nullopt;
    // The rest of the words must be digits and nothing else: "tick 3" gives 3, but "tick 3 4",
    // "tick -1" and "tick x" are not tick lines and are kept as ordinary lines.
    const std::string_view count = words.substr(5);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), value);
    if (error != std::errc{} || end != count.data() + count.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string NormalisedInputs(std::string_view recording) {
    std::string text;
    std::uint64_t ticks = 0;
    bool ticking = false;
    const auto flushTicks = [&] {
        if (ticking) text += "tick " + std::to_string(ticks) + "\n";
        ticking = false;
        ticks = 0;
    };
    while (!recording.empty()) {
        // A CR LF ending cuts at the CR and leaves an empty line at the LF, which the blank-line
        // skip then drops.
        const std::size_t end = recording.find_first_of("\r\n");
        const std::string words = Words(recording.substr(0, end));
        recording.remove_prefix(end == std::string_view::npos ? recording.size() : end + 1);
        // A comment is dropped without ending a run of ticks, so "tick", "# pause", "tick 3" give
        // the single line "tick 4".
        if (words.empty() || words.front() == '#') continue;
        if (const std::optional<std::uint64_t> count = TickCount(words)) {
            // A sum past 64 bits starts a new run of ticks rather than wrap.
            if (ticking && ticks > UINT64_MAX - *count) flushTicks();
            ticks += *count;
            // Ticking is set even for "tick 0", so a run of such lines still writes a "tick 0"
            // line.
            ticking = true;
            continue;
        }
        flushTicks();
        text += words + "\n";
    }
    flushTicks();
    return text;
}

std::string RunIdentity(std::string_view recording) { return Sha256Hex(NormalisedInputs(recording)); }

std::string Sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return Hex(digest.data(), size);
}

std::string NewToken() {
    std::array<unsigned char, 32> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        // getrandom may return fewer bytes than asked for, so the loop asks again for the rest; a
        // call cut short by a signal is retried.
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("no random bytes");
        got += static_cast<std::size_t>(n);
    }
    return Hex(bytes.data(), bytes.size());
}

bool SameHash(std::string_view a, std::string_view b) {
    // Different lengths return at once, so only the length can show in the timing.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace hopwick::board
