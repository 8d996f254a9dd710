#pragma once
#include "app/scenario/ScenarioStep.h"

#include <string>
#include <vector>

namespace app {

class ScenarioDriver;

// The steps a scenario script is made of, as one table: the ones that act
// here, the checks from ScenarioChecks and ScenarioWorldChecks. The table
// is the only description of the script language besides the README.
class ScenarioSteps {
public:
    static const std::vector<ScenarioStep>& All();
    // One "  step   meaning" line per step, in table order.
    static std::string Usage();
    // Splits the line into words ("double quotes" keep spaces, # starts a
    // comment), finds its step and runs it. An empty line holds.
    static bool RunLine(ScenarioDriver& driver, const std::string& line, std::string& error);
    // What RunLine does before it runs the step, without the game: the
    // line's words, or false with why the line is malformed (an unknown
    // step, a wrong count of words, a word its step cannot take).
    static bool Check(const std::string& line, ScenarioStep::Words& words, std::string& error);
    // The words of the line; false when a quote is left open.
    static bool Split(const std::string& line, ScenarioStep::Words& words, std::string& error);
    static ScenarioStep::Words Words(const std::string& line);
};

} // namespace app
