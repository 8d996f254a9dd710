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
    // address behind a familiar-looking one). Also refused: characters that
    // a link may never carry unencoded (quotes, angle brackets, backslash,
    // braces, '|', '^', '`'), and links longer than MaxUrlLength.
    static bool IsSafeUrl(const std::string& url);

    // Longer than any store or web page link the game opens; a feed that
    // sends more is not sending a link.
    static constexpr size_t MaxUrlLength = 2048;
};

} // namespace platform
