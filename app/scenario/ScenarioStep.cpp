/*
 * Spells out how a step is written, matches a line's words against its alternatives, and gives the
 * handlers one way to fail, compare numbers and print them.
 */
#include "app/scenario/ScenarioStep.h"

#include "app/scenario/ScenarioArguments.h"

#include <cmath>
#include <sstream>

namespace app {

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
    return ScenarioArguments::IsOneOf(Verb, verb);
}

bool ScenarioStep::IsNamedBy(const std::string& verb, const std::string& word) const
{
    // A step without a Word takes whatever second word is given, so a caller that wants exact
    // matches first must test Word itself, as StepFor does.
    return ScenarioArguments::IsOneOf(Verb, verb) && (Word.empty() || ScenarioArguments::IsOneOf(Word, word));
}

bool ScenarioStep::Fail(std::string& error, const std::string& why)
{
    error = why;
    return false;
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
