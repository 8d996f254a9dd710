#pragma once
#include <optional>
#include <string>

namespace world {

// Whole-file reading for the data loaders.
class TextFile {
public:
    static std::optional<std::string> Read(const std::string& path);
};

} // namespace world
