/*
 * Finds the child that stands for the game in a scene and turns its runtime type into a bare name.
 * Children are tried in order and the first TouchLayer wins. The two lookups part when there is
 * none: layerName answers "Scene", while sceneClass names the first child, whatever its class.
 */
#include "game/app/LayerName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Scene.h"
#include "game/scenes/common/TouchLayer.h"

std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The demangled text is a malloc'ed buffer, null on failure; the mangled name then stands in.
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string layerName(engine::Scene* scene) {
    if (!scene) return "none";
    for (const auto& child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<TouchLayer*>(child.get())) return className(*layer);
    }
    return "Scene";
}

engine::Node* layerOf(engine::Node* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (dynamic_cast<TouchLayer*>(child.get())) return child.get();
    }
    return scene->getChildren().empty() ? nullptr : scene->getChildren().front().get();
}

std::string sceneClass(engine::Node* scene) {
    engine::Node* layer = layerOf(scene);
    return layer ? className(*layer) : "Scene";
}
