/*
 * Builds a tree root that takes the director's visible size at construction and pivots about its
 * centre.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getVisibleSize());
}

RefPtr<Scene> Scene::create() {
    auto s = make<Scene>();
    return s->init() ? s : nullptr;
}

}  // namespace engine
