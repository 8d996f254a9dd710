/*
 * Feeds argument lists to the option parser and checks both outcomes: a refused list returns false
 * with a message holding the expected text, and an accepted one leaves its numbers in the options.
 */
#include "app/AppOptions.h"

#include <gtest/gtest.h>

namespace {

using app::AppOptions;

// Values a person would never mean are refused with the option's name, not
// read as something else (strtod takes hexadecimal, blanks and "infinity").
TEST(AppOptionsTest, NumbersThatAreNotWhatTheOptionTakesAreRefused)
{
    // Said is a fragment looked up in the message, so it can be a full sentence or just the quoted
    // value. In the last case 120 is within 30 to 240; what is refused there is the pairing with
    // --headless.
    const struct {
        std::vector<std::string> Args;
        const char* Said;
    } cases[] = {
        {{"--headless", "--seconds", "0x10"}, "--seconds needs a number of seconds from 0 to 31536000, not '0x10'"},
        {{"--headless", "--seconds", " 5"}, "not ' 5'"},
        {{"--headless", "--seconds", "1e300"}, "not '1e300'"},
        {{"--headless", "--seconds", "infinity"}, "not 'infinity'"},
        {{"--headless", "--level", "1.9"}, "--level needs a whole number from 1 to 15, not '1.9'"},
        {{"--headless", "--level", "1e300"}, "not '1e300'"},
        {{"--headless", "--bus", "+"}, "--bus needs a whole number from 1 to 4, not '+'"},
        {{"--bench-frames", "99999999999999999999"}, "--bench-frames needs a whole number from 1 to 1000000"},
        {{"--view-scale", "nan"}, "--view-scale needs a number from 0.25 to 1, not 'nan'"},
        {{"--frame-rate", "29"}, "--frame-rate needs a whole number from 30 to 240, not '29'"},
        {{"--headless", "--frame-rate", "120"}, "--frame-rate needs the window"},
    };
    for (const auto& c : cases) {
        AppOptions options;
        std::string error;
        EXPECT_FALSE(AppOptions::Parse(c.Args, options, error)) << c.Args.back();
        EXPECT_NE(error.find(c.Said), std::string::npos) << c.Args.back() << "\n said: " << error;
    }
    AppOptions options;
    std::string error;
    // Exponents, a plus sign and the top of a range are legal: 2.5e1 reads as 25 seconds, +3 as
    // level 3, and 4 is the highest bus.
    ASSERT_TRUE(AppOptions::Parse({"--headless", "--seconds", "2.5e1", "--level", "+3", "--bus", "4"}, options, error)) << error;
    EXPECT_EQ(options.Seconds, 25.0);
    EXPECT_EQ(options.Level, 3);
    EXPECT_EQ(options.Bus, 4);
}

} // namespace
