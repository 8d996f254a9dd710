/*
 * Answers questions about one node of a pugixml tree through the bare pointer it holds. Text and
 * the document's search by name share NextInDocumentOrder, which walks a subtree without
 * recursion.
 */
#include "platform/xml/XmlElement.h"

#include <pugixml.hpp>

namespace platform {

namespace {

bool IsText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

} // namespace

std::string XmlElement::Name() const
{
    return pugi::xml_node(node_).name();
}

XmlElement XmlElement::FirstChild(const std::string& name) const
{
    for (pugi::xml_node child = pugi::xml_node(node_).first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && name == child.name()) {
            return XmlElement(child.internal_object());
        }
    }
    return {};
}

// Goes down to a first child if there is one, otherwise climbs until a node has a next sibling. In
// <a><b>x</b><c/></a> with a as the bound, b leads to x, x climbs to b and on to c, and c climbs
// to a and ends, so a's own siblings are not visited.
pugi::xml_node_struct* XmlElement::NextInDocumentOrder(pugi::xml_node_struct* from, pugi::xml_node_struct* within)
{
    pugi::xml_node node(from);
    const pugi::xml_node top(within);
    if (pugi::xml_node child = node.first_child()) {
        return child.internal_object();
    }
    while (node && node != top) {
        if (pugi::xml_node sibling = node.next_sibling()) {
            return sibling.internal_object();
        }
        node = node.parent();
    }
    return nullptr;
}

std::string XmlElement::Text() const
{
    std::string text;
    if (!node_) {
        return text;
    }
    for (pugi::xml_node_struct* n = pugi::xml_node(node_).first_child().internal_object(); n;
         n = NextInDocumentOrder(n, node_)) {
        if (IsText(pugi::xml_node(n))) {
            text += pugi::xml_node(n).value();
        }
    }
    return text;
}

} // namespace platform
