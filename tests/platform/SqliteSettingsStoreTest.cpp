/*
 * Runs the settings store against real SQLite files, in a fresh temporary folder that the fixture
 * makes. The usual path is to build or damage settings.db, open a store on it, change values, let
 * Save() or the destructor write them, then open a second store and compare. What the store says
 * in the DiagnosticLog counts as a result too: a quiet run must log nothing, and a lasting trouble
 * is logged once. Some tests bring in a second SQLite connection, a forked child or a small
 * mounted disk to hold locks, be killed or run out of space.
 */
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;
using platform::SqliteSettingsStore;

namespace {

// Returns the raw bytes of the one file named, or an empty string if it cannot be opened. Changes
// that still sit in SQLite's WAL file are not in them.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // anything else opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds a database file with the given SQL, as some other program (or an
// older, broken build) might have left it.
void MakeDatabase(const fs::path& path, const std::string& sql)
{
    // The SQL may hold several statements; sqlite3_exec runs them in turn. An ASSERT that fails
    // here leaves only this helper: the test is marked failed but goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Gives each test an empty folder and a log. Tests that loop over cases call TearDown() and
// SetUp() themselves for a new folder per case; log_ is not emptied by that, so such tests use a
// local log where lines are expected.
class SqliteSettingsStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so it needs a buffer it may change, and the
        // folder is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "bus-sim-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::string Folder() const { return folder_.string(); }
    fs::path DbPath() const { return folder_ / "settings.db"; }

    // Counts a moved database once: its own file matches, the -wal and -shm files that may go with
    // it do not. Sorted because a directory is listed in no fixed order.
    std::vector<fs::path> DamagedCopies() const
    {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(folder_)) {
            const std::string name = item.path().filename().string();
            if (name.rfind("settings.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos
                && name.find("-shm") == std::string::npos) {
                found.push_back(item.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path folder_;
    engine::DiagnosticLog log_;
};

TEST_F(SqliteSettingsStoreTest, AbsentKeysGiveDefaultsAndKeysAreCaseSensitive)
{
    SqliteSettingsStore store(Folder(), &log_);
    EXPECT_EQ(store.FilePath(), DbPath().string());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Coins"), 0);
    EXPECT_EQ(store.GetInt("Coins", 250), 250);
    EXPECT_EQ(store.GetString("Name"), "");
    EXPECT_FALSE(store.HasKey("Coins"));

    store.SetInt("Coins", 5);
    EXPECT_FALSE(store.HasKey("coins"));
    EXPECT_EQ(store.GetInt("coins", -1), -1);
    EXPECT_TRUE(log_.Lines().empty());
}

// The inner block ends the first store before the second opens, so each value must come from the
// file.
TEST_F(SqliteSettingsStoreTest, ValuesSurviveReopenInByteOrder)
{
    // The length 3 is given because a plain C string would end at the zero byte.
    const std::string withNul("a\0b", 3);
    const std::string longText(100000, 'x');
    {
        SqliteSettingsStore store(Folder(), &log_);
        store.SetInt("max", INT_MAX);
        store.SetInt("min", INT_MIN);
        store.SetInt("zero", 0);
        store.SetString("empty", "");
        store.SetString("caf\xc3\xa9", "\xc3\xa9t\xc3\xa9");
        store.SetString("Nul", withNul);
        store.SetString("long", longText);
        store.SetString("", "empty key");
        store.Save();
    }
    SqliteSettingsStore store(Folder(), &log_);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_TRUE(store.HasKey("zero"));
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("caf\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(store.GetString("Nul"), withNul);
    EXPECT_EQ(store.GetString("long"), longText);
    EXPECT_EQ(store.GetString(""), "empty key");

    std::vector<std::string> keys;
    for (const auto& entry : store.AllEntries()) {
        keys.push_back(entry.Key);
    }
    // Upper case before lower case, and the UTF-8 byte 0xc3 after all ASCII.
    const std::vector<std::string> expected{"", "Nul", "caf\xc3\xa9", "empty", "long", "max", "min", "zero"};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(log_.Lines().empty());
}

// A key holds one value of one type. Each reopening checks that the replaced type has not stayed
// behind in the file: asking for it gives the default again, and AllEntries() lists the key once.
TEST_F(SqliteSettingsStoreTest, SettingTheOtherTypeReplacesTheValue)
{
    {
        SqliteSettingsStore store(Folder(), &log_);
        store.SetInt("bus", 3);
        store.Save();
        store.SetString("bus", "three");
        EXPECT_EQ(store.GetInt("bus", 9), 9);
        EXPECT_EQ(store.GetString("bus"), "three");
        store.Save();
    }
    {
        SqliteSettingsStore store(Folder(), &log_);
        EXPECT_EQ(store.GetInt("bus", 9), 9);
        EXPECT_EQ(store.GetString("bus"), "three");
        store.SetInt("bus", 4);
        store.Save();
    }
    SqliteSettingsStore store(Folder(), &log_);
    EXPECT_EQ(store.GetString("bus"), "");
    EXPECT_EQ(store.GetInt("bus"), 4);
    const auto entries = store.AllEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].IsInt);
    EXPECT_EQ(entries[0].IntValue, 4);
}

// Writer and reader are open on the same file at once, so the reader sees just what has been
// committed.
TEST_F(SqliteSettingsStoreTest, ValuesReachTheDiskOnlyOnSaveOrCleanExit)
{
    auto writer = std::make_unique<SqliteSettingsStore>(Folder(), &log_);
    writer->SetInt("coins", 100);
    writer->SetString("name", "Ada");
    EXPECT_EQ(writer->AllEntries().size(), 2u); // pending values are listed too
    {
        SqliteSettingsStore reader(Folder(), &log_);
        EXPECT_FALSE(reader.HasKey("coins"));
        EXPECT_FALSE(reader.HasKey("name"));
    }
    writer->Save();
    {
        SqliteSettingsStore reader(Folder(), &log_);
        EXPECT_EQ(reader.GetInt("coins"), 100);
        EXPECT_EQ(reader.GetString("name"), "Ada");
    }
    writer->SetInt("coins", 120);
    writer.reset(); // no Save: the destructor saves
    SqliteSettingsStore reader(Folder(), &log_);
    EXPECT_EQ(reader.GetInt("coins"), 120);
    EXPECT_TRUE(log_.Lines().empty());
}

// Quotes, SQL, a printf mark and SQLite's own parameter forms (?1, :x) must come back byte for
// byte, and coins must still be there to show that none of it ran.
TEST_F(SqliteSettingsStoreTest, SqlLookingKeysAndValuesAreStoredVerbatim)
{
    const std::string nasty = "'); DROP TABLE entries;--";
    const std::string quoted = "a'b\"c; SELECT 1; %s ?1 :x";
    {
        SqliteSettingsStore store(Folder(), &log_);
        store.SetInt("coins", 7);
        store.SetString(nasty, nasty);
        store.SetString(quoted, quoted);
        store.Save();
    }
    SqliteSettingsStore store(Folder(), &log_);
    EXPECT_EQ(store.GetInt("coins"), 7);
    EXPECT_EQ(store.GetString(nasty), nasty);
    EXPECT_EQ(store.GetString(quoted), quoted);
    EXPECT_TRUE(log_.Lines().empty());
}

// MakeFile puts the bad file at the given path; ReasonPart must appear in the line the store logs
// about it.
struct DamageCase {
    const char* Name;
    std::function<void(const fs::path&)> MakeFile;
    const char* ReasonPart;
};

TEST_F(SqliteSettingsStoreTest, DamagedFileIsMovedAsideAndTheGameStartsFromDefaults)
{
    const std::vector<DamageCase> cases{
        {"garbage", [](const fs::path& p) { WriteBytes(p, std::string(5000, '\x5a') + "not a database"); },
         "file is not a database"},
        {"short garbage", [](const fs::path& p) { WriteBytes(p, "hello"); }, "file is not a database"},
        {"wrong schema", [](const fs::path& p) { MakeDatabase(p, "CREATE TABLE entries(a, b); INSERT INTO entries VALUES(1, 2);"); },
         "no such column"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        TearDown();
        SetUp();
        // Twice in a row: the second damaged copy must not replace the first.
        std::vector<std::string> oldBytes;
        // Round 0 must leave one copy and round 1 two. Each round's store saves coins = round when
        // it is destroyed, which is why the reopened store finds 1.
        for (int round = 0; round < 2; ++round) {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                // The last round's side files must go too, or SQLite could take an old WAL as
                // belonging to the new file. Removing a missing file is no error.
                fs::remove(DbPath().string() + suffix);
            }
            testCase.MakeFile(DbPath());
            oldBytes.push_back(ReadBytes(DbPath()));
            engine::DiagnosticLog log;
            SqliteSettingsStore store(Folder(), &log);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_TRUE(store.AllEntries().empty());
            EXPECT_EQ(store.GetInt("coins", 42), 42);

            const auto copies = DamagedCopies();
            ASSERT_EQ(copies.size(), static_cast<size_t>(round + 1));
            ASSERT_EQ(log.Lines().size(), 1u);
            const std::string& line = log.Lines()[0];
            EXPECT_NE(line.find("settings store damaged"), std::string::npos) << line;
            EXPECT_NE(line.find(testCase.ReasonPart), std::string::npos) << line;
            EXPECT_NE(line.find("started from defaults"), std::string::npos) << line;
            // The log line must name one of the copies. The space after the path keeps a copy
            // whose name merely begins another's from matching.
            const auto named = std::find_if(copies.begin(), copies.end(), [&](const fs::path& copy) {
                return line.find(copy.string() + " ") != std::string::npos;
            });
            ASSERT_NE(named, copies.end()) << line;
            // Compared inside EXPECT_TRUE so that a failure does not print thousands of raw bytes.
            EXPECT_TRUE(ReadBytes(*named) == oldBytes.back()) << "the old bytes were not kept in " << *named;
            store.SetInt("coins", round);
        }
        SqliteSettingsStore reopened(Folder(), &log_);
        EXPECT_EQ(reopened.GetInt("coins", 42), 1);
        EXPECT_TRUE(log_.Lines().empty());
    }
}

TEST_F(SqliteSettingsStoreTest, UnusableFolderKeepsWorkingInMemory)
{
    // A regular file where a folder should be: fails even for root.
    WriteBytes(folder_ / "plain-file", "x");
    // Since the parent is a file, no folder can be made there. The failed Save() must keep the
    // value and add no second line to the log.
    SqliteSettingsStore store((folder_ / "plain-file" / "data").string(), &log_);
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("coins", 3);
    store.Save();
    EXPECT_EQ(store.GetInt("coins"), 3);
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_NE(log_.Lines()[0].find("progress will not be kept"), std::string::npos) << log_.Lines()[0];
}

// The changes stay pending after a failed save: the second Save() writes them though nothing was
// set again in between, and logs nothing.
TEST_F(SqliteSettingsStoreTest, FailedSaveKeepsTheChangesAndRetries)
{
    SqliteSettingsStore store(Folder(), &log_);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and leaves readers alone, so the store can be
    // open but cannot commit until the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.SetInt("coins", 500);
    store.SetString("name", "Ada");
    store.Save(); // the other connection holds the write lock
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_NE(log_.Lines()[0].find("could not save 2 changes"), std::string::npos) << log_.Lines()[0];
    EXPECT_EQ(store.GetInt("coins"), 500);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.Save();
    EXPECT_EQ(log_.Lines().size(), 1u);

    SqliteSettingsStore reader(Folder(), &log_);
    EXPECT_EQ(reader.GetInt("coins"), 500);
    EXPECT_EQ(reader.GetString("name"), "Ada");
}

// The child saves two values, sets a third and reports through the pipe; the parent then kills it.
// SIGKILL runs no destructor, so only what Save() wrote can be found.
TEST_F(SqliteSettingsStoreTest, SavedValuesSurviveTheProcessBeingKilled)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child never returns into the test framework.
        close(pipeEnds[0]);
        char signal = 'E';
        {
            SqliteSettingsStore store(Folder(), nullptr);
            store.SetInt("coins", 777);
            store.SetString("bus", "city");
            store.Save();
            store.SetInt("unsaved", 1);
            signal = 'S';
            // Sent after Save() has returned, so the parent cannot kill the child too early.
            if (write(pipeEnds[1], &signal, 1) != 1) {
                _exit(2);
            }
            // pause() returns after a handled signal, so the loop keeps the child here until it is
            // killed and the store is never destroyed.
            for (;;) {
                pause();
            }
        }
    }
    // With the parent's copy of the write end closed, read() returns 0 if the child dies before it
    // reports, instead of blocking forever.
    close(pipeEnds[1]);
    char received = 0;
    const ssize_t got = read(pipeEnds[0], &received, 1);
    close(pipeEnds[0]);
    // Kill and reap come before the asserts, so a failed check leaves no child behind.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(received, 'S');
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteSettingsStore store(Folder(), &log_);
    EXPECT_EQ(store.GetInt("coins"), 777);
    EXPECT_EQ(store.GetString("bus"), "city");
    EXPECT_FALSE(store.HasKey("unsaved"));
    EXPECT_TRUE(log_.Lines().empty());
}

// An absolute XDG_DATA_HOME is used; unset, empty or relative, it gives way to .local/share under
// HOME.
TEST(SqliteSettingsStoreFolder, DefaultFolderFollowsTheDataHomeRules)
{
    // Tells unset from empty, and copies the text because a later setenv may change what getenv
    // points to.
    auto readEnv = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    auto setEnv = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    const auto savedData = readEnv("XDG_DATA_HOME");
    const auto savedHome = readEnv("HOME");

    struct Case {
        std::optional<std::string> DataHome;
        std::string Expected;
    };
    const std::vector<Case> cases{
        {"/data/home", "/data/home/bus-sim"},
        {std::nullopt, "/home/driver/.local/share/bus-sim"},
        {"", "/home/driver/.local/share/bus-sim"},
        {"relative/dir", "/home/driver/.local/share/bus-sim"}, // relative ones are ignored
    };
    // These variables belong to the whole process. The loop uses EXPECT, not ASSERT, so that a
    // failing case still reaches the two lines that put them back.
    setEnv("HOME", std::string("/home/driver"));
    for (const auto& testCase : cases) {
        setEnv("XDG_DATA_HOME", testCase.DataHome);
        EXPECT_EQ(SqliteSettingsStore::DefaultFolder(), testCase.Expected) << testCase.DataHome.value_or("(unset)");
    }
    setEnv("XDG_DATA_HOME", savedData);
    setEnv("HOME", savedHome);
}

} // namespace

namespace {

// One row per key: type says which of int_value and text_value holds the value, and the other is
// NULL.
constexpr const char* Schema =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, int_value INTEGER, text_value TEXT);";
constexpr const char* GoodRows =
    "INSERT INTO entries VALUES('Curreny', 'int', 500, NULL);"
    "INSERT INTO entries VALUES('Name', 'text', NULL, 'Ada');";

// Counts the rows of entries, or gives -1 if the file cannot be opened or has no such table.
int CountRows(const fs::path& path)
{
    sqlite3* db = nullptr;
    // immutable=1 makes SQLite read the file without locks and without its WAL, so no side files
    // appear in the folder. The count is right only when no store has the file open with changes
    // still in the WAL.
    std::string uri = "file:" + path.string() + "?immutable=1";
    int count = -1;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT count(*) FROM entries",
            [](void* out, int, char** cells, char**) {
                *static_cast<int*>(out) = std::atoi(cells[0]);
                return 0;
            },
            &count, nullptr);
    }
    // sqlite3_open_v2 hands out a handle even when it fails, so it is closed on both paths.
    sqlite3_close(db);
    return count;
}

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool HasLine(const engine::DiagnosticLog& log, const std::string& part)
{
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

struct BadRowCase {
    const char* Name;
    const char* Row;        // SQL that adds the bad row
    const char* LogPart;    // names the key and the problem
    bool LaxSchema = false; // a key column that allows NULL and blobs
};

} // namespace

