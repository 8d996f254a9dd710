/*
 * Turns one raw database row into a typed value, or into an empty result with the reason in
 * problem. On success problem is left untouched, so callers should test the result.
 */
#include "platform/SettingsRowReader.h"

#include <climits>

namespace platform {

std::optional<SettingsValue> SettingsRowReader::Read(const SettingsRowCells& cells, std::string& problem)
{
    if (!cells.IsKeyText) {
        problem = "its key is not text";
        return std::nullopt;
    }
    if (cells.Type == TypeInt) {
        if (!cells.IsIntCellInteger) {
            problem = "it holds no integer";
            return std::nullopt;
        }
        // Compared while still 64 bits wide: 3000000000 is refused here, whereas the cast below
        // would change its value.
        if (cells.IntCell < INT_MIN || cells.IntCell > INT_MAX) {
            problem = "its integer " + std::to_string(cells.IntCell) + " is out of range";
            return std::nullopt;
        }
        return SettingsValue{true, static_cast<int>(cells.IntCell), {}};
    }
    if (cells.Type == TypeText)
        return SettingsValue{false, 0, cells.TextCell};
    // The type is shown quoted and cut short: it came from the file.
    problem = "its type '" + cells.Type.substr(0, 32) + "' is unknown";
    return std::nullopt;
}

} // namespace platform
