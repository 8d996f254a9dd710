#pragma once
#include "platform/picture/PictureLimits.h"

#include <cstddef>
#include <string>

namespace platform {

// Limits of every request the HTTP client makes. The defaults are the game's;
// tests shorten the time-outs. Every download comes from a server outside the
// game's control, so each has a time, speed and size bound.
struct HttpClientSettings {
    long ConnectTimeoutMs = 10000;
    // The whole transfer, redirects included.
    long TextTimeoutMs = 15000;
    long PictureTimeoutMs = 30000;
    // A transfer slower than LowSpeedBytesPerSecond for LowSpeedSeconds in a
    // row is given up: a server that trickles cannot hold a request open.
    long LowSpeedBytesPerSecond = 64;
    long LowSpeedSeconds = 10;
    long MaxRedirects = 5;
    // Bodies are counted as they arrive, whatever the server announced.
    size_t MaxTextBytes = size_t{256} * 1024;
    size_t MaxPictureBytes = size_t{8} * 1024 * 1024;
    std::string UserAgent = "BusSim/1.0";
    PictureLimits Pictures;
};

} // namespace platform
