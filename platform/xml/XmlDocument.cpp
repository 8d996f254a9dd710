/*
 * Holds a pugixml tree that Parse fills and that Root and ElementsNamed hand out as XmlElement
 * handles. The handles point into the tree, so parsing again or destroying the document
 * invalidates them.
 */
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

namespace platform {

XmlDocument::XmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}
// Defined here because the header only forward-declares xml_document, and unique_ptr needs the
// full type to delete it.
XmlDocument::~XmlDocument() = default;

bool XmlDocument::Parse(const std::string& text)
{
    error_.clear();
    // Keep text that is only white space: the text of an element is every
    // character inside it, exactly as sent.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result result = document_->load_buffer(text.data(), text.size(), options, pugi::encoding_auto);
    if (!result) {
        error_ = result.description();
        // A failed parse can leave the nodes read before the error; callers must find an empty
        // document instead.
        document_->reset();
        return false;
    }
    return true;
}

XmlElement XmlDocument::Root() const
{
    return XmlElement(document_->document_element().internal_object());
}

std::vector<XmlElement> XmlDocument::ElementsNamed(const std::string& name) const
{
    std::vector<XmlElement> found;
    pugi::xml_node_struct* top = document_->internal_object();
    for (pugi::xml_node_struct* n = document_->first_child().internal_object(); n;
         n = XmlElement::NextInDocumentOrder(n, top)) {
        const pugi::xml_node node(n);
        if (node.type() == pugi::node_element && name == node.name()) {
            found.emplace_back(n);
        }
    }
    return found;
}

} // namespace platform