// One bad row costs its own key only: the rest is kept, the row is dropped
// with a line naming it, a copy of the file as it was is kept aside, and
// the file is clean from then on.
TEST_F(SqliteSettingsStoreTest, BadRowsAreDroppedOneByOneAndTheRestIsKept)
{
    // Each row is one SQLite accepts but the store does not. An INTEGER column still holds 'zero'
    // as text and 0.5 as a real, as neither converts without loss; 9999999999 fits SQLite's 64
    // bits but not an int, whose top is 2147483647.
    const std::vector<BadRowCase> cases{
        {"text for an integer", "INSERT INTO entries VALUES('Level2IsLocked', 'int', 'zero', NULL);",
         "key 'Level2IsLocked' (it holds no integer)"},
        {"integer out of range", "INSERT INTO entries VALUES('Level2IsLocked', 'int', 9999999999, NULL);",
         "key 'Level2IsLocked' (its integer 9999999999 is out of range)"},
        {"unknown type", "INSERT INTO entries VALUES('Level2IsLocked', 'float', 1, NULL);",
         "key 'Level2IsLocked' (its type 'float' is unknown)"},
        {"real for an integer", "INSERT INTO entries VALUES('Level2IsLocked', 'int', 0.5, NULL);",
         "key 'Level2IsLocked' (it holds no integer)"},
        {"blob key", "INSERT INTO entries VALUES(X'00ff', 'int', 1, NULL);", "dropped a row (its key is not text)", true},
        {"null key", "INSERT INTO entries VALUES(NULL, 'int', 1, NULL);", "dropped a row (its key is not text)", true},
    };
    for (const BadRowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        // A key column without a type or NOT NULL takes blobs as they are and also NULL, which
        // SQLite allows in a primary key that is not INTEGER.
        const std::string schema = c.LaxSchema ? "CREATE TABLE entries(key PRIMARY KEY, type TEXT NOT NULL, "
                                                 "int_value INTEGER, text_value TEXT);"
                                               : Schema;
        MakeDatabase(DbPath(), schema + GoodRows + c.Row);
        const std::string before = ReadBytes(DbPath());
        {
            engine::DiagnosticLog log;
            SqliteSettingsStore store(Folder(), &log);
            EXPECT_TRUE(store.IsPersistent());
            EXPECT_EQ(store.GetInt("Curreny", 0), 500);
            EXPECT_EQ(store.GetString("Name"), "Ada");
            EXPECT_FALSE(store.HasKey("Level2IsLocked"));
            EXPECT_TRUE(HasLine(log, c.LogPart));
            EXPECT_TRUE(HasLine(log, "kept a copy of the file as it was"));
            EXPECT_FALSE(HasLine(log, "damaged (")) << "salvaged, not started afresh";
            const auto copies = DamagedCopies();
            ASSERT_EQ(copies.size(), 1u);
            // The two good rows and the bad one make 3.
            EXPECT_EQ(CountRows(copies[0]), 3) << "the copy holds the file as it was, bad row and all";
            // Saved by the destructor at the end of the block, which shows that the store still
            // writes after the repair.
            store.SetInt("Level3IsLocked", 0);
        }
        EXPECT_NE(ReadBytes(DbPath()), before);
        engine::DiagnosticLog again;
        SqliteSettingsStore reopened(Folder(), &again);
        // The message is built only if the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(again.Lines().empty()) << "the bad row is gone from the file: " << again.Lines().front();
        EXPECT_EQ(reopened.GetInt("Curreny", 0), 500);
        EXPECT_EQ(reopened.GetInt("Level3IsLocked", 1), 0);
        EXPECT_EQ(DamagedCopies().size(), 1u);
    }
}

