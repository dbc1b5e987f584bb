// The class name of a scene's game layer ("MainMenuScene"), for front ends that
// report which scene is showing.
#pragma once

#include <string>

namespace engine { class Scene; }

// The scene's TouchLayer class without namespaces; "Scene" when it holds none,
// "none" for no scene.
std::string layerName(engine::Scene* scene);
