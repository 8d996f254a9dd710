/*
 * Carries out device requests through SDL, with a replaceable link opener and log sink; refused
 * and failed links are reported through Log.
 */
#include "frontend/SdlDevice.h"

#include "platform/UrlPolicy.h"

#include <SDL.h>

namespace frontend {

SdlDevice::SdlDevice(LogSink log, uint32_t seed)
    : log_(std::move(log)), opener_([](const char* url) { return SDL_OpenURL(url); }), random_(seed)
{
}

void SdlDevice::OpenUrl(const std::string& url)
{
    if (!platform::UrlPolicy::IsSafeUrl(url)) {
        Log("device: refused to open an unsafe link");
        return;
    }
    // Zero means success, as with SDL_OpenURL, so a replacement opener must follow the same
    // convention.
    if (opener_(url.c_str()) != 0)
        Log(std::string("device: could not open the link (") + SDL_GetError() + ")");
}

void SdlDevice::Quit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void SdlDevice::SetKeepScreenOn(bool on)
{
    isKeepScreenOn_ = on;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlDevice::Log(const std::string& line)
{
    if (log_)
        log_(line);
    else
        SDL_Log("%s", line.c_str());
}

int SdlDevice::RandomRange(int minInclusive, int maxExclusive)
{
    // The distribution needs its lower bound no greater than its upper and includes both: 0 and 3
    // yield 0, 1 or 2, while 3 and 3 return 3 here.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(random_);
}

} // namespace frontend
