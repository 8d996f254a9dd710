#include "app/scenario/ScenarioStep.h"

#include "app/NumberParser.h"

#include <cmath>
#include <sstream>

namespace app {

namespace {

bool IsOneOf(const std::string& alternatives, const std::string& word)
{
    std::istringstream list(alternatives);
    std::string each;
    while (std::getline(list, each, '|'))
        if (each == word)
            return true;
    return false;
}

} // namespace

std::string ScenarioStep::Usage() const
{
    std::string usage = Verb;
    if (!Word.empty())
        usage += " " + Word;
    if (!Arguments.empty())
        usage += " " + Arguments;
    return usage;
}

bool ScenarioStep::IsNamedBy(const std::string& verb) const
{
    return IsOneOf(Verb, verb);
}

bool ScenarioStep::IsNamedBy(const std::string& verb, const std::string& word) const
{
    return IsOneOf(Verb, verb) && (Word.empty() || IsOneOf(Word, word));
}

bool ScenarioStep::Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
}

double ScenarioStep::TimeoutAt(const Words& words, size_t at, double fallback)
{
    if (words.size() > at + 1 && words[at] == "timeout")
        return NumberParser::Real(words[at + 1]).value_or(fallback);
    return fallback;
}

bool ScenarioStep::IsClose(double actual, double expected)
{
    return std::abs(actual - expected) <= 0.001;
}

std::string ScenarioStep::Text(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace app
