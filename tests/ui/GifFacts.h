/*
 * Walks a GIF file's blocks by hand to report its version, size, global palette size, frame count
 * and graphic-control transparency. Any unknown block, or a file that runs out before the trailer,
 * leaves wellFormed false.
 */
#pragma once

#include <QByteArray>

namespace hopwick {

// What the GIF's blocks say about it: Qt decodes the palette away, so the
// file itself is read.
struct GifFacts {
    bool wellFormed = false;
    bool gif89a = false;
    int width = 0;
    int height = 0;
    int globalColours = 0;
    int frames = 0;
    bool transparent = false;
    int transparentIndex = -1;
};

inline GifFacts ReadGif(const QByteArray& data) {
    GifFacts facts;
    // Reading past the end yields 0 rather than touching memory, so a truncated file ends the
    // walks instead of overrunning.
    const auto byte = [&](qsizetype i) { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0; };
    if (!data.startsWith("GIF89a") && !data.startsWith("GIF87a")) return facts;
    facts.gif89a = data.startsWith("GIF89a");
    // The logical screen size is stored as little-endian 16-bit values.
    facts.width = byte(6) | byte(7) << 8;
    facts.height = byte(8) | byte(9) << 8;
    qsizetype pos = 13;
    if (byte(10) & 0x80) {
        // A colour table holds 2 << n entries: n = 7 gives 256 entries, so pos skips 768 bytes
        // past the 13-byte header.
        facts.globalColours = 2 << (byte(10) & 7);
        pos += 3 * facts.globalColours;
    }
    const auto skipSubBlocks = [&] {
        while (pos < data.size() && byte(pos) != 0) pos += byte(pos) + 1;
        ++pos;
    };
    while (pos < data.size()) {
        const int kind = byte(pos);
        if (kind == 0x3B) {
            facts.wellFormed = true;
            break;
        }
        if (kind == 0x21) {
            // Only a graphic control extension with its 4-byte body is read: bit 0 of its packed
            // byte flags transparency, and the index is its fourth body byte. A later one
            // overwrites an earlier one.
            if (byte(pos + 1) == 0xF9 && byte(pos + 2) == 4) {
                facts.transparent = (byte(pos + 3) & 1) != 0;
                facts.transparentIndex = byte(pos + 6);
            }
            pos += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            ++facts.frames;
            const int packed = byte(pos + 9);
            pos += 10;
            // An image descriptor is 10 bytes, and its packed byte may announce a local colour
            // table sized like the global one.
            if (packed & 0x80) pos += 3 * (2 << (packed & 7));
            ++pos;  // LZW minimum code size
            skipSubBlocks();
        } else {
            // Any other byte ends the walk without a trailer, so wellFormed stays false.
            break;
        }
    }
    return facts;
}

}  // namespace hopwick
