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

// The game's layer of a scene: its first child that is a TouchLayer (else its first child).
engine::Node* layerOf(engine::Node* scene);
// The scene by its layer's class, as the runner's log and `until` and the journal's
// saves name it ("MainMenuScene"); "Scene" for no layer.
std::string sceneClass(engine::Node* scene);
