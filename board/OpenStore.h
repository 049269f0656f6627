#pragma once

#include <memory>
#include <string>

#include "board/Store.h"

namespace hopwick::board {

// The store an address names: a PostgreSQL database (postgresql://...) or
// else a SQLite file. Throws StoreUnavailable when it cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& address);

// Whether the store is shared by many machines, whose servers need not
// start verifiers of their own.
bool IsSharedStore(const std::string& address);

}  // namespace hopwick::board
