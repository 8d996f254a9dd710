/*
 * Pins down which texts the two number readers accept: the entire text has to be one plain decimal
 * number, and anything else gives nullopt rather than a partial or clamped value.
 */
#include "app/NumberParser.h"

#include <gtest/gtest.h>

namespace {

using app::NumberParser;

// 1e300 passes and 1e400 does not because the largest double is about 1.8e308, so the second would
// turn into infinity.
TEST(NumberParserTest, RealTakesOnlyAWholeFiniteNumber)
{
    const struct {
        const char* Text;
        std::optional<double> Expected;
    } cases[] = {
        {"2", 2.0},    {"0.5", 0.5},          {"-1e3", -1000.0},     {"477.5", 477.5},
        {"", std::nullopt},   {"5x", std::nullopt},  {"x5", std::nullopt},  {"1.5 ", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e400", std::nullopt},
        // What strtod would take but nobody types as a number.
        {" 5", std::nullopt}, {"0x10", std::nullopt}, {"infinity", std::nullopt}, {"1e", std::nullopt},
        {"+2", 2.0},   {"1e300", 1e300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberParser::Real(c.Text), c.Expected) << "'" << c.Text << "'";
}

TEST(NumberParserTest, WholeKeepsToItsRange)
{
    EXPECT_EQ(NumberParser::Whole("1", 1, 15), 1);
    EXPECT_EQ(NumberParser::Whole("15", 1, 15), 15);
    EXPECT_EQ(NumberParser::Whole("0", 1, 15), std::nullopt);
    EXPECT_EQ(NumberParser::Whole("16", 1, 15), std::nullopt);
    EXPECT_EQ(NumberParser::Whole("1.5", 1, 15), std::nullopt);
    EXPECT_EQ(NumberParser::Whole("", 1, 15), std::nullopt);
    // Past what a long holds, not wrapped round into the range.
    EXPECT_EQ(NumberParser::Whole("99999999999999999999", 1, 15), std::nullopt);
    // This is 2^32 + 1. Cut to 32 bits it would become 1, which lies in 0 to 1000, so narrowing
    // before the range check would show here.
    EXPECT_EQ(NumberParser::Whole("4294967297", 0, 1000), std::nullopt);
    EXPECT_EQ(NumberParser::Whole(" 3", 1, 15), std::nullopt);
    EXPECT_EQ(NumberParser::Whole("0x3", 1, 15), std::nullopt);
}

} // namespace
