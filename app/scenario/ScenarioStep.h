#pragma once
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace app {

class ScenarioDriver;

// One kind of line of a scenario script: how it is written and what runs it.
// The driver's steps are a table of these (ScenarioSteps), which both the
// script reader and the usage text read, so a new step is one more row.
struct ScenarioStep {
    using Words = std::vector<std::string>;
    // Runs the step on its split line (the verb first); false with the reason in `error`.
    using Handler = bool (*)(ScenarioDriver& driver, const Words& words, std::string& error);
    // Reads the step's arguments without the game: false with the reason
    // when the line is malformed (a word that is no number, a wait past a
    // day), which is the script's mistake, not a step that did not hold.
    using Checker = bool (*)(const Words& words, std::string& error);
    static constexpr size_t AnyNumber = std::numeric_limits<size_t>::max();

    std::string Verb;        // "expect"; alternatives as "press|release|click"
    std::string Word;        // the word after the verb, as "visible|hidden"; empty: the verb alone names the step
    std::string Arguments;   // "PATH [timeout SECONDS]", for the usage text
    std::string Help;
    size_t MinArguments = 0; // words after the verb and its word
    size_t MaxArguments = 0;
    Handler Run = nullptr;
    Checker Check = nullptr; // none: any words of the right count will do

    // "expect visible|hidden PATH"
    std::string Usage() const;
    bool IsNamedBy(const std::string& verb) const;
    bool IsNamedBy(const std::string& verb, const std::string& word) const;

    // Helpers the steps share.
    static bool Fail(std::string& error, const std::string& why);
    // Read values are floats; two that agree to 0.001 are the same.
    static bool IsClose(double actual, double expected);
    // A number for a message, as short as it reads ("0.5", "30").
    static std::string Text(double value);
};

} // namespace app