TEST_F(SqliteSettingsStoreTest, AFileWithoutTheTableIsAFreshStartThatSaysSo)
{
    // A valid database with no entries table is not damage: no copy is made, one line is logged,
    // and the value set goes in on closing.
    MakeDatabase(DbPath(), "CREATE TABLE other(a); INSERT INTO other VALUES(1);");
    {
        SqliteSettingsStore store(Folder(), &log_);
        EXPECT_TRUE(store.AllEntries().empty());
        store.SetInt("Curreny", 100);
    }
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_NE(log_.Lines()[0].find("found no entries table"), std::string::npos) << log_.Lines()[0];
    EXPECT_TRUE(DamagedCopies().empty());
    SqliteSettingsStore reopened(Folder(), nullptr);
    EXPECT_EQ(reopened.GetInt("Curreny", 0), 100);
}

// A table that lost its primary key grew a row at every save; the latest
// row of each key is the value, and the table is rebuilt once, with its key.
TEST_F(SqliteSettingsStoreTest, ATableWithoutItsKeyIsRebuiltWithTheLatestValues)
{
    // Curreny has three rows, 100, 300 and 800 in that order. The last one stands, and the other
    // two are the "2 older rows" of the log line.
    MakeDatabase(DbPath(), "CREATE TABLE entries(key TEXT NOT NULL, type TEXT NOT NULL, int_value INTEGER, text_value TEXT);"
                           "INSERT INTO entries VALUES('Curreny', 'int', 100, NULL);"
                           "INSERT INTO entries VALUES('Name', 'text', NULL, 'Ada');"
                           "INSERT INTO entries VALUES('Curreny', 'int', 300, NULL);"
                           "INSERT INTO entries VALUES('Curreny', 'int', 800, NULL);");
    {
        SqliteSettingsStore store(Folder(), &log_);
        EXPECT_EQ(store.GetInt("Curreny", 0), 800);
        EXPECT_EQ(store.GetString("Name"), "Ada");
        ASSERT_EQ(log_.Lines().size(), 1u);
        EXPECT_NE(log_.Lines()[0].find("rebuilt the table"), std::string::npos) << log_.Lines()[0];
        EXPECT_NE(log_.Lines()[0].find("2 older rows"), std::string::npos) << log_.Lines()[0];
        EXPECT_TRUE(DamagedCopies().empty()) << "nothing the player had was dropped";
        for (int save = 0; save < 3; ++save) {
            store.SetInt("Curreny", 900 + save);
            store.Save();
        }
    }
    // Three more saves would have left five rows in a table without a key. Counted after the store
    // has closed, since CountRows() does not see the WAL.
    EXPECT_EQ(CountRows(DbPath()), 2) << "no row more per save";
    engine::DiagnosticLog again;
    SqliteSettingsStore reopened(Folder(), &again);
    EXPECT_EQ(reopened.GetInt("Curreny", 0), 902);
    EXPECT_TRUE(again.Lines().empty());
}

