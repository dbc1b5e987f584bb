#include "tools/assetgen/armature/ArmatureFile.h"

#include <cmath>
#include <cstdio>

#include "tools/assetgen/common/Png.h"

namespace assetgen::armature {

nlohmann::json number(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    // 2.0004 rounds to 2 and is stored as an integer, 0.12345 as 0.123. The bound keeps the cast
    // within long long.
    if (r == std::floor(r) && std::fabs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

Key& Key::set(const char* k, double v) {
    j_[k] = number(v);
    return *this;
}

void ArmatureFile::bone(const BoneSpec& b) {
    nlohmann::json j;
    j["name"] = b.name_;
    if (!b.parent_.empty()) j["parent"] = b.parent_;
    if (!b.image_.empty()) {
        j["display"] = {{"image", b.image_}};
        j["pivot"] = {number(b.pivotX_), number(b.pivotY_)};
    }
    // Values at their default are left out. The test is on the unrounded value, so an x of 0.0001
    // is still written, as 0.
    if (b.x_ != 0) j["x"] = number(b.x_);
    if (b.y_ != 0) j["y"] = number(b.y_);
    if (b.rotation_ != 0) j["rotation"] = number(b.rotation_);
    if (b.opacity_ != 255) j["opacity"] = number(b.opacity_);
    if (b.z_ != 0) j["z"] = b.z_;
    bones_.push_back(std::move(j));
}

void ArmatureFile::movement(const std::string& name, int frames, bool loop, int blendIn) {
    movements_.push_back({{"name", name},
                          {"frames", frames},
                          {"loop", loop},
                          {"blendIn", blendIn},
                          {"bones", nlohmann::json::object()},
                          {"events", nlohmann::json::array()}});
}

void ArmatureFile::keys(const std::string& bone, const std::vector<Key>& keys) {
    nlohmann::json list = nlohmann::json::array();
    for (const Key& k : keys) list.push_back(k.json());
    // A second call for the same bone in the same movement replaces its list.
    movements_.back()["bones"][bone] = std::move(list);
}

void ArmatureFile::event(int frame, const std::string& name) {
    movements_.back()["events"].push_back({{"frame", frame}, {"name", name}});
}

bool ArmatureFile::saveImage(const std::string& outRoot, const std::string& file, Canvas& canvas) {
    return canvas.save(folder(outRoot) + file);
}

namespace {

// True for values that read best on one line: scalars, and objects or arrays of
// scalars (a keyframe, a pivot, an event, a display).
bool flat(const nlohmann::json& j) {
    auto scalars = [](const nlohmann::json& v) {
        for (const auto& e : v)
            if (e.is_structured()) return false;
        return true;
    };
    if (!j.is_structured()) return true;
    if (j.is_array()) return scalars(j);
    for (const auto& v : j)
        if (v.is_structured() && !scalars(v)) return false;
    return true;
}

// Pretty-prints with one keyframe or bone property set per line, so a file reads
// like a table and diffs line by line. Keys stay sorted (nlohmann's own order).
void dumpReadable(const nlohmann::json& j, std::string& out, int indent) {
    if (flat(j)) {
        // Empty objects and arrays end here too, as {} and [].
        out += j.dump();
        return;
    }
    const std::string pad(size_t(indent + 2), ' '), close(size_t(indent), ' ');
    const bool object = j.is_object();
    out += object ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        // Dumping the key as JSON adds the quotes and escapes.
        if (object) out += nlohmann::json(it.key()).dump() + ": ";
        dumpReadable(*it, out, indent + 2);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += close + (object ? "}" : "]");
}

}  // namespace

bool ArmatureFile::write(const std::string& outRoot) const {
    // The skeleton is in points and the same for every picture set: the 1x set
    // holds it, a larger set only the bones' pictures.
    if (pictureScale() != 1) return true;
    nlohmann::json root;
    root["format"] = "fuwarika-armature";
    root["version"] = 1;
    root["armature"] = name_;
    root["bones"] = bones_;
    root["movements"] = movements_;
    std::string text;
    dumpReadable(root, text, 0);
    return writeText(folder(outRoot) + name_ + ".ExportJson", text + "\n");
}

}  // namespace assetgen::armature
