#include "script/StreamSource.h"

#include <istream>
#include <new>

namespace hopwick::sim {

namespace {

// Enough of a line that the reader sees a too long one soon.
constexpr std::size_t kLongestPiece = 4096;

}  // namespace

// Up to and including the next line ending, as far as the stream has it.
std::string_view StreamSource::More() {
    using Traits = std::istream::traits_type;
    piece_.clear();
    // As any read of a stream does: a tied output (standard output, for
    // standard input) is flushed first, so a program that writes commands
    // and waits for their answers gets them.
    const std::istream::sentry ready(in_, true);
    std::streambuf* const in = in_.rdbuf();
    if (!ready || in == nullptr) return {};
    try {
        while (piece_.size() < kLongestPiece) {
            const Traits::int_type c = in->sbumpc();
            if (Traits::eq_int_type(c, Traits::eof())) {
                in_.setstate(std::ios::eofbit);
                break;
            }
            piece_ += Traits::to_char_type(c);
            if (c == '\n' || c == '\r') break;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // A file buffer reports a failed read by throwing.
        in_.setstate(std::ios::badbit);
        throw ScriptError("cannot read the script");
    }
    return piece_;
}

}  // namespace hopwick::sim
