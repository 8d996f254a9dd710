#pragma once
#include "engine/DiagnosticLog.h"
#include "platform/SettingsRowReader.h"
#include "platform/SettingsStore.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The settings store on one small SQLite database, "settings.db" in the given
// folder. Every value is loaded at open and served from memory; Save writes
// the changed keys in one transaction (WAL, synchronous=NORMAL: a finished
// Save survives the process being killed).
//
// Opening never throws, and never gives up progress it can still read:
//   - A file that cannot be written for now (a full disk, a lock held by
//     another process, a read-only file or folder) is read as it is, the game
//     plays from memory, one line says what will not be kept, and every Save
//     tries again to open it for writing. Such a file is never moved.
//   - Rows that do not read well (a text where an integer belongs, an integer
//     out of range, an unknown type, a key that is not text) are dropped one
//     by one with a line naming the key; the rest is kept. A copy of the file
//     as it was is kept aside first ("settings.db.damaged-YYYYMMDD-HHMMSS").
//   - A table without its primary key is rebuilt with it, the latest row of
//     each key winning, in one transaction.
//   - Only a file that is not a database, or is damaged beyond reading, is
//     renamed aside like that and a fresh database started.
//
// Checkpoints (copying the WAL back into the file, with its syncs) never run
// inside a Save: SQLite's automatic one is off, and once the WAL holds about
// 4 MB a worker thread with a connection of its own copies it back, without
// ever holding up a Save; the next Save then starts the WAL over. The worker
// touches nothing but its own connection. Should it not keep up (saves back
// to back with no pause between them), Save checkpoints by itself past four
// times that size, so the WAL stays bounded. The last connection to close
// (the store's, at exit) checkpoints what is left, as SQLite always does.
class SqliteSettingsStore : public SettingsStore {
public:
    struct Entry {
        std::string Key;
        bool IsInt = false;
        int IntValue = 0;
        std::string TextValue;
    };

    enum class Access {
        ReadWrite,
        // Only looks: never creates, moves, repairs or writes a file.
        ReadOnly,
    };

    // The log may be null; if not, it must outlive the store (the destructor saves and may log).
    SqliteSettingsStore(const std::string& folder, engine::DiagnosticLog* log, Access access = Access::ReadWrite);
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
    // True while the database is open for writing; false while the store
    // plays from memory (it keeps trying at every Save).
    bool IsPersistent() const { return db_ != nullptr; }
    // Every value including unsaved ones, sorted by key in byte order.
    std::vector<Entry> AllEntries() const;

private:
    // Why a file could not be opened for writing.
    enum class Failure {
        None,
        Unavailable,   // nothing wrong with the file: space, a lock, permissions
        Damaged,       // not a database, or unreadable as one
    };
    struct Loaded {
        std::map<std::string, SettingsValue> Values;
        std::vector<std::string> Dropped;   // a log line for each row given up
        int SupersededRows = 0;             // older rows of a key, from a table without its key
        bool HasTable = false;
        bool HasKeyConstraint = true;
    };

    void Open(const std::string& folder);
    bool MakeFolder();
    // Opens the file for writing, checks it and reads every row into `loaded`;
    // on failure leaves no connection open and says why.
    Failure TryOpen(Loaded& loaded, std::string& reason);
    Failure Prepare(std::string& reason);
    Failure Inspect(Loaded& loaded, std::string& reason);
    Failure ReadAll(sqlite3* db, Loaded& loaded, std::string& reason);
    Failure Classify(int code) const;
    // Reads whatever a read-only look at the file gives; false if nothing.
    bool LoadReadOnly(Loaded& loaded, std::string& reason);
    void Repair(const Loaded& loaded);
    bool CopyAside(std::string& asidePath, std::string& reason);
    bool MoveAside(std::string& asidePath, std::string& reason);
    void OpenDamaged(const std::string& reason);
    bool ReopenForWriting();
    bool WritePending(std::string& reason);
    void Close();
    void Set(const std::string& key, SettingsValue value);
    bool Exec(const char* sql);
    // Runs a query that gives one text cell; false when it fails, sqlite3_errmsg says why.
    bool QueryText(const char* sql, std::string& result);
    std::string AsidePathFor(const std::string& stamp) const;
    void WriteLog(const std::string& line);
    void LogDropped(const Loaded& loaded);
    // The WAL hook of the store's connection, called after every commit.
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
    void RequestCheckpoint();
    void RunCheckpoints();   // the worker thread's loop
    void StopCheckpoints();

    std::string folder_;
    std::string filePath_;
    engine::DiagnosticLog* log_;
    Access access_ = Access::ReadWrite;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, SettingsValue> values_;
    std::set<std::string> pending_;
    bool isSaveFailureLogged_ = false;

    std::thread checkpointer_;
    std::mutex checkpointRunMutex_;   // held while either thread checkpoints
    std::mutex checkpointMutex_;      // guards the two flags below
    std::condition_variable checkpointWake_;
    bool isCheckpointWanted_ = false;
    bool isCheckpointerStopping_ = false;
};

} // namespace platform
