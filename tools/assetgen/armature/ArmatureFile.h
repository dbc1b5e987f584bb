// Builds one .ExportJson file (engine/armature/FORMAT.md) in code and writes it
// with its bone images. Output is byte-stable: keys sorted, numbers rounded to
// thousandths, no time stamps.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetgen/common/Canvas.h"

namespace assetgen::armature {

// One keyframe; only the properties set are written (the rest stay at the bone's rest).
class Key {
public:
    explicit Key(int frame) { j_["frame"] = frame; }
    Key& x(double v) { return set("x", v); }
    Key& y(double v) { return set("y", v); }
    Key& pos(double vx, double vy) { return x(vx).y(vy); }
    Key& rot(double v) { return set("rotation", v); }
    Key& sx(double v) { return set("scaleX", v); }
    Key& sy(double v) { return set("scaleY", v); }
    Key& scale(double v) { return sx(v).sy(v); }
    Key& scale(double vx, double vy) { return sx(vx).sy(vy); }
    Key& alpha(double v) { return set("opacity", v); }
    Key& z(int v) {
        j_["z"] = v;
        return *this;
    }
    Key& hold() {
        j_["tween"] = false;
        return *this;
    }
    const nlohmann::json& json() const { return j_; }

private:
    Key& set(const char* k, double v);
    nlohmann::json j_;
};

// A bone as written: BoneSpec("hat").parent("head").image("hat.png").y(40).z(2).
struct BoneSpec {
    explicit BoneSpec(std::string n) : name_(std::move(n)) {}
    BoneSpec& parent(std::string p) {
        parent_ = std::move(p);
        return *this;
    }
    BoneSpec& image(std::string f) {
        image_ = std::move(f);
        return *this;
    }  // beside the .ExportJson
    BoneSpec& pivotX(double v) {
        pivotX_ = v;
        return *this;
    }  // fraction from the image's left
    BoneSpec& pivotY(double v) {
        pivotY_ = v;
        return *this;
    }  // fraction from the image's bottom
    BoneSpec& x(double v) {
        x_ = v;
        return *this;
    }
    BoneSpec& y(double v) {
        y_ = v;
        return *this;
    }
    BoneSpec& rotation(double v) {
        rotation_ = v;
        return *this;
    }
    BoneSpec& opacity(double v) {
        opacity_ = v;
        return *this;
    }
    BoneSpec& z(int v) {
        z_ = v;
        return *this;
    }

    std::string name_, parent_, image_;
    double pivotX_ = 0.5, pivotY_ = 0.5;
    double x_ = 0, y_ = 0, rotation_ = 0, opacity_ = 255;
    int z_ = 0;
};

class ArmatureFile {
public:
    explicit ArmatureFile(std::string name) : name_(std::move(name)) {}

    void bone(const BoneSpec& b);
    // Starts a movement; keys and events go to the latest one.
    void movement(const std::string& name, int frames, bool loop, int blendIn);
    void keys(const std::string& bone, const std::vector<Key>& keys);
    void event(int frame, const std::string& name);

    // Saves a bone image into the armature's folder.
    bool saveImage(const std::string& outRoot, const std::string& file, Canvas& canvas);
    // Writes <outRoot>/AnimExport/Export/<name>/<name>.ExportJson (the 1x set only).
    bool write(const std::string& outRoot) const;

    std::string folder(const std::string& outRoot) const { return outRoot + "/AnimExport/Export/" + name_ + "/"; }

private:
    std::string name_;
    nlohmann::json bones_ = nlohmann::json::array();
    nlohmann::json movements_ = nlohmann::json::array();
};

// A number as the files keep it: thousandths, whole numbers without a point.
nlohmann::json number(double v);

}  // namespace assetgen::armature
