#include "platform/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr const char* TypeInt = "int";
constexpr const char* TypeText = "text";

// Another game instance holding the lock is not damage: waiting a little
// covers a checkpoint of the other process, and past that we leave the file alone.
constexpr int BusyTimeoutMs = 200;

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

} // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::string& folder, engine::DiagnosticLog* log)
    : log_(log)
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
    filePath_ = (folderPath / "settings.db").string();

    fs::create_directories(folderPath, ec);
    if (ec) {
        WriteLog("settings store could not create the folder " + folderPath.string() + " (" + ec.message()
                 + "); progress will not be kept this session");
        return;
    }

    const bool existed = PathExists(filePath_);
    std::string reason;
    bool isInUse = false;
    if (TryOpen(reason, isInUse)) {
        return;
    }
    if (!existed || isInUse) {
        // Nothing damaged to move aside: there was no file, or another process holds it.
        WriteLog("settings store could not open " + filePath_ + " (" + reason
                 + "); progress will not be kept this session");
        return;
    }

    std::string asidePath;
    std::string moveReason;
    if (!MoveAside(asidePath, moveReason)) {
        WriteLog("settings store damaged (" + reason + ") and could not be moved aside (" + moveReason + "); left it at "
                 + filePath_ + " and progress will not be kept this session");
        return;
    }
    std::string freshReason;
    if (!TryOpen(freshReason, isInUse)) {
        WriteLog("settings store damaged (" + reason + "); moved it to " + asidePath
                 + " but could not create a fresh one (" + freshReason + "); progress will not be kept this session");
        return;
    }
    WriteLog("settings store damaged (" + reason + "); moved it to " + asidePath + " and started from defaults");
}

bool SqliteSettingsStore::TryOpen(std::string& reason, bool& isInUse)
{
    isInUse = false;
    const int openResult = sqlite3_open_v2(filePath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](const std::string& why) {
        const int code = db_ != nullptr ? sqlite3_errcode(db_) : openResult;
        isInUse = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
        reason = why;
        Close();
        return false;
    };
    if (openResult != SQLITE_OK) {
        return fail(db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(openResult));
    }
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
    // SQLite quietly falls back to read-only when it cannot write the file.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return fail("the file is read-only");
    }
    // Everything is checked before anything is written, so a file that turns
    // out to be damaged is moved aside exactly as it was found. A damaged page can hide in a part a plain read does not touch (the key
    // index); the check is cheap on a file this small.
    std::string checkResult;
    if (!QueryText("PRAGMA quick_check", checkResult)) {
        return fail(sqlite3_errmsg(db_));
    }
    if (checkResult != "ok") {
        return fail("integrity check: " + checkResult);
    }
    std::string tableCount;
    if (!QueryText("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'entries'", tableCount)) {
        return fail(sqlite3_errmsg(db_));
    }
    std::map<std::string, Value> loaded;
    std::string readReason;
    if (tableCount != "0" && !ReadAll(loaded, readReason)) {
        return fail(readReason);
    }

    // WAL with synchronous=NORMAL: a committed save survives a killed process
    // at a few tens of microseconds a save.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL")
        || !Exec("CREATE TABLE IF NOT EXISTS entries("
                 "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, text_value TEXT)")) {
        return fail(sqlite3_errmsg(db_));
    }
    if (sqlite3_prepare_v2(db_,
                           "INSERT OR REPLACE INTO entries(key, type, int_value, text_value) VALUES(?1, ?2, ?3, ?4)",
                           -1, &upsert_, nullptr)
        != SQLITE_OK) {
        return fail(sqlite3_errmsg(db_));
    }
    values_ = std::move(loaded);
    return true;
}

