#pragma once
#include "platform/http/HttpRequest.h"

#include <memory>
#include <string>

namespace platform {

// Asynchronous HTTP GETs for the game. The game reaches it as a runtime
// service (runtime.Service<platform::HttpClient>()); requests progress when
// the main loop polls the client, and finish on the main thread.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // GET with the body kept as text.
    virtual std::unique_ptr<HttpRequest> GetText(const std::string& url) = 0;
    // GET with the body decoded as a picture once it has arrived.
    virtual std::unique_ptr<HttpRequest> GetPicture(const std::string& url) = 0;
};

} // namespace platform