// Another process holding the file in exclusive mode: nothing is damaged,
// nothing is moved, and once the lock goes the next save lands without
// touching the keys that were not changed.
TEST_F(SqliteSettingsStoreTest, ALockedFileIsLeftAloneAndSavedOnceTheLockGoes)
{
    {
        SqliteSettingsStore first(Folder(), nullptr);
        first.SetInt("Curreny", 500);
        first.SetString("Name", "Ada");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // In this mode a connection keeps its lock after COMMIT, so the empty transaction is enough to
    // hold the file until the connection closes.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        SqliteSettingsStore store(Folder(), &log_);
        EXPECT_FALSE(store.IsPersistent());
        ASSERT_EQ(log_.Lines().size(), 1u);
        EXPECT_NE(log_.Lines()[0].find("cannot write"), std::string::npos) << log_.Lines()[0];
        EXPECT_NE(log_.Lines()[0].find("progress will not be kept until"), std::string::npos) << log_.Lines()[0];
        store.SetInt("Level2IsLocked", 0);
        store.Save();
        EXPECT_EQ(log_.Lines().size(), 1u) << "said once";
        // Releases the lock. The store must try the file again on the next Save() without being
        // reopened.
        sqlite3_close(other);
        store.Save();
        EXPECT_TRUE(store.IsPersistent());
    }
    EXPECT_TRUE(DamagedCopies().empty());
    SqliteSettingsStore reopened(Folder(), nullptr);
    EXPECT_EQ(reopened.GetInt("Level2IsLocked", 1), 0);
    EXPECT_EQ(reopened.GetInt("Curreny", 0), 500);
    EXPECT_EQ(reopened.GetString("Name"), "Ada");
}

