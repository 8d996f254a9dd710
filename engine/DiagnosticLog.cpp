#include "engine/DiagnosticLog.h"

#include <algorithm>

namespace engine {

void DiagnosticLog::Write(const std::string& line)
{
    // A bounded history: a long headless run must not grow without end.
    constexpr size_t kMaxLines = 200000;
    if (lines_.size() >= kMaxLines)
        lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
    lines_.push_back(line);
    if (sink_)
        sink_(line);
}

bool DiagnosticLog::Contains(const std::string& line) const
{
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int DiagnosticLog::Count(const std::string& line) const
{
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

} // namespace engine
