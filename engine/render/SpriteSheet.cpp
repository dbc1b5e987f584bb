#include "engine/render/SpriteSheet.h"

#include <pugixml.hpp>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/platform/ReadFile.h"

namespace engine::render {
namespace {

// "{{1,2},{3,4}}" -> the numbers in order; false if count differs.
bool numbers(const char* text, float* out, int count) {
    int found = 0;
    const char* p = text;
    while (*p && found <= count) {
        if (std::strchr("+-.0123456789", *p)) {
            char* end = nullptr;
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

// The value element that follows <key>name</key> in a <dict>.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::strcmp(key.child_value(), name) == 0) return key.next_sibling();
    }
    return {};
}

std::optional<SheetFrame> readFrame(const std::string& name, pugi::xml_node dict) {
    SheetFrame frame;
    frame.name = name;
    float r[4];
    pugi::xml_node rectNode = valueOf(dict, "frame");
    if (!rectNode) rectNode = valueOf(dict, "textureRect");
    if (!rectNode || !numbers(rectNode.child_value(), r, 4)) return std::nullopt;
    if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0) return std::nullopt;
    frame.rect = Rect(r[0], r[1], r[2], r[3]);

    pugi::xml_node rotated = valueOf(dict, "rotated");
    if (!rotated) rotated = valueOf(dict, "textureRotated");
    frame.rotated = rotated && std::strcmp(rotated.name(), "true") == 0;

    float o[2] = {0, 0};
    pugi::xml_node offset = valueOf(dict, "offset");
    if (!offset) offset = valueOf(dict, "spriteOffset");
    if (offset && !numbers(offset.child_value(), o, 2)) return std::nullopt;
    frame.offset = Vec2(o[0], o[1]);

    float s[2] = {r[2], r[3]};
    pugi::xml_node source = valueOf(dict, "sourceSize");
    if (!source) source = valueOf(dict, "spriteSourceSize");
    if (source && !numbers(source.child_value(), s, 2)) return std::nullopt;
    if (s[0] <= 0 || s[1] <= 0) return std::nullopt;
    frame.sourceSize = Size(s[0], s[1]);
    return frame;
}

}  // namespace

std::optional<SpriteSheet> parseSpriteSheet(const std::string& xml, std::string& error,
                                            std::vector<std::string>* skipped) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = valueOf(root, "frames");
    if (!root || !frames || std::strcmp(frames.name(), "dict") != 0) {
        error = "no frames dictionary";
        return std::nullopt;
    }
    SpriteSheet sheet;
    pugi::xml_node metadata = valueOf(root, "metadata");
    if (pugi::xml_node file = valueOf(metadata, "textureFileName")) sheet.textureFileName = file.child_value();
    if (sheet.textureFileName.empty())
        if (pugi::xml_node file = valueOf(metadata, "realTextureFileName")) sheet.textureFileName = file.child_value();
    if (!sheet.textureFileName.empty() && !platform::staysInFolder(sheet.textureFileName)) {
        error = "texture \"" + sheet.textureFileName + "\" must be a relative path inside the sheet's folder";
        return std::nullopt;
    }

    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.child_value();
        pugi::xml_node dict = key.next_sibling();
        std::optional<SheetFrame> frame;
        if (dict && std::strcmp(dict.name(), "dict") == 0 && !name.empty()) frame = readFrame(name, dict);
        if (frame) sheet.frames.push_back(std::move(*frame));
        else if (skipped) skipped->push_back(name);
    }
    return sheet;
}

}  // namespace engine::render
