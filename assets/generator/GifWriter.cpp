#include "GifWriter.h"

#include <cstdio>
#include <memory>
#include <string_view>

namespace hopwick::art {
namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kMaxCodes = 4096;

void PutU16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Packs variable-width codes least significant bit first and cuts the
// stream into sub-blocks of at most 255 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void Put(int code, int width) {
        bits_ |= static_cast<std::uint32_t>(code) << bitCount_;
        bitCount_ += width;
        while (bitCount_ >= 8) {
            PutByte(static_cast<std::uint8_t>(bits_ & 0xFF));
            bits_ >>= 8;
            bitCount_ -= 8;
        }
    }

    void Finish() {
        if (bitCount_ > 0) PutByte(static_cast<std::uint8_t>(bits_ & 0xFF));
        FlushBlock();
        out_.push_back(0);  // block terminator
    }

private:
    void PutByte(std::uint8_t byte) {
        block_.push_back(byte);
        if (block_.size() == 255) FlushBlock();
    }
    void FlushBlock() {
        if (block_.empty()) return;
        out_.push_back(static_cast<std::uint8_t>(block_.size()));
        out_.insert(out_.end(), block_.begin(), block_.end());
        block_.clear();
    }

    std::vector<std::uint8_t>& out_;
    std::vector<std::uint8_t> block_;
    std::uint32_t bits_ = 0;
    int bitCount_ = 0;
};

void EncodeLzw(const IndexedImage& image, std::vector<std::uint8_t>& out) {
    // The dictionary as a trie: child[code * 256 + byte] is the code of
    // "string of code" + byte, or 0 when absent (0 is never a child code).
    std::vector<std::uint16_t> child(static_cast<std::size_t>(kMaxCodes) * 256, 0);
    CodeWriter writer(out);
    int codeSize = kMinCodeSize + 1;
    int nextCode = kEndCode + 1;
    writer.Put(kClearCode, codeSize);

    const auto& pixels = image.pixels;
    if (pixels.empty()) {
        writer.Put(kEndCode, codeSize);
        writer.Finish();
        return;
    }
    int prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int byte = pixels[i];
        const std::size_t slot = static_cast<std::size_t>(prefix) * 256 + static_cast<std::size_t>(byte);
        if (child[slot] != 0) {
            prefix = child[slot];
            continue;
        }
        writer.Put(prefix, codeSize);
        if (nextCode < kMaxCodes) {
            // The decoder lags one entry behind, so widen when the entry
            // numbered 2^codeSize is added.
            if (nextCode == (1 << codeSize)) ++codeSize;
            child[slot] = static_cast<std::uint16_t>(nextCode++);
        } else {
            writer.Put(kClearCode, codeSize);
            std::fill(child.begin(), child.end(), 0);
            codeSize = kMinCodeSize + 1;
            nextCode = kEndCode + 1;
        }
        prefix = byte;
    }
    writer.Put(prefix, codeSize);
    writer.Put(kEndCode, codeSize);
    writer.Finish();
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const IndexedImage& image) {
    std::vector<std::uint8_t> out;
    for (char c : std::string_view("GIF89a")) out.push_back(static_cast<std::uint8_t>(c));

    // Logical screen: global colour table of 256 entries, 8 bits per primary.
    PutU16(out, image.width);
    PutU16(out, image.height);
    out.push_back(0xF7);
    out.push_back(kTransparentIndex);  // background colour index
    out.push_back(0);                  // pixel aspect ratio: unspecified
    for (std::uint32_t rgb : image.palette) {
        out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xFF));
        out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xFF));
        out.push_back(static_cast<std::uint8_t>(rgb & 0xFF));
    }

    // Graphic control extension: transparent colour flag, no delay.
    out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, kTransparentIndex, 0x00});

    // Image descriptor: the whole screen, no local table, not interlaced.
    out.push_back(0x2C);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, image.width);
    PutU16(out, image.height);
    out.push_back(0x00);

    out.push_back(kMinCodeSize);
    EncodeLzw(image, out);

    out.push_back(0x3B);  // trailer
    return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    return std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace hopwick::art
