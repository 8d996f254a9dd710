#include "app/NumberParser.h"

#include <cmath>
#include <cstdlib>

namespace app {

std::optional<double> NumberParser::Real(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> NumberParser::Whole(const std::string& text, int low, int high)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace app
