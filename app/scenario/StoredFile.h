#pragma once
#include <optional>
#include <string>

namespace app {

// One key read straight from a settings database file, opened afresh and
// read-only: what a restarted game would find, whatever the running game
// still holds in memory.
class StoredFile {
public:
    // The value as "expect store" compares it: an int in decimal, text as it is.
    // Nothing in `value` when the file does not hold the key; false with the
    // reason when the file cannot be read.
    static bool Read(const std::string& filePath, const std::string& key, std::optional<std::string>& value,
                     std::string& error);
};

} // namespace app
