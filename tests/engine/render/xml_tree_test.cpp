// The sprite sheets' XML reader: what a property list writer produces reads back
// whole, and every kind of broken document is refused with a reason, never half-read.
#include <gtest/gtest.h>

#include "engine/render/XmlTree.h"

using engine::render::parseXml;
using engine::render::XmlElement;

TEST(XmlTree, ReadsElementsTextEntitiesAndSkipsTheProlog) {
    std::string error;
    auto doc = parseXml(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- made by hand -->
<plist version='1.0'><dict>
  <key>a &amp; b &lt;&#x6843;&#26691;&gt;</key><string><![CDATA[{{1,2}} <raw>]]></string>
  <key>flag</key><true/>
</dict></plist>)",
                        error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->name, "plist");
    const XmlElement* dict = doc->child("dict");
    ASSERT_TRUE(dict);
    // Two keys, a string and the flag. The line breaks and blanks between elements make no
    // children.
    ASSERT_EQ(dict->children.size(), 4u);
    // Hexadecimal 6843 and decimal 26691 are the same character, so both references have to give
    // the same three UTF-8 bytes.
    EXPECT_EQ(dict->children[0].text, "a & b <\xE6\xA1\x83\xE6\xA1\x83>");
    // Inside CDATA the angle brackets are plain text, so <raw> opens no element.
    EXPECT_EQ(dict->children[1].text, "{{1,2}} <raw>");
    EXPECT_EQ(dict->children[3].name, "true");
    EXPECT_TRUE(dict->children[3].children.empty());
}

TEST(XmlTree, BrokenDocumentsAreRefusedWithAReason) {
    std::string nested;
    // One level more than allowed, and none of them closed. The depth has to be noticed on the way
    // down, before the end of the text would give the reason "not closed".
    for (int i = 0; i < engine::render::kXmlMaxDepth + 1; ++i) nested += "<a>";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "no root element"},
        {"unclosed", "<plist><dict>", "not closed"},
        {"mismatched", "<a><b></a></b>", "does not match"},
        {"two roots", "<a/><b/>", "second root"},
        {"text outside", "<a/>junk", "outside the root"},
        {"unknown entity", "<a>&nbsp;</a>", "character reference"},
        {"reference to nothing", "<a>&#0;</a>", "character reference"},
        {"unterminated entity", "<a>&amp</a>", "character reference"},
        {"unclosed comment", "<a><!-- </a>", "unclosed comment"},
        {"unquoted attribute", "<a b=c/>", "without quotes"},
        {"cut in a tag", "<a b=\"c", "unclosed attribute"},
        {"too deep", nested, "nested too deeply"},
    };
    // Each reason is matched as a part of the message. XML itself knows only amp, lt, gt, quot and
    // apos, so nbsp from HTML is refused, as is a reference to character 0, which XML doesn't
    // allow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseXml(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
