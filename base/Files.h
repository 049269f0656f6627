#pragma once

#include <cstddef>
#include <string>

// Reading a file the game keeps for the player (settings, records), which
// anything may stand in place of.
namespace hopwick {

enum class FileRead { Read, Missing, Refused };

// Reads the regular file at `path` whole into `text`. A FIFO, a device or
// a folder in its place is refused without being opened (opening a FIFO
// waits for a writer, a device may never end), and so is a file over
// `limit` bytes; `problem` then says why ("it is a directory", "it is not
// a regular file", "it is over N bytes" or the system's reason). No file
// there is Missing, with no problem.
FileRead ReadRegularFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem);

}  // namespace hopwick
