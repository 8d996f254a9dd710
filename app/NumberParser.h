#pragma once
#include <optional>
#include <string>

namespace app {

// Reads numbers from the command line and from scenario scripts, the same
// way in both: the whole text must be the number, written in decimal, and it
// must be finite.
class NumberParser {
public:
    // "2", "0.5", "-1e3"; nothing for "", "5x", " 5", "0x10", "nan", "inf" or "1e400".
    static std::optional<double> Real(const std::string& text);
    // A whole number from low to high ("12"); nothing for "1.5", "", "7x" or one out of range.
    static std::optional<int> Whole(const std::string& text, int low, int high);
};

} // namespace app
