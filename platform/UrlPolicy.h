#pragma once
#include <string>

namespace platform {

// Decides whether a link (one from a downloaded feed, say) may be handed to
// the system's opener.
class UrlPolicy {
public:
    // Allowed: http and https with a host, and market links to the app store.
    // Refused: any other scheme, a leading '-' (it would read as an option to
    // an opener program), white space, control characters and bytes outside
    // ASCII (a real link percent-encodes those, and they can hide a different
    // address behind a familiar-looking one).
    static bool IsSafeUrl(const std::string& url);
};

} // namespace platform
