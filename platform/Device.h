#pragma once
#include <string>

namespace platform {

// The services of the device the game runs on that are not drawing, sound or input.
class Device {
public:
    virtual ~Device() = default;

    // Opens a link in the system's browser or store, without a shell. Every
    // device checks the link with UrlPolicy::IsSafeUrl itself and refuses an
    // unsafe one with a log line, so callers may pass links from outside the
    // game (a downloaded feed) exactly as they came.
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void Quit() = 0;
    // Keeps the screen from dimming while a level is being driven.
    virtual void SetKeepScreenOn(bool on) = 0;
    virtual void Log(const std::string& line) = 0;
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when maxExclusive <= minInclusive.
    virtual int RandomRange(int minInclusive, int maxExclusive) = 0;
};

} // namespace platform
