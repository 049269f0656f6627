/*
 * Picks the store backend from the address: PostgreSQL when PostgresStore::Names accepts it,
 * otherwise a SQLite file at that path.
 */
#include "board/OpenStore.h"

#include "board/PostgresStore.h"
#include "board/SqliteStore.h"

namespace hopwick::board {

std::unique_ptr<Store> OpenStore(const std::string& address) {
    if (PostgresStore::Names(address)) return std::make_unique<PostgresStore>(address);
    return std::make_unique<SqliteStore>(address);
}

bool IsSharedStore(const std::string& address) { return PostgresStore::Names(address); }

}  // namespace hopwick::board
