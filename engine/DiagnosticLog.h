#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Plain diagnostic lines, no levels. Kept in memory so tests and the headless
// runner can read them back; an optional sink echoes each line as it arrives.
class DiagnosticLog {
public:
    void Write(const std::string& line);
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& line) const;
    int Count(const std::string& line) const;
    void Clear() { lines_.clear(); }
    void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> sink_;
};

} // namespace engine
