/*
 * Writes a failed check to the current runtime's log, if there is one, and to stderr, then aborts
 * or returns to the caller, as ENGINE_CHECKS_ABORT decided at build time.
 */
#include "engine/Check.h"

#include "engine/Runtime.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

bool ChecksAbort()
{
#ifdef ENGINE_CHECKS_ABORT
    return true;
#else
    return false;
#endif
}

namespace {
void Report(const char* condition, const char* file, int line, const std::string& message)
{
    std::string text = "Check failed: " + std::string(condition) + " (" + file + ":" + std::to_string(line) + "): " + message;
    if (Runtime* runtime = Runtime::Current())
        runtime->Log().Write(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    // Flushed because an abort may follow, which need not flush open streams.
    std::fflush(stderr);
}
} // namespace

void CheckFailedAbort(const char* condition, const char* file, int line, const std::string& message)
{
    Report(condition, file, line, message);
    std::abort();
}

void CheckFailed(const char* condition, const char* file, int line, const std::string& message)
{
    if (ChecksAbort())
        CheckFailedAbort(condition, file, line, message);
    // Execution goes on after this report, so the caller must cope with the failed condition.
    Report(condition, file, line, message);
}

} // namespace engine
