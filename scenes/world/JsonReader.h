#pragma once
#include "engine/MathTypes.h"
#include "scenes/world/ContentLimits.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace world {

// Reads typed fields out of one JSON object and, when a field is missing,
// wrong or out of its range, raises a DataError whose text names the file,
// the place in it and the field: "data/levels/green.json: level 4: LevelTime
// must be ...". Every number is held to a range and checked as the float (or
// int) the game keeps, so no value that passes can turn into an infinity, a
// NaN or an overflowing count later on.
class JsonReader {
public:
    // where: "file" or "file: level 4"; prefix: dotted path of this object ("PickPoint.").
    JsonReader(const nlohmann::json& node, std::string where, std::string prefix = "");

    // A text cut to a length fit for a message.
    static std::string Shorten(const std::string& text, size_t maximum = ContentLimits::MAX_QUOTE_LENGTH);
    // A value as JSON for a message, cut short: a huge value never fills the log.
    static std::string Quote(const nlohmann::json& value);
    // A number as a message shows a range's ends ("0.5", "100000").
    static std::string Format(double value);

    bool Has(const std::string& key) const;
    JsonReader Object(const std::string& key) const;
    std::vector<JsonReader> Objects(const std::string& key, bool isRequired, size_t maximum) const;
    float Number(const std::string& key, double minimum, double maximum) const;
    float NumberOr(const std::string& key, float fallback, double minimum, double maximum) const;
    int Whole(const std::string& key, long long minimum, long long maximum) const;
    int WholeOr(const std::string& key, int fallback, long long minimum, long long maximum) const;
    std::string Text(const std::string& key) const;
    bool FlagOr(const std::string& key, bool fallback) const;
    // A ground point; each coordinate within ContentLimits::MAX_COORDINATE (the
    // caller holds it to the map).
    engine::Vec2 Point(const std::string& key) const;
    engine::Vec2 Size2(const std::string& key, double minimum, double maximum) const;
    engine::Vec3 Size3(const std::string& key, double minimum, double maximum) const;
    std::vector<engine::Vec3> ColourList(const std::string& key, size_t maximum) const;
    std::vector<engine::Vec2> Points(const std::string& key, size_t minimum, size_t maximum) const;
    std::vector<float> NumberList(const std::string& key, size_t count, double minimum, double maximum) const;

    // The full name of a field of this object, for messages ("PickPoint.Size").
    std::string Field(const std::string& key) const { return prefix_ + key; }
    const std::string& Where() const { return where_; }
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    [[noreturn]] void FailHere(const std::string& problem) const;

private:
    const nlohmann::json& Require(const std::string& key) const;
    // True if the value is a number in range both as a double and as the float it becomes.
    static bool IsInRange(const nlohmann::json& value, double minimum, double maximum);

    const nlohmann::json* node_;
    std::string where_;
    std::string prefix_;
};

} // namespace world
