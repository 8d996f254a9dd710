#pragma once
#include "platform/xml/XmlElement.h"

#include <memory>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace platform {

// An XML document parsed from text. Nothing here recurses over the tree, so a
// document nested as deep as memory allows neither overflows the stack while
// it is parsed, searched or freed. No DTD is read and no entity but the five
// predefined ones and character references is expanded, so a document cannot
// reach for files or grow itself.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // True when the text is a well-formed document; otherwise ErrorText()
    // says what is wrong and the document is empty.
    bool Parse(const std::string& text);
    const std::string& ErrorText() const { return error_; }

    XmlElement Root() const;
    // Every element of exactly this name, at any depth, in document order.
    std::vector<XmlElement> ElementsNamed(const std::string& name) const;

private:
    std::unique_ptr<pugi::xml_document> document_;
    std::string error_;
};

} // namespace platform
