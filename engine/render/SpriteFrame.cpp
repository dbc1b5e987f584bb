/*
 * Stores what the caller passes, unchecked; bounds against the texture are tested in
 * SpriteFrameCache::load before construction.
 */
#include "engine/render/SpriteFrame.h"

namespace engine::render {

SpriteFrame::SpriteFrame(RefPtr<Texture> texture, Rect rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(std::move(texture)), rect_(rect), rotated_(rotated), offset_(offset), originalSize_(originalSize) {}

}  // namespace engine::render
