/*
 * Runs a table of link strings through platform::UrlPolicy::IsSafeUrl and compares each verdict
 * with the expected one. The rows pin three things together: the scheme, a host for web links, and
 * the bytes allowed anywhere in the string. A changed rule is covered by adding or editing a row,
 * since the loop is the same for each.
 */
#include "platform/UrlPolicy.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    std::string Url;
    bool IsSafe;
};

TEST(UrlPolicy, AllowsOnlyPlainLinksOfKnownSchemes)
{
    // The row with a zero byte passes its length, 20 characters of link plus the zero and the x,
    // because a bare literal would end at the zero.
    const std::vector<UrlCase> cases{
        {"https://example.com", true},
        {"http://example.com/path?q=1#top", true},
        {"HTTPS://Example.com/", true},
        {"https://user@example.com:8443/x", true},
        {"http://[::1]:8080/", true},
        {"https://example.com?x=%20y", true},
        {"market://details?id=com.example.bus", true},

        {"", false},
        {"-https://example.com", false},
        {"--help", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://x#Intent;end", false},
        {"ftp://example.com", false},
        {"example.com", false},
        {"https:", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/path", false},
        {"https://:443/", false},
        {"https:example.com", false},
        {"https://example.com:80x/", false},
        {"https://[::1/", false},
        {"market:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\nSet-Cookie:x", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://ex\xd0\xb0mple.com/", false}, // a Cyrillic letter posing as a Latin one
        {" https://example.com", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(platform::UrlPolicy::IsSafeUrl(testCase.Url), testCase.IsSafe) << testCase.Url;
    }
}

} // namespace
