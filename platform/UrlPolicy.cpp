#include "platform/UrlPolicy.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {

namespace {

std::string ToLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsAllDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The host of "//user@host:port/path...", empty when there is none or the
// port is not a number.
std::string HostOf(const std::string& afterScheme)
{
    if (afterScheme.rfind("//", 0) != 0) {
        return {};
    }
    const size_t authorityEnd = afterScheme.find_first_of("/?#", 2);
    std::string authority = afterScheme.substr(2, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - 2);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    std::string port;
    if (!authority.empty() && authority.front() == '[') {
        // An IPv6 literal has colons of its own.
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            return {};
        }
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return {};
        }
        port = rest.empty() ? std::string() : rest.substr(1);
        authority.erase(close + 1);
    } else {
        const size_t colon = authority.find(':');
        if (colon != std::string::npos) {
            port = authority.substr(colon + 1);
            authority.erase(colon);
        }
    }
    return IsAllDigits(port) ? authority : std::string();
}

// The characters a link may carry as they are: letters, digits, the
// unreserved and reserved marks, and '%' of an encoded byte. Everything else
// (quotes, '<', '>', backslash, '^', '`', '{', '|', '}') must be percent-encoded.
bool IsLinkCharacter(unsigned char c)
{
    if (std::isalnum(c) != 0) {
        return true;
    }
    static constexpr std::string_view marks = "-._~:/?#[]@!$&'()*+,;=%";
    return marks.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

bool UrlPolicy::IsSafeUrl(const std::string& url)
{
    if (url.empty() || url.front() == '-' || url.size() > MaxUrlLength) {
        return false;
    }
    for (const unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) {
            return false; // control characters, space, DEL and anything outside ASCII
        }
        if (!IsLinkCharacter(c)) {
            return false;
        }
    }
    const size_t colon = url.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string scheme = ToLower(url.substr(0, colon)); // schemes are case-insensitive
    const std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        return !HostOf(rest).empty();
    }
    if (scheme == "market") {
        return !rest.empty();
    }
    return false;
}

} // namespace platform
