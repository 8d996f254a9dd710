#include "app/NumberParser.h"

#include <cmath>
#include <cstdlib>

namespace app {

namespace {

// strtod and strtoll also take leading blanks, hexadecimal and words like
// "infinity"; a number a person types here uses none of them.
bool IsDecimal(const std::string& text, bool allowFraction)
{
    if (text.empty())
        return false;
    for (char c : text) {
        const bool isDigit = c >= '0' && c <= '9';
        const bool isSign = c == '+' || c == '-';
        const bool isFraction = c == '.' || c == 'e' || c == 'E';
        if (!isDigit && !isSign && !(allowFraction && isFraction))
            return false;
    }
    return true;
}

} // namespace

std::optional<double> NumberParser::Real(const std::string& text)
{
    if (!IsDecimal(text, true))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> NumberParser::Whole(const std::string& text, int low, int high)
{
    if (!IsDecimal(text, false))
        return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace app
