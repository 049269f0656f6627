#pragma once

#include <string>
#include <string_view>

// A run's identity and the players' tokens: hashes, never the secrets.
namespace hopwick::board {

// The inputs of a recording as one text: comments and blank lines dropped,
// spaces and line ends made one, and each run of tick lines one tick line.
// Two recordings a player would call the same run give the same text.
std::string NormalisedInputs(std::string_view recording);

// The run's identity: the SHA-256 of its normalised inputs, in hex.
std::string RunIdentity(std::string_view recording);

std::string Sha256Hex(std::string_view bytes);

// A new secret token: 32 bytes from the kernel's generator, in hex.
std::string NewToken();

// Equal hashes, compared in a time that does not depend on where they
// differ.
bool SameHash(std::string_view a, std::string_view b);

}  // namespace hopwick::board
