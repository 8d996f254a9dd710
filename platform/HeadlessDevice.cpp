/*
 * Turns device requests into recorded lists and flags that a test can read back, with log lines
 * passed to the given log.
 */
#include "platform/HeadlessDevice.h"

#include "platform/UrlPolicy.h"

namespace platform {

HeadlessDevice::HeadlessDevice(engine::DiagnosticLog& log, uint32_t seed)
    : log_(log)
    , random_(seed)
{
}

void HeadlessDevice::OpenUrl(const std::string& url)
{
    if (!UrlPolicy::IsSafeUrl(url)) {
        refusedUrls_.push_back(url);
        Log("device: refused to open an unsafe link");
        return;
    }
    openedUrls_.push_back(url);
}

void HeadlessDevice::Quit()
{
    isQuitRequested_ = true;
}

void HeadlessDevice::SetKeepScreenOn(bool on)
{
    isKeepScreenOn_ = on;
}

void HeadlessDevice::Log(const std::string& line)
{
    log_.Write(line);
}

int HeadlessDevice::RandomRange(int minInclusive, int maxExclusive)
{
    // An empty range returns without drawing, so the seeded sequence does not advance.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The distribution includes both ends, hence the minus one: (0, 4) yields 0 to 3.
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(random_);
}

} // namespace platform
