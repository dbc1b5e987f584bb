// Class names for front ends that report what is showing: a node's, and the
// game layer's of a scene ("MainMenuScene").
#pragma once

#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

// A node's class without namespaces ("Sprite" for engine::nodes::Sprite).
std::string className(const engine::Node& node);
// The scene's TouchLayer class; "Scene" when it holds none, "none" for no scene.
std::string layerName(engine::Scene* scene);
