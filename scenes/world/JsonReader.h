#pragma once
#include "engine/MathTypes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace world {

// Reads typed fields out of one JSON object and, when a field is missing or
// wrong, raises a DataError whose text names the file, the place in it and the
// field: "data/levels/green.json: level 4: LevelTime must be ...".
class JsonReader {
public:
    // where: "file" or "file: level 4"; prefix: dotted path of this object ("PickPoint.").
    JsonReader(const nlohmann::json& node, std::string where, std::string prefix = "");

    bool Has(const std::string& key) const;
    JsonReader Object(const std::string& key) const;
    std::vector<JsonReader> Objects(const std::string& key, bool isRequired) const;
    double Number(const std::string& key) const;
    double NumberOr(const std::string& key, double fallback) const;
    double Positive(const std::string& key) const;
    int PositiveWhole(const std::string& key) const;
    int WholeOr(const std::string& key, int fallback) const;
    std::string Text(const std::string& key) const;
    bool FlagOr(const std::string& key, bool fallback) const;
    engine::Vec2 Point(const std::string& key) const;
    engine::Vec2 PositiveSize2(const std::string& key) const;
    engine::Vec3 PositiveSize3(const std::string& key) const;
    std::vector<engine::Vec3> ColourList(const std::string& key) const;
    std::vector<engine::Vec2> Points(const std::string& key, size_t minimum) const;
    std::vector<float> NumberList(const std::string& key, size_t count) const;

    // The full name of a field of this object, for messages ("PickPoint.Size").
    std::string Field(const std::string& key) const { return prefix_ + key; }
    const std::string& Where() const { return where_; }
    [[noreturn]] void Fail(const std::string& key, const std::string& problem) const;
    [[noreturn]] void FailHere(const std::string& problem) const;

private:
    const nlohmann::json& Require(const std::string& key) const;

    const nlohmann::json* node_;
    std::string where_;
    std::string prefix_;
};

} // namespace world
