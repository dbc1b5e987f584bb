/*
 * Turns property list text into a SpriteSheet. parseSpriteSheet walks the XML tree and finds
 * values with valueOf, since a <dict> lists each key and its value as neighbouring children;
 * readFrame does the same within one frame's dictionary and reads its numbers through numbers(). A
 * fault in the document's structure or texture name fails the whole sheet, while a fault in one
 * frame loses that frame only.
 */
#include "engine/render/SpriteSheet.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/platform/ReadFile.h"
#include "engine/render/XmlTree.h"

namespace engine::render {
namespace {

// "{{1,2},{3,4}}" -> the numbers in order; false if count differs.
bool numbers(const char* text, float* out, int count) {
    // Braces and commas only separate here; their nesting is not checked, so "1 2 3 4" reads the
    // same as "{{1,2},{3,4}}".
    int found = 0;
    const char* p = text;
    while (*p && found <= count) {
        if (std::strchr("+-.0123456789", *p)) {
            char* end = nullptr;
            // strtod also takes "-inf" and "-nan"; the negated comparison below turns both away,
            // as NaN fails every comparison. A lone sign parses as nothing and leaves end at p.
            double value = std::strtod(p, &end);
            if (end == p) return false;
            // A float must hold it: a larger double would turn into infinity.
            if (found == count || !(std::fabs(value) <= FLT_MAX)) return false;
            out[found++] = float(value);
            p = end;
        } else if (std::strchr("{}, \t\r\n", *p)) {
            ++p;
        } else {
            return false;
        }
    }
    return found == count;
}

// The value element that follows <key>name</key> in a <dict>, or null.
const XmlElement* valueOf(const XmlElement* dict, const char* name) {
    // Taking null lets lookups be chained: a missing parent simply gives a missing value.
    if (!dict) return nullptr;
    const auto& c = dict->children;
    // Stops one short of the end, as a key in last place has no value. The first of two equal keys
    // wins.
    for (size_t k = 0; k + 1 < c.size(); ++k) {
        if (c[k].name == "key" && c[k].text == name) return &c[k + 1];
    }
    return nullptr;
}

// Each field is looked up under two key names, the second only when the first is absent. The
// rectangle is required; an offset or size may be missing, but one that is present and malformed
// rejects the frame.
std::optional<SheetFrame> readFrame(const std::string& name, const XmlElement* dict) {
    SheetFrame frame;
    frame.name = name;
    float r[4];
    const XmlElement* rectNode = valueOf(dict, "frame");
    if (!rectNode) rectNode = valueOf(dict, "textureRect");
    if (!rectNode || !numbers(rectNode->text.c_str(), r, 4)) return std::nullopt;
    if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0) return std::nullopt;
    frame.rect = Rect(r[0], r[1], r[2], r[3]);

    const XmlElement* rotated = valueOf(dict, "rotated");
    if (!rotated) rotated = valueOf(dict, "textureRotated");
    // A property list writes a boolean as the element <true/> or <false/>, so the element's name
    // is tested, not its text.
    frame.rotated = rotated && rotated->name == "true";

    float o[2] = {0, 0};
    const XmlElement* offset = valueOf(dict, "offset");
    if (!offset) offset = valueOf(dict, "spriteOffset");
    if (offset && !numbers(offset->text.c_str(), o, 2)) return std::nullopt;
    frame.offset = Vec2(o[0], o[1]);

    // Without a source size the picture counts as untrimmed, its original size being the
    // rectangle's.
    float s[2] = {r[2], r[3]};
    const XmlElement* source = valueOf(dict, "sourceSize");
    if (!source) source = valueOf(dict, "spriteSourceSize");
    if (source && !numbers(source->text.c_str(), s, 2)) return std::nullopt;
    if (s[0] <= 0 || s[1] <= 0) return std::nullopt;
    frame.sourceSize = Size(s[0], s[1]);
    return frame;
}

}  // namespace

std::optional<SpriteSheet> parseSpriteSheet(const std::string& xml, std::string& error,
                                            std::vector<std::string>* skipped) {
    std::string why;
    std::optional<XmlElement> doc = parseXml(xml, why);
    if (!doc) {
        error = "not XML: " + why;
        return std::nullopt;
    }
    const XmlElement* root = doc->name == "plist" ? doc->child("dict") : nullptr;
    const XmlElement* frames = valueOf(root, "frames");
    if (!frames || frames->name != "dict") {
        error = "no frames dictionary";
        return std::nullopt;
    }
    SpriteSheet sheet;
    const XmlElement* metadata = valueOf(root, "metadata");
    if (const XmlElement* file = valueOf(metadata, "textureFileName")) sheet.textureFileName = file->text;
    if (sheet.textureFileName.empty())
        if (const XmlElement* file = valueOf(metadata, "realTextureFileName")) sheet.textureFileName = file->text;
    // Checked here because the caller appends this name to the sheet's folder. An empty name
    // passes, and the caller then chooses the file.
    if (!sheet.textureFileName.empty() && !platform::staysInFolder(sheet.textureFileName)) {
        error = "texture \"" + sheet.textureFileName + "\" must be a relative path inside the sheet's folder";
        return std::nullopt;
    }

    const auto& entries = frames->children;
    for (size_t k = 0; k < entries.size(); ++k) {
        // Moves one element at a time, so a key without a value costs only itself: in key a, key
        // b, dict, a is skipped and b still gets the dict.
        if (entries[k].name != "key") continue;
        const std::string& name = entries[k].text;
        const XmlElement* dict = k + 1 < entries.size() ? &entries[k + 1] : nullptr;
        std::optional<SheetFrame> frame;
        if (dict && dict->name == "dict" && !name.empty()) frame = readFrame(name, dict);
        if (frame) sheet.frames.push_back(std::move(*frame));
        else if (skipped) skipped->push_back(name);
    }
    return sheet;
}

}  // namespace engine::render
