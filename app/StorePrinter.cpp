#include "app/StorePrinter.h"

#include "engine/DiagnosticLog.h"

#include <filesystem>
#include <ostream>

namespace app {

void StorePrinter::Print(const platform::SqliteSettingsStore& store, std::ostream& out)
{
    for (const auto& entry : store.AllEntries()) {
        if (entry.IsInt)
            out << entry.Key << " int " << entry.IntValue << '\n';
        else
            out << entry.Key << " string " << entry.TextValue << '\n';
    }
}

int StorePrinter::Run(const AppOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string folder =
        options.DataDir.empty() ? platform::SqliteSettingsStore::DefaultFolder() : options.DataDir;
    // Looking must not create a store where the game never ran.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(folder) / "settings.db", ec))
        return 0;
    engine::DiagnosticLog log;
    log.SetSink([&err](const std::string& line) { err << line << '\n'; });
    // Looking only reads: a damaged file is not moved, a bad row not repaired.
    platform::SqliteSettingsStore store(folder, &log, platform::SqliteSettingsStore::Access::ReadOnly);
    Print(store, out);
    return 0;
}

} // namespace app
