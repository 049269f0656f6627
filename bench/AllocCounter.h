#pragma once

#include <cstdint>

namespace hopwick::bench {

// Calls to malloc, calloc and realloc in this program so far (operator new
// and Qt's containers included). Linking AllocCounter.cpp turns it on.
std::uint64_t Allocations();

}  // namespace hopwick::bench
