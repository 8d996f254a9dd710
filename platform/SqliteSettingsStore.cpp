#include "platform/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char* TypeInt = SettingsRowReader::TypeInt;
constexpr const char* TypeText = SettingsRowReader::TypeText;
constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS entries("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, text_value TEXT)";

// Another game instance holding the lock is not damage: waiting a little
// covers a checkpoint of the other process, and past that we leave the file alone.
constexpr int BusyTimeoutMs = 200;

// WAL pages (4 KB each) that wake the checkpoint worker: SQLite's own
// automatic threshold. Past the backstop the save checkpoints by itself.
constexpr int CheckpointPages = 1000;
constexpr int EscalatePages = 2 * CheckpointPages;
constexpr int BackstopPages = 4 * CheckpointPages;

bool PathExists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string ColumnString(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) {
        return {};
    }
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

bool QueryTextOn(sqlite3* db, const char* sql, std::string& result)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    const bool hasRow = sqlite3_step(statement) == SQLITE_ROW;
    if (hasRow) {
        result = ColumnString(statement, 0);
    }
    sqlite3_finalize(statement); // keeps the step's error for sqlite3_errmsg
    return hasRow;
}

// A key as it can go into a log line: it came from the file.
std::string Printable(const std::string& key)
{
    std::string out = key.substr(0, 64);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return key.size() > out.size() ? out + "..." : out;
}

// The file as a "file:" URI, for the read-only ways of opening it.
std::string FileUri(const std::string& path, const char* query)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

bool BindValue(sqlite3_stmt* statement, const std::string& key, const SettingsValue& value)
{
    sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value.IsInt) {
        sqlite3_bind_text(statement, 2, TypeInt, -1, SQLITE_STATIC);
        sqlite3_bind_int(statement, 3, value.IntValue);
        sqlite3_bind_null(statement, 4);
    } else {
        sqlite3_bind_text(statement, 2, TypeText, -1, SQLITE_STATIC);
        sqlite3_bind_null(statement, 3);
        sqlite3_bind_text64(statement, 4, value.TextValue.data(), value.TextValue.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
    }
    const bool isDone = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return isDone;
}

} // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::string& folder, engine::DiagnosticLog* log, Access access)
    : log_(log)
    , access_(access)
{
    Open(folder);
}

SqliteSettingsStore::~SqliteSettingsStore()
{
    Save();
    Close();
}

std::string SqliteSettingsStore::DefaultFolder()
{
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return (fs::path(dataHome) / "bus-sim").string();
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return (fs::path(home) / ".local" / "share" / "bus-sim").string();
    }
    // No HOME (started from a service, say): the password database still knows it.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr
        && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return (fs::path(found->pw_dir) / ".local" / "share" / "bus-sim").string();
    }
    return "bus-sim";
}

void SqliteSettingsStore::Open(const std::string& folder)
{
    std::error_code ec;
    fs::path folderPath(folder);
    // Log lines should say exactly where the file is, whatever the working folder.
    fs::path absolutePath = fs::absolute(folderPath, ec);
    if (!ec) {
        folderPath = absolutePath;
    }
    folder_ = folderPath.string();
    filePath_ = (folderPath / "settings.db").string();
    const bool existed = PathExists(filePath_);

    Loaded loaded;
    std::string reason;
    if (access_ == Access::ReadOnly) {
        if (existed && !LoadReadOnly(loaded, reason)) {
            WriteLog("settings store could not read " + filePath_ + " (" + reason + ")");
        }
        LogDropped(loaded);
        values_ = std::move(loaded.Values);
        return;
    }
    if (!MakeFolder()) {
        return;
    }
    const Failure failure = TryOpen(loaded, reason);
    if (failure == Failure::None) {
        if (existed && !loaded.HasTable) {
            WriteLog("settings store found no entries table in " + filePath_ + "; starting from defaults");
        }
        values_ = std::move(loaded.Values);
        return;
    }
    if (failure == Failure::Unavailable || !existed) {
        // Not damage: read what can be read, play from memory, and let every
        // save try again. The file stays where it is.
        Loaded readable;
        std::string readReason;
        const bool isRead = existed && LoadReadOnly(readable, readReason);
        std::string what = isRead ? "playing from what it holds"
                                  : existed ? "could not read it either (" + readReason + ")" : "there is no file yet";
        WriteLog("settings store cannot write " + filePath_ + " (" + reason + "); " + what
                 + "; progress will not be kept until it can be written again (every save tries)");
        values_ = std::move(readable.Values);
        return;
    }
    OpenDamaged(reason);
}

