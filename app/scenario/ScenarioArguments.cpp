/*
 * Turns the words of a script line into numbers, time spans and choices, or explains why a word is
 * refused. Each reader parses first, then tests the range, and writes its result only on success,
 * so a caller's value survives a refused word. Timeout builds on Seconds, and Choice on IsOneOf.
 */
#include "app/scenario/ScenarioArguments.h"

#include "app/NumberParser.h"

#include <cmath>
#include <sstream>

namespace app {

namespace {

// A word as a message quotes it: cut short, since it came from the script.
std::string Quoted(const std::string& word)
{
    // A word of exactly 40 characters is kept whole; one of 41 becomes its first 40 and "...".
    return "'" + (word.size() > 40 ? word.substr(0, 40) + "..." : word) + "'";
}

bool Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

} // namespace

bool ScenarioArguments::Seconds(const std::string& word, double& out, std::string& error)
{
    const std::optional<double> seconds = NumberParser::Real(word);
    if (!seconds)
        return Fail(error, Quoted(word) + " is not a number of seconds");
    if (*seconds < 0.0 || *seconds > MaxSeconds)
        return Fail(error, Quoted(word) + " seconds is out of range (0 to " + ScenarioStep::Text(MaxSeconds) + ", a day of game time)");
    out = *seconds;
    return true;
}

bool ScenarioArguments::Coordinate(const std::string& word, double& out, std::string& error)
{
    const std::optional<double> value = NumberParser::Real(word);
    if (!value)
        return Fail(error, Quoted(word) + " is not a coordinate");
    // The limit is on the absolute value, so both ends are allowed: -5000 and 5000 pass, 5000.5 is
    // refused.
    if (std::abs(*value) > MaxCoordinate)
        return Fail(error, Quoted(word) + " is off every map (coordinates are -" + ScenarioStep::Text(MaxCoordinate) + " to " + ScenarioStep::Text(MaxCoordinate) + " m)");
    out = *value;
    return true;
}

// Both bounds are included, and the caller must pass low no greater than high or every number is
// refused.
bool ScenarioArguments::Number(const std::string& word, double low, double high, double& out, std::string& error)
{
    const std::optional<double> value = NumberParser::Real(word);
    if (!value)
        return Fail(error, Quoted(word) + " is not a number");
    if (*value < low || *value > high)
        return Fail(error, Quoted(word) + " is out of range (" + ScenarioStep::Text(low) + " to " + ScenarioStep::Text(high) + ")");
    out = *value;
    return true;
}

bool ScenarioArguments::Whole(const std::string& word, int low, int high, int& out, std::string& error)
{
    const std::optional<double> value = NumberParser::Real(word);
    // A number is whole when rounding down leaves it unchanged: 2.0 stays 2, while 2.5 becomes 2
    // and is refused.
    if (!value || std::floor(*value) != *value)
        return Fail(error, Quoted(word) + " is not a whole number");
    if (*value < low || *value > high)
        return Fail(error, Quoted(word) + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
    // In range, so the conversion is exact.
    out = static_cast<int>(*value);
    return true;
}

bool ScenarioArguments::Count(const std::string& word, int& out, std::string& error)
{
    // The upper bound is 1073741824, which fits in a 32-bit int. Unlike Whole above, this leaves
    // the spelling to the integer parser.
    const std::optional<int> count = NumberParser::Whole(word, 0, 1 << 30);
    if (!count)
        return Fail(error, Quoted(word) + " is not a count");
    out = *count;
    return true;
}

bool ScenarioArguments::Timeout(const ScenarioStep::Words& words, size_t at, double fallback, double& out, std::string& error)
{
    // This must come before words[at] is read, since the line may end there.
    if (words.size() <= at) {
        out = fallback;
        return true;
    }
    if (words[at] != "timeout")
        return Fail(error, "expected 'timeout SECONDS' or the end of the line, not " + Quoted(words[at]));
    // With at = 3, four words mean "timeout" stands last and six or more mean something follows
    // the number. Only five reach the parsing below.
    if (words.size() == at + 1)
        return Fail(error, "'timeout' needs a number of seconds");
    if (words.size() > at + 2)
        return Fail(error, "nothing may follow 'timeout SECONDS', not " + Quoted(words[at + 2]));
    // The reason goes to a separate string, so that "timeout: " can be put in front of it.
    std::string why;
    if (!Seconds(words[at + 1], out, why))
        return Fail(error, "timeout: " + why);
    return true;
}

bool ScenarioArguments::Choice(const std::string& word, const std::string& alternatives, std::string& error)
{
    if (IsOneOf(alternatives, word))
        return true;
    // Turns "always|never" into "always, never" for the message.
    std::string choices;
    for (char c : alternatives)
        choices += c == '|' ? std::string(", ") : std::string(1, c);
    return Fail(error, Quoted(word) + " is not one of " + choices);
}

bool ScenarioArguments::IsOneOf(const std::string& alternatives, const std::string& word)
{
    std::istringstream list(alternatives);
    std::string each;
    // Whole pieces are compared, so "al" does not match "always|never". An empty list yields no
    // piece and matches nothing.
    while (std::getline(list, each, '|'))
        if (each == word)
            return true;
    return false;
}

} // namespace app
