#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace world {

// Parses a content file into a JSON value while holding it to the bounds in
// ContentLimits: how deep it nests, how many values it holds, and numbers no
// double can hold. A refusal is a DataError naming the file and the place in
// it ("Levels[3].LevelStartPosition.Heading"). Nothing here recurses, so no
// nesting can exhaust the stack.
class BoundedJsonParser : public nlohmann::json_sax<nlohmann::json> {
public:
    static nlohmann::json Parse(const std::string& text, const std::string& file);

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t&) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& value) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::json::exception& error) override;

private:
    BoundedJsonParser() = default;
    // Puts a value where the parser stands and returns it, or null once refused.
    nlohmann::json* Add(nlohmann::json value);
    bool Open(nlohmann::json value);
    bool Close();
    bool Refuse(const std::string& problem);
    // Where the next value goes, as a dotted path ("Levels[3].Route").
    std::string Place() const;

    nlohmann::json root_;
    std::vector<nlohmann::json*> open_;
    // The name of each open container inside its parent ("Levels", "[3]").
    std::vector<std::string> names_;
    std::string key_;
    size_t values_ = 0;
    std::string error_;
};

} // namespace world
