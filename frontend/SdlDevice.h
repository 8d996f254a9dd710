#pragma once
#include "platform/Device.h"

#include <functional>
#include <random>
#include <string>

namespace frontend {

// The desktop (and Android) device through SDL: links open in the system's
// browser with SDL_OpenURL, never through a shell, and only once
// platform::UrlPolicy accepts them; Quit posts SDL's quit event so the
// window's loop ends cleanly; keeping the screen on stops the screensaver.
class SdlDevice : public platform::Device {
public:
    using UrlOpener = std::function<int(const char* url)>;
    using LogSink = std::function<void(const std::string&)>;

    explicit SdlDevice(LogSink log = nullptr, uint32_t seed = std::random_device{}());

    void OpenUrl(const std::string& url) override;
    void Quit() override;
    void SetKeepScreenOn(bool on) override;
    void Log(const std::string& line) override;
    int RandomRange(int minInclusive, int maxExclusive) override;

    // Tests swap the opener so no browser starts; the default is SDL_OpenURL.
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    bool IsKeepScreenOn() const { return isKeepScreenOn_; }

private:
    LogSink log_;
    UrlOpener opener_;
    std::mt19937 random_;
    bool isKeepScreenOn_ = false;
};

} // namespace frontend
