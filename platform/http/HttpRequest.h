#pragma once
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace platform {

// One GET on its way, and then its outcome. Made by an HttpClient, owned by
// whoever waits for it: destroying a request that is still running cancels it
// and frees everything it held. A timed sequence waits for it with
//   co_await engine::WaitUntil([r = request.get()] { return r->IsDone(); });
// so a sequence destroyed with its behaviour takes its request with it.
class HttpRequest {
public:
    virtual ~HttpRequest() = default;

    virtual bool IsDone() const = 0;
    // Done with a network error (no connection, a time-out, a refused
    // redirect, a body over the size cap ...) or an HTTP error status.
    virtual bool IsFailed() const = 0;
    // What went wrong, for a log line: the network library's message, or
    // "HTTP 404" and the like for an error status. Empty when nothing did.
    virtual const std::string& ErrorText() const = 0;
    // The final response's status, after redirects; 0 when none came.
    virtual long StatusCode() const = 0;
    // The body as it came.
    virtual const std::string& Text() const = 0;
    // For a picture request that did not fail: the decoded picture, or null
    // when the body was not a picture the game takes (PictureError() says why).
    virtual const std::shared_ptr<engine::Texture>& Picture() const = 0;
    virtual const std::string& PictureError() const = 0;
};

} // namespace platform