bool SqliteSettingsStore::MakeFolder()
{
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (!ec) {
        return true;
    }
    if (!isSaveFailureLogged_) {
        WriteLog("settings store could not create the folder " + folder_ + " (" + ec.message()
                 + "); progress will not be kept until it can (every save tries again)");
        isSaveFailureLogged_ = true;
    }
    return false;
}

void SqliteSettingsStore::OpenDamaged(const std::string& reason)
{
    std::string asidePath;
    std::string moveReason;
    if (!MoveAside(asidePath, moveReason)) {
        WriteLog("settings store damaged (" + reason + ") and could not be moved aside (" + moveReason + "); left it at "
                 + filePath_ + " and progress will not be kept this session");
        return;
    }
    Loaded fresh;
    std::string freshReason;
    if (TryOpen(fresh, freshReason) != Failure::None) {
        WriteLog("settings store damaged (" + reason + "); moved it to " + asidePath
                 + " but could not create a fresh one (" + freshReason + "); progress will not be kept this session");
        return;
    }
    WriteLog("settings store damaged (" + reason + "); moved it to " + asidePath + " and started from defaults");
}

SqliteSettingsStore::Failure SqliteSettingsStore::Classify(int code) const
{
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR:
    case SQLITE_FORMAT:
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA:
        return Failure::Damaged;
    default:
        // Full disk, I/O errors, locks, permissions, memory: the file may be fine.
        return Failure::Unavailable;
    }
}

SqliteSettingsStore::Failure SqliteSettingsStore::TryOpen(Loaded& loaded, std::string& reason)
{
    const int openResult = sqlite3_open_v2(filePath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](Failure failure, const std::string& why) {
        reason = why;
        Close();
        return failure;
    };
    if (openResult != SQLITE_OK) {
        const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : openResult;
        return fail(Classify(code), db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(openResult));
    }
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
    // SQLite quietly falls back to read-only when it cannot write the file.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return fail(Failure::Unavailable, "the file is read-only");
    }
    // Everything is checked and read before anything is written, so a file
    // that turns out to be damaged is moved aside exactly as it was found.
    Failure failure = Inspect(loaded, reason);
    if (failure == Failure::None) {
        failure = Prepare(reason);
    }
    if (failure != Failure::None) {
        return fail(failure, reason);
    }
    LogDropped(loaded);
    Repair(loaded);
    if (sqlite3_prepare_v2(db_,
                           "INSERT OR REPLACE INTO entries(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)",
                           -1, &upsert_, nullptr)
        != SQLITE_OK) {
        return fail(Classify(sqlite3_extended_errcode(db_)), sqlite3_errmsg(db_));
    }
    return Failure::None;
}

SqliteSettingsStore::Failure SqliteSettingsStore::Inspect(Loaded& loaded, std::string& reason)
{
    // A damaged page can hide in a part a plain read does not touch (the key
    // index); the check is cheap on a file this small.
    std::string checkResult;
    if (!QueryText("PRAGMA quick_check", checkResult)) {
        reason = sqlite3_errmsg(db_);
        return Classify(sqlite3_extended_errcode(db_));
    }
    if (checkResult != "ok") {
        reason = "integrity check: " + checkResult;
        return Failure::Damaged;
    }
    return ReadAll(db_, loaded, reason);
}

SqliteSettingsStore::Failure SqliteSettingsStore::Prepare(std::string& reason)
{
    // WAL with synchronous=NORMAL: a committed save survives a killed process
    // at a few tens of microseconds a save.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(CreateTable)) {
        reason = sqlite3_errmsg(db_);
        return Classify(sqlite3_extended_errcode(db_));
    }
    // Checkpoints sync the disk: they go to the worker, not into a Save.
    sqlite3_wal_autocheckpoint(db_, 0);
    sqlite3_wal_hook(db_, &SqliteSettingsStore::OnWalCommit, this);
    return Failure::None;
}

