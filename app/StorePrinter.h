#pragma once
#include "app/AppOptions.h"
#include "platform/SqliteSettingsStore.h"

#include <iosfwd>

namespace app {

// Prints the settings store: one "Key type value" line per key, sorted by
// key, the type being "int" or "string".
class StorePrinter {
public:
    static void Print(const platform::SqliteSettingsStore& store, std::ostream& out);
    // Opens the store of the chosen folder and prints it; a folder without a
    // store prints nothing and is left as it is. Store messages go to `err`.
    static int Run(const AppOptions& options, std::ostream& out, std::ostream& err);
};

} // namespace app
