/*
 * Reads a file whole after checking what stands at the path. Its status refuses a folder, FIFO or
 * device without opening it, and its size refuses one over the limit. A chunked read that stops
 * one byte past the limit catches a file that grew since the size was taken.
 */
#include "base/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace hopwick {

FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Checked first, so that a missing file is Missing whatever `error` holds.
    if (status.type() == fs::file_type::not_found) return FileRead::Missing;
    if (error) {
        problem = error.message();
        return FileRead::Refused;
    }
    if (fs::is_directory(status)) {
        problem = "it is a directory";
        return FileRead::Refused;
    }
    if (!fs::is_regular_file(status)) {
        problem = "it is not a regular file";
        return FileRead::Refused;
    }
    const std::string tooLarge = "it is over " + std::to_string(limit) + " bytes";
    // If the size cannot be read, `error` stays set: nothing is reserved, and the read loop alone
    // keeps the limit.
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > limit) {
        problem = tooLarge;
        return FileRead::Refused;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = errno == ENOENT ? "it was removed while being read" : std::strerror(errno);
        return FileRead::Refused;
    }
    std::string read;
    if (!error) read.reserve(static_cast<std::size_t>(size));
    char chunk[65536];
    // It may have grown since: never more than a byte over the limit.
    while (file && read.size() <= limit) {
        // With limit 10 and 8 bytes read, at most 3 are asked for.
        file.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, limit + 1 - read.size())));
        read.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    if (file.bad()) {
        problem = "it cannot be read";
        return FileRead::Refused;
    }
    if (read.size() > limit) {
        problem = tooLarge;
        return FileRead::Refused;
    }
    text = std::move(read);
    return FileRead::Read;
}

}  // namespace hopwick
