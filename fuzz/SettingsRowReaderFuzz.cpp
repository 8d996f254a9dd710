// Feeds the settings store's row reader rows a damaged or hand-edited
// database file could hand it, and holds the reader to its promises: a row
// it takes gives back exactly its cells' value, and a row it refuses says
// why in a few words, whatever the file held.
#include "platform/SettingsRowReader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    platform::SettingsRowCells cells;
    cells.IsKeyText = in.ConsumeBool();
    cells.IsIntCellInteger = in.ConsumeBool();
    cells.IntCell = in.ConsumeIntegral<int64_t>();
    // Mostly the two types the store writes, so the value paths are reached.
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: cells.Type = platform::SettingsRowReader::TypeInt; break;
    case 1: cells.Type = platform::SettingsRowReader::TypeText; break;
    default: cells.Type = in.ConsumeRandomLengthString(256); break;
    }
    cells.Key = in.ConsumeRandomLengthString(256);
    cells.TextCell = in.ConsumeRemainingBytesAsString();

    std::string problem;
    const std::optional<platform::SettingsValue> value = platform::SettingsRowReader::Read(cells, problem);
    const bool isIntRow = cells.Type == platform::SettingsRowReader::TypeInt;
    const bool isTextRow = cells.Type == platform::SettingsRowReader::TypeText;
    const bool fitsInt = cells.IntCell >= INT_MIN && cells.IntCell <= INT_MAX;
    const bool shouldTake = cells.IsKeyText && (isTextRow || (isIntRow && cells.IsIntCellInteger && fitsInt));
    if (value.has_value() != shouldTake)
        std::abort();
    if (!value) {
        // The reason goes into one log line: short, however long the type was.
        if (problem.empty() || problem.size() > 96)
            std::abort();
        return 0;
    }
    if (value->IsInt != isIntRow)
        std::abort();
    if (value->IsInt && value->IntValue != cells.IntCell)
        std::abort();
    if (!value->IsInt && value->TextValue != cells.TextCell)
        std::abort();
    return 0;
}