// A file the player cannot write (left owned by root after a run with
// sudo): it is read as it is and never moved. As root the test plays that
// player in a child process of another user.
TEST_F(SqliteSettingsStoreTest, AReadOnlyFileIsReadAndNeverMoved)
{
    {
        SqliteSettingsStore first(Folder(), nullptr);
        first.SetInt("Curreny", 500);
        first.SetString("Name", "Ada");
    }
    const std::string before = ReadBytes(DbPath());
    const bool isRoot = geteuid() == 0;
    if (!isRoot) {
        // Read-only bits on the file stop writes; on the folder they also stop the file from being
        // renamed and side files from being made.
        ASSERT_EQ(chmod(DbPath().c_str(), 0444), 0);
        ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
    } else {
        // Permission bits do not hold root back, so here the child becomes another user. mkdtemp
        // made the folder for its owner alone; 0755 lets that user in to read but not to write.
        ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change it.
        if (isRoot && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(10);
        }
        engine::DiagnosticLog log;
        SqliteSettingsStore store(Folder(), &log);
        // The child reports through its exit status: each comparison adds 0 or 1. There are six,
        // so the count cannot be mistaken for 10.
        int failures = 0;
        failures += store.GetInt("Curreny", 0) != 500;
        failures += store.GetString("Name") != "Ada";
        failures += store.IsPersistent();
        failures += !HasLine(log, "cannot write");
        store.SetInt("Curreny", 600);
        store.Save();
        failures += store.GetInt("Curreny", 0) != 600;
        failures += log.Lines().size() != 1;
        // _exit ends the child without destructors or exit handlers, so it neither saves again nor
        // runs the rest of the test program.
        _exit(failures);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!isRoot) {
        // Gives the folder its write bit back, or TearDown() could not empty it.
        chmod(folder_.c_str(), 0700);
        chmod(DbPath().c_str(), 0644);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child (10: could not change user)";
    EXPECT_EQ(ReadBytes(DbPath()), before) << "the file was changed";
    EXPECT_TRUE(DamagedCopies().empty());
}

// A full disk is no damage: the store reads what it holds, keeps the
// player's changes in memory, and saves them once space is freed.
TEST_F(SqliteSettingsStoreTest, AFullDiskKeepsEverythingAndTheNextSaveLandsOnceSpaceIsFreed)
{
    const fs::path disk = folder_ / "disk";
    fs::create_directories(disk);
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0) {
        GTEST_SKIP() << "needs root to mount a small disk";
    }
    const std::string data = (disk / "game").string();
    {
        SqliteSettingsStore first(data, nullptr);
        for (int level = 1; level <= 15; ++level) {
            first.SetInt("Level" + std::to_string(level) + "IsLocked", 0);
        }
        first.SetInt("Curreny", 500);
    }
    // Fill the disk to the last byte.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }
    {
        std::ofstream tail(disk / "filler-tail", std::ios::binary);
        // Takes what is left below a full block. The flush after each byte pushes it to the disk,
        // so a full disk stops the loop at the next put instead of being hidden by the stream's
        // buffer.
        while (tail.put('x')) {
            tail.flush();
        }
    }
    {
        engine::DiagnosticLog log;
        SqliteSettingsStore store(data, &log);
        EXPECT_EQ(store.GetInt("Curreny", 0), 500);
        EXPECT_EQ(store.GetInt("Level15IsLocked", 1), 0);
        store.SetInt("Curreny", 800);
        store.Save();
        store.Save();
        // Together with the next check this means exactly one line for the opening and both failed
        // saves.
        EXPECT_LE(log.Lines().size(), 1u) << "said once";
        EXPECT_FALSE(log.Lines().empty());
        fs::remove(disk / "filler");
        fs::remove(disk / "filler-tail");
        // A new change joins the pending 800, and both land with the next Save() now that the
        // filler files are gone.
        store.SetInt("Level1IsLocked", 0);
        store.Save();
        EXPECT_TRUE(store.IsPersistent());
    }
    bool isMovedAside = false;
    // DamagedCopies() looks only in folder_, and this store lives in a folder of its own.
    for (const auto& item : fs::directory_iterator(data)) {
        isMovedAside |= item.path().filename().string().find("damaged") != std::string::npos;
    }
    EXPECT_FALSE(isMovedAside);
    {
        SqliteSettingsStore reopened(data, nullptr);
        EXPECT_EQ(reopened.GetInt("Curreny", 0), 800);
        EXPECT_EQ(reopened.GetInt("Level15IsLocked", 1), 0);
    }
    // The disk must be off the folder before TearDown() removes it. The checks above use EXPECT,
    // so a failing one still gets here.
    umount2(disk.c_str(), MNT_DETACH);
}