bool SqliteSettingsStore::ReadAll(std::map<std::string, Value>& values, std::string& reason)
{
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, int_value, text_value FROM entries", -1, &select, nullptr)
        != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        return false;
    }
    int stepResult = SQLITE_ROW;
    while ((stepResult = sqlite3_step(select)) == SQLITE_ROW) {
        // Anything this code would never have written means the file is not ours to trust.
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
            reason = "a key that is not text";
            sqlite3_finalize(select);
            return false;
        }
        const std::string key = ColumnString(select, 0);
        const std::string type = ColumnString(select, 1);
        Value value;
        if (type == TypeInt) {
            const sqlite3_int64 number = sqlite3_column_int64(select, 2);
            if (sqlite3_column_type(select, 2) != SQLITE_INTEGER || number < INT_MIN || number > INT_MAX) {
                reason = "key '" + key + "' holds no valid integer";
                sqlite3_finalize(select);
                return false;
            }
            value.IsInt = true;
            value.IntValue = static_cast<int>(number);
        } else if (type == TypeText) {
            value.TextValue = ColumnString(select, 3);
        } else {
            reason = "key '" + key + "' has unknown type '" + type + "'";
            sqlite3_finalize(select);
            return false;
        }
        values[key] = std::move(value);
    }
    if (stepResult != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(select);
    return stepResult == SQLITE_DONE;
}

bool SqliteSettingsStore::MoveAside(std::string& asidePath, std::string& reason)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    // Never overwrite an earlier damaged copy, nor pair it with someone else's -wal.
    const std::string base = filePath_ + ".damaged-" + stamp;
    asidePath = base;
    for (int counter = 2; PathExists(asidePath) || PathExists(asidePath + "-wal") || PathExists(asidePath + "-shm");
         ++counter) {
        asidePath = base + "-" + std::to_string(counter);
    }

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
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteSettingsStore::QueryText(const char* sql, std::string& result)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    const bool hasRow = sqlite3_step(statement) == SQLITE_ROW;
    if (hasRow) {
        result = ColumnString(statement, 0);
    }
    sqlite3_finalize(statement); // keeps the step's error for sqlite3_errmsg
    return hasRow;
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
    Set(key, Value{true, value, {}});
}

std::string SqliteSettingsStore::GetString(const std::string& key) const
{
    const auto found = values_.find(key);
    return found != values_.end() && !found->second.IsInt ? found->second.TextValue : std::string();
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value)
{
    Set(key, Value{false, 0, value});
}

bool SqliteSettingsStore::HasKey(const std::string& key) const
{
    return values_.count(key) != 0;
}

void SqliteSettingsStore::Set(const std::string& key, Value value)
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
    if (pending_.empty()) {
        return;
    }
    if (db_ == nullptr) {
        pending_.clear(); // memory only: there is nowhere to write, and that was logged at open
        return;
    }

    std::string reason;
    bool isOk = Exec("BEGIN IMMEDIATE");
    if (!isOk) {
        reason = sqlite3_errmsg(db_);
    }
    for (auto key = pending_.begin(); isOk && key != pending_.end(); ++key) {
        const Value& value = values_.at(*key);
        sqlite3_bind_text64(upsert_, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value.IsInt) {
            sqlite3_bind_text(upsert_, 2, TypeInt, -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 3, value.IntValue);
            sqlite3_bind_null(upsert_, 4);
        } else {
            sqlite3_bind_text(upsert_, 2, TypeText, -1, SQLITE_STATIC);
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_text64(upsert_, 4, value.TextValue.data(), value.TextValue.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            reason = sqlite3_errmsg(db_);
            isOk = false;
        }
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (isOk && !Exec("COMMIT")) {
        reason = sqlite3_errmsg(db_);
        isOk = false;
    }
    if (!isOk) {
        if (sqlite3_get_autocommit(db_) == 0) {
            Exec("ROLLBACK");
        }
        // The values stay in memory and pending, so the next Save writes them all.
        WriteLog("settings store could not save " + std::to_string(pending_.size()) + " changes (" + reason
                 + "); keeping them and trying again at the next save");
        return;
    }
    pending_.clear();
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

} // namespace platform
