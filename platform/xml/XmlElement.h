#pragma once
#include <string>

namespace pugi {
struct xml_node_struct;
}

namespace platform {

// One element of a parsed XmlDocument. A small handle: it is only valid while
// its document lives. An empty handle (IsValid() false) stands for "no such
// element"; asking it anything gives empty answers.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}

    bool IsValid() const { return node_ != nullptr; }
    std::string Name() const;
    // The first child element of exactly this name (names are case-sensitive).
    XmlElement FirstChild(const std::string& name) const;
    // All text inside the element, its descendants' included, joined in
    // document order, exactly as written: nothing is trimmed.
    std::string Text() const;

private:
    friend class XmlDocument;
    // The node after `node` in document order inside `top`, null at the end.
    // A loop, not a call per level, so any depth is safe.
    static pugi::xml_node_struct* NextInDocumentOrder(pugi::xml_node_struct* node, pugi::xml_node_struct* top);

    pugi::xml_node_struct* node_ = nullptr;
};

} // namespace platform