// Only looking (--print-store) reads every kind of file without changing,
// creating, moving or repairing anything.
TEST_F(SqliteSettingsStoreTest, ReadOnlyAccessChangesNothing)
{
    struct LookCase {
        const char* Name;
        std::function<void(const fs::path&)> MakeFile;
        int Entries;
    };
    // Entries counts what a reader should see: the bad row is skipped, two rows of one key make
    // one entry, and garbage gives none.
    const std::vector<LookCase> cases{
        {"healthy", [](const fs::path& p) { MakeDatabase(p, std::string(Schema) + GoodRows); }, 2},
        {"bad row", [](const fs::path& p) {
             MakeDatabase(p, std::string(Schema) + GoodRows + "INSERT INTO entries VALUES('X', 'float', 1, NULL);");
         }, 2},
        {"no key", [](const fs::path& p) {
             MakeDatabase(p, "CREATE TABLE entries(key TEXT, type TEXT, int_value INTEGER, text_value TEXT);"
                             "INSERT INTO entries VALUES('Curreny', 'int', 1, NULL);"
                             "INSERT INTO entries VALUES('Curreny', 'int', 2, NULL);");
         }, 1},
        {"garbage", [](const fs::path& p) { WriteBytes(p, std::string(5000, 'z')); }, 0},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        c.MakeFile(DbPath());
        const std::string before = ReadBytes(DbPath());
        const auto namesBefore = FolderNames(folder_);
        {
            engine::DiagnosticLog log;
            SqliteSettingsStore store(Folder(), &log, SqliteSettingsStore::Access::ReadOnly);
            EXPECT_EQ(static_cast<int>(store.AllEntries().size()), c.Entries);
            // A set, a Save() and then the destructor: none of them may reach the file.
            store.SetInt("Curreny", 7);
            store.Save();
        }
        EXPECT_EQ(ReadBytes(DbPath()), before);
        // Names are compared as well as bytes, which would show a new -wal or -shm file or a copy
        // put aside.
        EXPECT_EQ(FolderNames(folder_), namesBefore);
    }
    // A folder without a store stays without one.
    const fs::path none = folder_ / "none";
    { SqliteSettingsStore store(none.string(), nullptr, SqliteSettingsStore::Access::ReadOnly); }
    EXPECT_FALSE(fs::exists(none));
}