SqliteSettingsStore::Failure SqliteSettingsStore::ReadAll(sqlite3* db, Loaded& loaded, std::string& reason)
{
    std::string tableCount;
    if (!QueryTextOn(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'entries'", tableCount)) {
        reason = sqlite3_errmsg(db);
        return Classify(sqlite3_extended_errcode(db));
    }
    loaded.HasTable = tableCount != "0";
    if (!loaded.HasTable) {
        return Failure::None;
    }
    std::string keyColumns;
    QueryTextOn(db, "SELECT group_concat(name) FROM pragma_table_info('entries') WHERE pk > 0", keyColumns);
    loaded.HasKeyConstraint = keyColumns == "key";
    // Without its key the table holds every save as a row of its own: read
    // them oldest first so the latest value of a key wins.
    const char* select = loaded.HasKeyConstraint
                             ? "SELECT key, type, int_value, text_value FROM entries"
                             : "SELECT key, type, int_value, text_value FROM entries ORDER BY rowid";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, select, -1, &statement, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return Failure::Damaged; // not our table
    }
    int stepResult = SQLITE_ROW;
    while ((stepResult = sqlite3_step(statement)) == SQLITE_ROW) {
        SettingsRowCells cells;
        cells.IsKeyText = sqlite3_column_type(statement, 0) == SQLITE_TEXT;
        cells.Key = ColumnString(statement, 0);
        cells.Type = ColumnString(statement, 1);
        cells.IsIntCellInteger = sqlite3_column_type(statement, 2) == SQLITE_INTEGER;
        cells.IntCell = sqlite3_column_int64(statement, 2);
        cells.TextCell = ColumnString(statement, 3);
        std::string problem;
        std::optional<SettingsValue> value = SettingsRowReader::Read(cells, problem);
        if (!value) {
            const std::string name = cells.IsKeyText ? "key '" + Printable(cells.Key) + "'" : "a row";
            loaded.Dropped.push_back("settings store dropped " + name + " (" + problem + ")");
            continue;
        }
        if (loaded.Values.count(cells.Key) != 0) {
            ++loaded.SupersededRows;
        }
        loaded.Values[cells.Key] = std::move(*value);
    }
    if (stepResult != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    return stepResult == SQLITE_DONE ? Failure::None : Classify(sqlite3_extended_errcode(db));
}

bool SqliteSettingsStore::LoadReadOnly(Loaded& loaded, std::string& reason)
{
    // Without a -wal the file alone holds everything, and "immutable" reads it
    // without creating any file next to it; with one, the -wal must be read too.
    const bool hasWal = PathExists(filePath_ + "-wal");
    for (const char* query : {hasWal ? "mode=ro" : "immutable=1", "immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = FileUri(filePath_, query);
        const int openResult = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Loaded attempt;
        bool isRead = false;
        if (openResult == SQLITE_OK) {
            sqlite3_busy_timeout(db, BusyTimeoutMs);
            isRead = ReadAll(db, attempt, reason) == Failure::None;
        } else {
            reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(openResult);
        }
        sqlite3_close_v2(db);
        if (isRead) {
            loaded = std::move(attempt);
            return true;
        }
    }
    return false;
}

void SqliteSettingsStore::LogDropped(const Loaded& loaded)
{
    for (const std::string& line : loaded.Dropped) {
        WriteLog(line);
    }
}

void SqliteSettingsStore::Repair(const Loaded& loaded)
{
    if (!loaded.HasTable || (loaded.Dropped.empty() && loaded.HasKeyConstraint && loaded.SupersededRows == 0)) {
        return;
    }
    if (!loaded.Dropped.empty()) {
        std::string asidePath;
        std::string copyReason;
        if (!CopyAside(asidePath, copyReason)) {
            WriteLog("settings store could not keep a copy of " + filePath_ + " (" + copyReason
                     + "); left its rows as they are");
            return;
        }
        WriteLog("settings store kept a copy of the file as it was at " + asidePath);
    }
    // One transaction: the table is rebuilt whole from what was read, or not at all.
    sqlite3_stmt* insert = nullptr;
    bool isOk = Exec("BEGIN IMMEDIATE") && Exec("DROP TABLE entries") && Exec(CreateTable)
                && sqlite3_prepare_v2(db_, "INSERT INTO entries(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)",
                                      -1, &insert, nullptr)
                       == SQLITE_OK;
    for (auto entry = loaded.Values.begin(); isOk && entry != loaded.Values.end(); ++entry) {
        isOk = BindValue(insert, entry->first, entry->second);
    }
    sqlite3_finalize(insert);
    isOk = isOk && Exec("COMMIT");
    if (!isOk) {
        const std::string reason = sqlite3_errmsg(db_);
        if (sqlite3_get_autocommit(db_) == 0) {
            Exec("ROLLBACK");
        }
        WriteLog("settings store could not rebuild the table of " + filePath_ + " (" + reason + "); left it as it was");
        return;
    }
    if (!loaded.HasKeyConstraint || loaded.SupersededRows > 0) {
        WriteLog("settings store rebuilt the table of " + filePath_ + " with its key (" +
                 std::to_string(loaded.SupersededRows) + " older rows of the same keys dropped)");
    }
}

std::string SqliteSettingsStore::AsidePathFor(const std::string& stamp) const
{
    // Never overwrite an earlier copy, nor pair it with someone else's -wal.
    const std::string base = filePath_ + ".damaged-" + stamp;
    std::string path = base;
    for (int counter = 2; PathExists(path) || PathExists(path + "-wal") || PathExists(path + "-shm"); ++counter) {
        path = base + "-" + std::to_string(counter);
    }
    return path;
}

namespace {
std::string NowStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}
} // namespace

bool SqliteSettingsStore::CopyAside(std::string& asidePath, std::string& reason)
{
    // VACUUM INTO writes the database as this connection sees it, -wal
    // included, into a file of its own.
    asidePath = AsidePathFor(NowStamp());
    sqlite3_stmt* vacuum = nullptr;
    bool isOk = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &vacuum, nullptr) == SQLITE_OK;
    if (isOk) {
        sqlite3_bind_text(vacuum, 1, asidePath.c_str(), -1, SQLITE_TRANSIENT);
        isOk = sqlite3_step(vacuum) == SQLITE_DONE;
    }
    if (!isOk) {
        reason = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(vacuum);
    return isOk;
}

bool SqliteSettingsStore::MoveAside(std::string& asidePath, std::string& reason)
{
    asidePath = AsidePathFor(NowStamp());
    std::error_code ec;
    fs::rename(filePath_, asidePath, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    // The siblings travel with it: a stale -wal left behind would be replayed
    // into the fresh database.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string sibling = filePath_ + suffix;
        if (PathExists(sibling)) {
            fs::rename(sibling, asidePath + suffix, ec);
            if (ec) {
                reason = "moving " + sibling + ": " + ec.message();
                return false;
            }
        }
    }
    return true;
}

void SqliteSettingsStore::Close()
{
    StopCheckpoints();
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteSettingsStore::QueryText(const char* sql, std::string& result)
{
    return QueryTextOn(db_, sql, result);
}

bool SqliteSettingsStore::Exec(const char* sql)
{
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteSettingsStore::WriteLog(const std::string& line)
{
    if (log_ != nullptr) {
        log_->Write(line);
    }
}

int SqliteSettingsStore::GetInt(const std::string& key, int defaultValue) const
{
    const auto found = values_.find(key);
    return found != values_.end() && found->second.IsInt ? found->second.IntValue : defaultValue;
}

int SqliteSettingsStore::GetInt(const std::string& key) const
{
    return GetInt(key, 0);
}

void SqliteSettingsStore::SetInt(const std::string& key, int value)
{
    Set(key, SettingsValue{true, value, {}});
}

std::string SqliteSettingsStore::GetString(const std::string& key) const
{
    const auto found = values_.find(key);
    return found != values_.end() && !found->second.IsInt ? found->second.TextValue : std::string();
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value)
{
    Set(key, SettingsValue{false, 0, value});
}

bool SqliteSettingsStore::HasKey(const std::string& key) const
{
    return values_.count(key) != 0;
}

void SqliteSettingsStore::Set(const std::string& key, SettingsValue value)
{
    const auto found = values_.find(key);
    if (found != values_.end() && found->second == value) {
        return; // the same value again: nothing new to write
    }
    values_[key] = std::move(value);
    pending_.insert(key);
}

void SqliteSettingsStore::Save()
{
    if (pending_.empty() || access_ == Access::ReadOnly) {
        return;
    }
    // Playing from memory: the file may be writable again (space freed, the
    // lock gone, permissions mended). What could not be opened was said once.
    if (db_ == nullptr && !ReopenForWriting()) {
        return;
    }
    std::string reason;
    if (!WritePending(reason)) {
        // The values stay in memory and pending, so the next Save writes them all.
        if (!isSaveFailureLogged_) {
            WriteLog("settings store could not save " + std::to_string(pending_.size()) + " changes (" + reason
                     + "); keeping them and trying again at every save");
            isSaveFailureLogged_ = true;
        }
        return;
    }
    isSaveFailureLogged_ = false;
    pending_.clear();
}

bool SqliteSettingsStore::ReopenForWriting()
{
    if (!MakeFolder()) {
        return false;
    }
    Loaded onDisk;
    std::string reason;
    // Never moved aside in the middle of play: a file that reads as damaged
    // now is left for the next start to judge.
    if (TryOpen(onDisk, reason) != Failure::None) {
        return false;
    }
    // Keys the file lacks (it is new, or the first look missed them) are written too.
    for (const auto& [key, value] : values_) {
        if (onDisk.Values.count(key) == 0) {
            pending_.insert(key);
        }
    }
    WriteLog("settings store can write " + filePath_ + " again");
    isSaveFailureLogged_ = false;
    return true;
}

bool SqliteSettingsStore::WritePending(std::string& reason)
{
    bool isOk = Exec("BEGIN IMMEDIATE");
    if (!isOk) {
        reason = sqlite3_errmsg(db_);
    }
    for (auto key = pending_.begin(); isOk && key != pending_.end(); ++key) {
        if (!BindValue(upsert_, *key, values_.at(*key))) {
            reason = sqlite3_errmsg(db_);
            isOk = false;
        }
    }
    if (isOk && !Exec("COMMIT")) {
        reason = sqlite3_errmsg(db_);
        isOk = false;
    }
    if (!isOk && sqlite3_get_autocommit(db_) == 0) {
        Exec("ROLLBACK");
    }
    return isOk;
}

std::vector<SqliteSettingsStore::Entry> SqliteSettingsStore::AllEntries() const
{
    // std::string orders by unsigned bytes, which is the order promised here.
    std::vector<Entry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        entries.push_back(Entry{key, value.IsInt, value.IntValue, value.TextValue});
    }
    return entries;
}

// ---- checkpoints -------------------------------------------------------------

int SqliteSettingsStore::OnWalCommit(void* self, sqlite3* db, const char* name, int pages)
{
    if (pages >= CheckpointPages) {
        static_cast<SqliteSettingsStore*>(self)->RequestCheckpoint();
    }
    if (pages >= BackstopPages) {
        // The worker is not keeping up (saves back to back) or could not
        // start: bound the WAL here, after its checkpoint if one is running.
        // With no save in between, this one copies everything.
        std::lock_guard<std::mutex> running(static_cast<SqliteSettingsStore*>(self)->checkpointRunMutex_);
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
}

void SqliteSettingsStore::RequestCheckpoint()
{
    {
        std::lock_guard<std::mutex> lock(checkpointMutex_);
        isCheckpointWanted_ = true;
    }
    if (!checkpointer_.joinable()) {
        try {
            checkpointer_ = std::thread(&SqliteSettingsStore::RunCheckpoints, this);
        } catch (const std::system_error&) {
            return; // no thread to be had: the backstop in OnWalCommit still bounds the WAL
        }
    }
    checkpointWake_.notify_one();
}

void SqliteSettingsStore::RunCheckpoints()
{
    sqlite3* db = nullptr;
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    for (;;) {
        checkpointWake_.wait(lock, [this] { return isCheckpointWanted_ || isCheckpointerStopping_; });
        if (isCheckpointerStopping_) {
            break;
        }
        isCheckpointWanted_ = false;
        lock.unlock();
        if (db == nullptr) {
            if (sqlite3_open_v2(filePath_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                sqlite3_busy_timeout(db, BusyTimeoutMs);
                sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            } else {
                sqlite3_close_v2(db); // tried again at the next request
                db = nullptr;
            }
        }
        if (db != nullptr) {
            std::lock_guard<std::mutex> running(checkpointRunMutex_);
            // Passive: never holds up the game's saves. The save after a
            // complete one starts the WAL over (syncing only its header).
            int logFrames = 0;
            int copiedFrames = 0;
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
            if (copiedFrames < logFrames && logFrames >= EscalatePages) {
                // Saves keep coming faster than a checkpoint takes: copy the
                // little that is left with saves held back for that long.
                sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
            }
        }
        lock.lock();
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

void SqliteSettingsStore::StopCheckpoints()
{
    if (!checkpointer_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(checkpointMutex_);
        isCheckpointerStopping_ = true;
    }
    checkpointWake_.notify_one();
    checkpointer_.join();
    isCheckpointerStopping_ = false;
    isCheckpointWanted_ = false;
}

} // namespace platform
