/*
 * Turns fields of a parsed JSON tree into checked values, or throws a DataError at the first field
 * that doesn't fit. A getter finds its field through Require or Has, tests its type and range, and
 * only then converts it, so a caller gets a usable value or an exception. Object and Objects step
 * down the tree by making child readers that carry the same place text and a longer prefix.
 * Readers point into the tree rather than copy it, so the tree must outlive them.
 */
#include "scenes/world/JsonReader.h"

#include "scenes/world/DataError.h"

#include <cmath>
#include <sstream>

namespace world {

// Keeps the address of node, so passing a temporary JSON value would leave the reader dangling.
JsonReader::JsonReader(const nlohmann::json& node, std::string where, std::string prefix)
    : node_(&node), where_(std::move(where)), prefix_(std::move(prefix))
{
}

// The dots count towards the limit: with maximum 10, a text of 12 becomes its first 7 bytes plus
// "...". The cut counts bytes, not characters.
std::string JsonReader::Shorten(const std::string& text, size_t maximum)
{
    if (text.size() <= maximum)
        return text;
    return text.substr(0, maximum > 3 ? maximum - 3 : 0) + "...";
}

// The replace handler swaps invalid UTF-8 for a substitute character. Without it dump would throw
// its own exception and the message about the bad field would be lost.
std::string JsonReader::Quote(const nlohmann::json& value)
{
    // The parser bounds the depth, so dumping cannot recurse far; the file
    // size bounds its length, and the cut keeps the message short.
    return Shorten(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Stream output drops trailing zeros, where std::to_string would give "0.500000". It keeps six
// significant digits, so 1000000 shows as "1e+06".
std::string JsonReader::Format(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

void JsonReader::Fail(const std::string& key, const std::string& problem) const
{
    throw DataError(where_ + ": " + Field(key) + " " + problem);
}

// For messages that already carry the field's name or concern the object as a whole; Fail adds the
// name itself.
void JsonReader::FailHere(const std::string& problem) const
{
    throw DataError(where_ + ": " + problem);
}

// A key whose value is null counts as present, so the Or getters refuse null instead of using
// their fallback. On a node that isn't an object the answer is false, which makes Require report
// the field as missing.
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

bool JsonReader::IsInRange(const nlohmann::json& value, double minimum, double maximum)
{
    if (!value.is_number())
        return false;
    const double d = value.get<double>();
    if (!std::isfinite(d) || d < minimum || d > maximum)
        return false;
    // The game keeps floats: a range inside a float's own keeps the cast defined,
    // and the float itself is checked too (a tiny positive double can round to 0).
    const float f = static_cast<float>(d);
    // The bounds are rounded to float as well, so an end of the range stays allowed: 0.3 as a
    // float is slightly above the double 0.3, yet it equals the rounded maximum and passes.
    return std::isfinite(f) && f >= static_cast<float>(minimum) && f <= static_cast<float>(maximum);
}

JsonReader JsonReader::Object(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_object())
        Fail(key, "must be an object (got " + Quote(v) + ")");
    return JsonReader(v, where_, Field(key) + ".");
}

// Only absence is excused when isRequired is false; a present value of the wrong type still fails.
// An empty list passes either way, so a caller that needs an entry must check for it.
std::vector<JsonReader> JsonReader::Objects(const std::string& key, bool isRequired, size_t maximum) const
{
    std::vector<JsonReader> out;
    if (!isRequired && !Has(key))
        return out;
    const nlohmann::json& v = Require(key);
    if (!v.is_array())
        Fail(key, "must be a list (got " + Quote(v) + ")");
    if (v.size() > maximum)
        Fail(key, "must hold at most " + std::to_string(maximum) + " (got " + std::to_string(v.size()) + ")");
    for (size_t i = 0; i < v.size(); ++i) {
        // Indices count from 0: the third entry of Gates is "Gates[2]", and its fields read as
        // "Gates[2].Width".
        const std::string name = Field(key) + "[" + std::to_string(i) + "]";
        if (!v[i].is_object())
            FailHere(name + " must be an object (got " + Quote(v[i]) + ")");
        out.emplace_back(v[i], where_, name + ".");
    }
    return out;
}

float JsonReader::Number(const std::string& key, double minimum, double maximum) const
{
    const nlohmann::json& v = Require(key);
    if (!IsInRange(v, minimum, maximum))
        Fail(key, "must be a number from " + Format(minimum) + " to " + Format(maximum) + " (got " + Quote(v) + ")");
    return static_cast<float>(v.get<double>());
}

// The fallback is returned as given, without a check against the range.
float JsonReader::NumberOr(const std::string& key, float fallback, double minimum, double maximum) const
{
    return Has(key) ? Number(key, minimum, maximum) : fallback;
}

// A number written with a fraction, such as 3.0, is refused even if its value is whole. The range
// given must lie within int, since the result is cast to it.
int JsonReader::Whole(const std::string& key, long long minimum, long long maximum) const
{
    const nlohmann::json& v = Require(key);
    // An unsigned value above the signed range is too large whatever the range.
    const bool isGood = v.is_number_integer() &&
                        !(v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(maximum)) &&
                        v.get<long long>() >= minimum && v.get<long long>() <= maximum;
    if (!isGood)
        Fail(key, "must be a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) + " (got " +
                      Quote(v) + ")");
    return static_cast<int>(v.get<long long>());
}

int JsonReader::WholeOr(const std::string& key, int fallback, long long minimum, long long maximum) const
{
    return Has(key) ? Whole(key, minimum, maximum) : fallback;
}

std::string JsonReader::Text(const std::string& key) const
{
    const nlohmann::json& v = Require(key);
    // The type test comes first because get_ref throws the library's own error on a value that
    // isn't a string. Length is counted in bytes.
    if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
        v.get_ref<const std::string&>().size() > ContentLimits::MAX_TEXT_LENGTH)
        Fail(key, "must be a text of 1 to " + std::to_string(ContentLimits::MAX_TEXT_LENGTH) + " characters (got " +
                      Quote(v) + ")");
    return v.get<std::string>();
}

// Only true and false are accepted; 0, 1 and "true" fail.
bool JsonReader::FlagOr(const std::string& key, bool fallback) const
{
    if (!Has(key))
        return fallback;
    const nlohmann::json& v = node_->at(key);
    if (!v.is_boolean())
        Fail(key, "must be true or false (got " + Quote(v) + ")");
    return v.get<bool>();
}

std::vector<float> JsonReader::NumberList(const std::string& key, size_t count, double minimum, double maximum) const
{
    const nlohmann::json& v = Require(key);
    // The exact size is settled before the loop, so v[i] stays within the list. Callers can index
    // the result up to count - 1 unchecked.
    bool isGood = v.is_array() && v.size() == count;
    for (size_t i = 0; isGood && i < count; ++i)
        isGood = IsInRange(v[i], minimum, maximum);
    if (!isGood)
        Fail(key, "must be a list of " + std::to_string(count) + " numbers from " + Format(minimum) + " to " +
                      Format(maximum) + " (got " + Quote(v) + ")");
    std::vector<float> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(static_cast<float>(v[i].get<double>()));
    return out;
}

engine::Vec2 JsonReader::Point(const std::string& key) const
{
    const auto n = NumberList(key, 2, -ContentLimits::MAX_COORDINATE, ContentLimits::MAX_COORDINATE);
    // The second number is the map's z, held in the Vec2's y.
    return {n[0], n[1]};
}

engine::Vec2 JsonReader::Size2(const std::string& key, double minimum, double maximum) const
{
    const auto n = NumberList(key, 2, minimum, maximum);
    return {n[0], n[1]};
}

engine::Vec3 JsonReader::Size3(const std::string& key, double minimum, double maximum) const
{
    const auto n = NumberList(key, 3, minimum, maximum);
    return {n[0], n[1], n[2]};
}

std::vector<engine::Vec3> JsonReader::ColourList(const std::string& key, size_t maximum) const
{
    const nlohmann::json& v = Require(key);
    if (!v.is_array() || v.empty() || v.size() > maximum)
        Fail(key, "must be a list of 1 to " + std::to_string(maximum) + " [r, g, b] colours");
    std::vector<engine::Vec3> out;
    for (size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& c = v[i];
        bool isGood = c.is_array() && c.size() == 3;
        // Channels run from 0 to 1, so a colour written as [255, 0, 0] is refused.
        for (size_t k = 0; isGood && k < 3; ++k)
            isGood = IsInRange(c[k], 0.0, 1.0);
        if (!isGood)
            Fail(key, "colour " + std::to_string(i) + " must be [r, g, b] from 0 to 1 (got " + Quote(c) + ")");
        out.emplace_back(c[0].get<float>(), c[1].get<float>(), c[2].get<float>());
    }
    return out;
}

std::vector<engine::Vec2> JsonReader::Points(const std::string& key, size_t minimum, size_t maximum) const
{
    const nlohmann::json& v = Require(key);
    // Only the count and each point's form are checked; repeated points pass.
    if (!v.is_array() || v.size() < minimum || v.size() > maximum)
        Fail(key, "must be a list of " + std::to_string(minimum) + " to " + std::to_string(maximum) + " points (got " +
                      (v.is_array() ? std::to_string(v.size()) : Quote(v)) + ")");
    const double limit = ContentLimits::MAX_COORDINATE;
    std::vector<engine::Vec2> out;
    for (size_t i = 0; i < v.size(); ++i) {
        const nlohmann::json& p = v[i];
        if (!p.is_array() || p.size() != 2 || !IsInRange(p[0], -limit, limit) || !IsInRange(p[1], -limit, limit))
            Fail(key, "point " + std::to_string(i) + " must be [x, z] from " + Format(-limit) + " to " + Format(limit) +
                          " (got " + Quote(p) + ")");
        out.emplace_back(static_cast<float>(p[0].get<double>()), static_cast<float>(p[1].get<double>()));
    }
    return out;
}

} // namespace world
