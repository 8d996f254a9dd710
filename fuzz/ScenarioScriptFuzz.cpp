// Feeds the scenario script reader what a broken or hostile file could hold:
// split into lines as a script file is, then every line's words and its
// step's arguments checked as they are before a script runs. No game runs.
#include "app/scenario/ScenarioScript.h"
#include "app/scenario/ScenarioSteps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::string error;
    const bool isText = app::ScenarioScript::SplitLines(text, lines, error);
    if (!isText && (error.empty() || lines.empty()))
        std::abort(); // a refusal names its line and says why
    for (const std::string& line : lines) {
        if (line.size() > app::ScenarioScript::MaxLineLength)
            std::abort();
        app::ScenarioStep::Words words;
        std::string why;
        if (!app::ScenarioSteps::Check(line, words, why) && why.empty())
            std::abort();
        // Words only ever drop quotes, blanks and comments.
        size_t letters = 0;
        for (const std::string& word : words)
            letters += word.size();
        if (letters > line.size())
            std::abort();
    }
    return 0;
}
