/*
 * Stores quads and holds their owners until cleared.
 */
#include "engine/render/QuadList.h"

namespace engine::render {

void QuadList::add(const TexturedQuad& q) {
    // Owners A, A, B, A take three references.
    if (q.owner && (textures_.empty() || textures_.back().get() != q.owner)) textures_.emplace_back(q.owner);
    quads_.push_back(q);
}

void QuadList::clear() {
    quads_.clear();
    textures_.clear();
}

}  // namespace engine::render
