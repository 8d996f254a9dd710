#pragma once
#include "engine/DiagnosticLog.h"
#include "platform/SettingsStore.h"

#include <map>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The settings store on one small SQLite database, "settings.db" in the given
// folder. Every value is loaded at open and served from memory; Save writes
// the changed keys in one transaction (WAL, synchronous=NORMAL: a finished
// Save survives the process being killed).
//
// Opening never throws. A damaged or foreign file is renamed next to itself
// ("settings.db.damaged-YYYYMMDD-HHMMSS") and a fresh database is started;
// if no database can be had at all, the store keeps working in memory only.
// Either way one line goes to the log.
class SqliteSettingsStore : public SettingsStore {
public:
    struct Entry {
        std::string Key;
        bool IsInt = false;
        int IntValue = 0;
        std::string TextValue;
    };

    // The log may be null; if not, it must outlive the store (the destructor saves and may log).
    SqliteSettingsStore(const std::string& folder, engine::DiagnosticLog* log);
    ~SqliteSettingsStore() override; // saves, as a clean exit should
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    // The per-user data folder on Linux: $XDG_DATA_HOME/bus-sim, else
    // $HOME/.local/share/bus-sim. On Android the front end passes the app's
    // own data path (SDL_GetPrefPath) to the constructor instead.
    static std::string DefaultFolder();

    int GetInt(const std::string& key, int defaultValue) const override;
    int GetInt(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void Save() override;

    std::string FilePath() const { return filePath_; }
    // False when no database could be opened and nothing will be kept.
    bool IsPersistent() const { return db_ != nullptr; }
    // Every value including unsaved ones, sorted by key in byte order.
    std::vector<Entry> AllEntries() const;

private:
    struct Value {
        bool IsInt = false;
        int IntValue = 0;
        std::string TextValue;
        bool operator==(const Value&) const = default;
    };

    void Open(const std::string& folder);
    // Opens the file, checks it and reads every row; on failure returns false
    // with the reason and leaves no connection open.
    bool TryOpen(std::string& reason, bool& isInUse);
    bool ReadAll(std::map<std::string, Value>& values, std::string& reason);
    bool MoveAside(std::string& asidePath, std::string& reason);
    void Close();
    void Set(const std::string& key, Value value);
    bool Exec(const char* sql);
    // Runs a query that gives one text cell; false when it fails, sqlite3_errmsg says why.
    bool QueryText(const char* sql, std::string& result);
    void WriteLog(const std::string& line);

    std::string filePath_;
    engine::DiagnosticLog* log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> pending_;
};

} // namespace platform
