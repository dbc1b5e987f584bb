// A small XML reader for the property lists of sprite sheets: elements, their
// text, the five named entities and numeric character references, CDATA, comments,
// the declaration and a DOCTYPE. Attributes are checked and dropped; namespaces and
// DTDs mean nothing here. It builds the whole tree, refuses a document nested
// deeper than kMaxDepth, and never reads past its input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

struct XmlElement {
    std::string name;
    std::string text;  // the element's own character data, children's left out
    std::vector<XmlElement> children;

    // The first child named `name`, or null.
    const XmlElement* child(std::string_view name) const;
};

constexpr int kXmlMaxDepth = 64;

// The document's root element; nullopt with a reason when the text is not XML.
std::optional<XmlElement> parseXml(std::string_view text, std::string& error);

}  // namespace engine::render
