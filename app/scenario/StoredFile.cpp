/*
 * Looks up one key in an SQLite file through a connection that lives for a single call. A missing
 * key is still a success, so the caller has to look at both the result and the optional.
 */
#include "app/scenario/StoredFile.h"

#include <sqlite3.h>

namespace app {

bool StoredFile::Read(const std::string& filePath, const std::string& key, std::optional<std::string>& value,
                      std::string& error)
{
    value.reset();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + filePath + " read-only: " + (db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still hand back a connection that needs closing; closing null does
        // nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* select = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT type, int_value, text_value FROM entries WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK
              && sqlite3_bind_text(select, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    if (ok) {
        const int step = sqlite3_step(select);
        if (step == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            if (type && std::string(type) == "int") {
                value = std::to_string(sqlite3_column_int64(select, 1));
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                // The byte count keeps text with embedded zeros whole. A NULL column becomes an
                // empty string, which still counts as found.
                value = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 2))) : std::string();
            }
        }
        ok = step == SQLITE_ROW || step == SQLITE_DONE;
    }
    // The message belongs to the connection, so it is copied before the close.
    if (!ok)
        error = "cannot read " + filePath + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return ok;
}

} // namespace app
