#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// A value of the settings store: an integer or a text.
struct SettingsValue {
    bool IsInt = false;
    int IntValue = 0;
    std::string TextValue;
    bool operator==(const SettingsValue&) const = default;
};

// One row of the store's table as the database gave it, before it is trusted.
struct SettingsRowCells {
    bool IsKeyText = false;   // a NULL, number or blob key is no key of ours
    std::string Key;
    std::string Type;          // "int" or "text"
    bool IsIntCellInteger = false;   // the int_value cell holds an integer, not text, a real or NULL
    int64_t IntCell = 0;
    std::string TextCell;      // text_value; NULL reads as empty
};

// Judges rows one at a time, so that one bad row costs only its own key.
class SettingsRowReader {
public:
    static constexpr const char* TypeInt = "int";
    static constexpr const char* TypeText = "text";

    // The row's value, or nothing and why (for a log line that names the key).
    static std::optional<SettingsValue> Read(const SettingsRowCells& cells, std::string& problem);
};

} // namespace platform
