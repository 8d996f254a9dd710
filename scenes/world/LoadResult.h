#pragma once
#include <optional>
#include <string>
#include <utility>

namespace world {

// What a loader hands back: the value, or the reason it was refused. Loaders
// never throw past their API; callers log Error and stop.
template <typename T>
struct LoadResult {
    std::optional<T> Value;
    std::string Error;

    bool IsOk() const { return Value.has_value(); }
    static LoadResult Ok(T value) { return LoadResult{std::move(value), {}}; }
    static LoadResult Fail(std::string error) { return LoadResult{std::nullopt, std::move(error)}; }
};

} // namespace world