// Checkpoints happen behind the game's back: while the store is open, saved
// values reach the database file itself with no call from the game, and the
// WAL stays bounded even when saves come back to back with no pause at all.
TEST_F(SqliteSettingsStoreTest, TheWalIsCopiedBackWhileTheGamePlaysAndStaysBounded)
{
    const fs::path walPath = DbPath().string() + "-wal";
    auto walBytes = [&] { return fs::exists(walPath) ? fs::file_size(walPath) : 0u; };
    // The highest "mark-N" the database file itself holds (not its WAL).
    auto markInFile = [&] {
        // Searches the raw bytes, since a query would also see the WAL. Pages can keep old text,
        // so every match is read and the highest number wins; + 5 steps over "mark-" to the
        // digits, and -1 means none.
        const std::string bytes = ReadBytes(DbPath());
        long best = -1;
        for (size_t at = bytes.find("mark-"); at != std::string::npos; at = bytes.find("mark-", at + 1)) {
            best = std::max(best, std::strtol(bytes.c_str() + at + 5, nullptr, 10));
        }
        return best;
    };
    const std::string padding(300, 'p');
    uintmax_t largestWal = 0;
    {
        SqliteSettingsStore store(Folder(), &log_);
        // The pause of 500 microseconds gives a checkpoint room to run between saves.
        for (int i = 0; i < 1500; ++i) {
            store.SetString("Note", padding + "mark-" + std::to_string(i));
            store.Save();
            largestWal = std::max(largestWal, walBytes());
            usleep(500);
        }
        // Of the 1500 marks at least number 300 must be in the main file with the store still
        // open, so not everything waits for the close.
        EXPECT_GE(markInFile(), 300) << "checkpointed while open";
        EXPECT_LT(largestWal, 20u << 20);
        // No pause now, 10500 saves in a row, so the bound of 20 MiB cannot rest on idle time
        // between them.
        for (int i = 1500; i < 12000; ++i) {
            store.SetString("Note", padding + "mark-" + std::to_string(i));
            store.SetInt("Curreny", i);
            store.Save();
            largestWal = std::max(largestWal, walBytes());
        }
        EXPECT_LT(largestWal, 20u << 20) << "back to back, the saves themselves bound it";
    }
    EXPECT_FALSE(fs::exists(walPath)) << "closing checkpoints the rest";
    EXPECT_EQ(markInFile(), 11999);
    SqliteSettingsStore reopened(Folder(), &log_);
    EXPECT_EQ(reopened.GetInt("Curreny"), 11999);
    EXPECT_TRUE(log_.Lines().empty());
}
