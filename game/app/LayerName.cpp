#include "game/app/LayerName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/Scene.h"
#include "game/scenes/common/TouchLayer.h"

std::string layerName(engine::Scene* scene) {
    if (!scene) return "none";
    for (const auto& child : scene->getChildren()) {
        auto* layer = dynamic_cast<TouchLayer*>(child.get());
        if (!layer) continue;
        const char* mangled = typeid(*layer).name();
        int status = 0;
        char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string name = status == 0 && plain ? plain : mangled;
        std::free(plain);
        auto colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }
    return "Scene";
}
