#pragma once
#include <stdexcept>
#include <string>

namespace world {

// Raised inside the loaders when a file breaks a rule; the loaders catch it and
// turn it into a LoadResult, so it never reaches their callers.
class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace world
