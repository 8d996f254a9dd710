/*
 * Builds a JSON tree from the parser's SAX events, so the limits on value count and nesting stop a
 * file while it is being read, not after the whole tree is in memory. Plain values go through Add;
 * objects and arrays go through Open, which also makes them the parent of what follows until
 * Close. A callback that returns false ends the parse, and Parse turns the recorded problem into a
 * DataError.
 */
#include "scenes/world/BoundedJsonParser.h"

#include "scenes/world/ContentLimits.h"
#include "scenes/world/DataError.h"
#include "scenes/world/JsonReader.h"

namespace world {

using nlohmann::json;

json BoundedJsonParser::Parse(const std::string& text, const std::string& file)
{
    BoundedJsonParser parser;
    if (!json::sax_parse(text, &parser) || !parser.error_.empty())
        throw DataError(file + ": " + (parser.error_.empty() ? std::string("malformed JSON") : parser.error_));
    return std::move(parser.root_);
}

// Joins the names of the open containers and adds the position about to be filled. After
// {"a":[1,2, the names are "" and ".a" and the array holds two values, giving "a[2]" once the
// leading dot is dropped.
std::string BoundedJsonParser::Place() const
{
    std::string path;
    for (const std::string& name : names_)
        path += name;
    if (!open_.empty())
        path += open_.back()->is_array() ? "[" + std::to_string(open_.back()->size()) + "]" : "." + key_;
    if (!path.empty() && path[0] == '.')
        path.erase(0, 1);
    return path.empty() ? "the top level" : JsonReader::Shorten(path);
}

// Keeps the first problem only, and returns false so that callers can pass the result straight on
// to the parser.
bool BoundedJsonParser::Refuse(const std::string& problem)
{
    if (error_.empty())
        error_ = problem;
    return false;
}

json* BoundedJsonParser::Add(json value)
{
    // Containers count as values too. Exactly MAX_VALUES are accepted; the next one is refused.
    if (++values_ > ContentLimits::MAX_VALUES) {
        Refuse("holds more than " + std::to_string(ContentLimits::MAX_VALUES) + " values");
        return nullptr;
    }
    if (open_.empty()) {
        root_ = std::move(value);
        return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
        // Growing an array may move its elements, but only the innermost open container grows, and
        // its own children are closed by then. The pointers in open_ therefore stay valid.
        parent.push_back(std::move(value));
        return &parent.back();
    }
    // A repeated key finds its existing slot, so the last value wins, though each one counts
    // towards the limit.
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
}

bool BoundedJsonParser::Open(json value)
{
    if (open_.size() >= static_cast<size_t>(ContentLimits::MAX_DEPTH))
        return Refuse(Place() + ": nests deeper than " + std::to_string(ContentLimits::MAX_DEPTH) + " levels");
    // The name has to be taken before Add: afterwards the parent array is one longer, and its
    // first element would be called [1].
    std::string name;
    if (!open_.empty())
        name = open_.back()->is_array() ? "[" + std::to_string(open_.back()->size()) + "]" : "." + key_;
    json* added = Add(std::move(value));
    if (added == nullptr)
        return false;
    open_.push_back(added);
    names_.push_back(std::move(name));
    return true;
}

bool BoundedJsonParser::Close()
{
    if (open_.empty())
        return Refuse("closes more than it opens");
    // open_ and names_ grow and shrink together; Place relies on that.
    open_.pop_back();
    names_.pop_back();
    return true;
}

bool BoundedJsonParser::null() { return Add(nullptr) != nullptr; }
bool BoundedJsonParser::boolean(bool value) { return Add(value) != nullptr; }
bool BoundedJsonParser::number_integer(number_integer_t value) { return Add(value) != nullptr; }
bool BoundedJsonParser::number_unsigned(number_unsigned_t value) { return Add(value) != nullptr; }
bool BoundedJsonParser::number_float(number_float_t value, const string_t&) { return Add(value) != nullptr; }
bool BoundedJsonParser::string(string_t& value) { return Add(std::move(value)) != nullptr; }
// Text JSON never holds binary data; only the binary formats do.
bool BoundedJsonParser::binary(binary_t&) { return Refuse(Place() + ": binary data is not JSON text"); }
bool BoundedJsonParser::start_object(std::size_t) { return Open(json::object()); }
bool BoundedJsonParser::end_object() { return Close(); }
bool BoundedJsonParser::start_array(std::size_t) { return Open(json::array()); }
bool BoundedJsonParser::end_array() { return Close(); }

bool BoundedJsonParser::key(string_t& value)
{
    // Held until the value arrives. Nested objects overwrite it, which is why Open saves a
    // container's name separately.
    key_ = std::move(value);
    return true;
}

bool BoundedJsonParser::parse_error(std::size_t position, const std::string& lastToken, const json::exception& error)
{
    // 406: a number the lexer read but no double holds (1e400).
    if (error.id == 406)
        return Refuse(Place() + ": the number " + JsonReader::Shorten(lastToken) + " is too large (at byte " +
                      std::to_string(position) + ")");
    return Refuse("malformed JSON at byte " + std::to_string(position) + ": " + JsonReader::Shorten(error.what(), 200));
}

} // namespace world
