#include "scenes/world/JsonReader.h"

#include "scenes/world/DataError.h"

#include <cmath>

namespace world {

JsonReader::JsonReader(const nlohmann::json& node, std::string where, std::string prefix)
    : node_(&node), where_(std::move(where)), prefix_(std::move(prefix))
{
}

void JsonReader::Fail(const std::string& key, const std::string& problem) const
{
    throw DataError(where_ + ": " + Field(key) + " " + problem);
}

void JsonReader::FailHere(const std::string& problem) const
{
    throw DataError(where_ + ": " + problem);
}

bool JsonReader::Has(const std::string& key) const
{
    return node_->is_object() && node_->contains(key);
}

const nlohmann::json& JsonReader::Require(const std::string& key) const
{
    if (!Has(key))
        FailHere("missing " + Field(key));
    return node_->at(key);
}

JsonReader JsonReader::Object(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_object())
        Fail(key, "must be an object");
    return JsonReader(v, where_, Field(key) + ".");
}

std::vector<JsonReader> JsonReader::Objects(const std::string& key, bool isRequired) const
{
    std::vector<JsonReader> out;
    if (!isRequired && !Has(key))
        return out;
    const nlohmann::json& v = Require(key);
    if (!v.is_array())
        Fail(key, "must be a list");
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string name = Field(key) + "[" + std::to_string(i) + "]";
        if (!v[i].is_object())
            FailHere(name + " must be an object");
        out.emplace_back(v[i], where_, name + ".");
    }
    return out;
}

double JsonReader::Number(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_number())
        Fail(key, "must be a number (got " + v.dump() + ")");
    const double d = v.get<double>();
    if (!std::isfinite(d))
        Fail(key, "must be a finite number");
    return d;
}

double JsonReader::NumberOr(const std::string& key, double fallback) const
{
    return Has(key) ? Number(key) : fallback;
}

double JsonReader::Positive(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_number() || !(v.get<double>() > 0.0))
        Fail(key, "must be a positive number (got " + v.dump() + ")");
    return v.get<double>();
}

int JsonReader::PositiveWhole(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_number_integer() || v.get<long long>() <= 0 || v.get<long long>() > 1000000)
        Fail(key, "must be a positive whole number (got " + v.dump() + ")");
    return static_cast<int>(v.get<long long>());
}

int JsonReader::WholeOr(const std::string& key, int fallback) const
{
    if (!Has(key))
        return fallback;
    const nlohmann::json& v = node_->at(key);
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000000)
        Fail(key, "must be a whole number of at least 0 (got " + v.dump() + ")");
    return static_cast<int>(v.get<long long>());
}

std::string JsonReader::Text(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_string() || v.get<std::string>().empty())
        Fail(key, "must be a non-empty text (got " + v.dump() + ")");
    return v.get<std::string>();
}

bool JsonReader::FlagOr(const std::string& key, bool fallback) const
{
    if (!Has(key))
        return fallback;
    const nlohmann::json& v = node_->at(key);
    if (!v.is_boolean())
        Fail(key, "must be true or false (got " + v.dump() + ")");
    return v.get<bool>();
}

std::vector<float> JsonReader::NumberList(const std::string& key, size_t count) const
{
    const nlohmann::json& v = Require(key);
    bool isGood = v.is_array() && v.size() == count;
    for (size_t i = 0; isGood && i < count; ++i)
        isGood = v[i].is_number() && std::isfinite(v[i].get<double>());
    if (!isGood)
        Fail(key, "must be a list of " + std::to_string(count) + " numbers (got " + v.dump() + ")");
    std::vector<float> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(v[i].get<float>());
    return out;
}

engine::Vec2 JsonReader::Point(const std::string& key) const
{
    const auto n = NumberList(key, 2);
    return {n[0], n[1]};
}

engine::Vec2 JsonReader::PositiveSize2(const std::string& key) const
{
    const auto n = NumberList(key, 2);
    if (!(n[0] > 0.0f && n[1] > 0.0f))
        Fail(key, "must be positive (got " + node_->at(key).dump() + ")");
    return {n[0], n[1]};
}

engine::Vec3 JsonReader::PositiveSize3(const std::string& key) const
{
    const auto n = NumberList(key, 3);
    if (!(n[0] > 0.0f && n[1] > 0.0f && n[2] > 0.0f))
        Fail(key, "must be positive (got " + node_->at(key).dump() + ")");
    return {n[0], n[1], n[2]};
}

std::vector<engine::Vec3> JsonReader::ColourList(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_array() || v.empty())
        Fail(key, "must be a list of at least one [r, g, b] colour");
    std::vector<engine::Vec3> out;
    for (size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& c = v[i];
        bool isGood = c.is_array() && c.size() == 3;
        for (size_t k = 0; isGood && k < 3; ++k)
            isGood = c[k].is_number() && c[k].get<double>() >= 0.0 && c[k].get<double>() <= 1.0;
        if (!isGood)
            Fail(key, "colour " + std::to_string(i) + " must be [r, g, b] from 0 to 1 (got " + c.dump() + ")");
        out.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>());
    }
    return out;
}

std::vector<engine::Vec2> JsonReader::Points(const std::string& key, size_t minimum) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_array() || v.size() < minimum)
        Fail(key, "must be a list of at least " + std::to_string(minimum) + " points");
    std::vector<engine::Vec2> out;
    for (size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& p = v[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            !std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>()))
            Fail(key, "point " + std::to_string(i) + " must be [x, z] (got " + p.dump() + ")");
        out.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return out;
}

} // namespace world
