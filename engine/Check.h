#pragma once
#include <string>

namespace engine {

// Reports a broken invariant: the line goes to the diagnostic log of the
// process's runtime (and to standard error), then debug and sanitizer builds
// abort so the misuse is found where it happens; release builds carry on.
// The message should say what the caller should do instead.
[[noreturn]] void CheckFailedAbort(const char* condition, const char* file, int line, const std::string& message);
void CheckFailed(const char* condition, const char* file, int line, const std::string& message);

// True when a failed check aborts (debug and sanitizer builds).
bool ChecksAbort();

} // namespace engine

// ENGINE_CHECK(condition, "what to do instead"): the condition must hold; if
// it does not, the failure is logged and, in debug builds, the process stops.
#define ENGINE_CHECK(condition, message)                                         \
    do {                                                                         \
        if (!(condition))                                                        \
            ::engine::CheckFailed(#condition, __FILE__, __LINE__, (message));    \
    } while (0)
