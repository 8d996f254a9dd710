#pragma once
#include "app/scenario/ScenarioStep.h"

#include <cstddef>
#include <string>

namespace app {

// Reads the words of a scenario step as the numbers and names they stand
// for, and says why a word is refused. Nothing here touches the game, so a
// whole script is checked before its first step runs: a malformed line is
// told at once, not after minutes of driving.
class ScenarioArguments {
public:
    // Waits and time-outs: a day of game time is far longer than any level
    // and still ends, where a huge number would run frames for ever.
    static constexpr double MaxSeconds = 24.0 * 3600.0;
    // Ground points: no map reaches this far from its centre (the largest
    // is 1200 m across).
    static constexpr double MaxCoordinate = 5000.0;
    // Slider positions, fills, volumes and distances to compare with.
    static constexpr double MaxValue = 1e6;
    // Level and bus numbers before the catalogue says which exist.
    static constexpr int MaxIndex = 1000000;

    // A span of time from 0 to MaxSeconds.
    static bool Seconds(const std::string& word, double& out, std::string& error);
    // A ground coordinate within MaxCoordinate of the map's centre.
    static bool Coordinate(const std::string& word, double& out, std::string& error);
    // A number from low to high.
    static bool Number(const std::string& word, double low, double high, double& out, std::string& error);
    // A whole number from low to high; "2" and "2.0" are the same, "2.5" is refused.
    static bool Whole(const std::string& word, int low, int high, int& out, std::string& error);
    // A count of things, from 0 (written as a whole number: "3", not "3.0").
    static bool Count(const std::string& word, int& out, std::string& error);
    // The "[timeout SECONDS]" that may end a line at `at`: the fallback when
    // the line ends there, refused when anything else is there.
    static bool Timeout(const ScenarioStep::Words& words, size_t at, double fallback, double& out, std::string& error);
    // The word is one of "always|never"; false with the choices otherwise.
    static bool Choice(const std::string& word, const std::string& alternatives, std::string& error);
    static bool IsOneOf(const std::string& alternatives, const std::string& word);
};

} // namespace app
