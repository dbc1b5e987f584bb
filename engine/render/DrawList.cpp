/*
 * Gathers a frame's quads and draws them in bands of kBandRows rows, alone or shared with a
 * helper. add prepares each quad once for the whole target; draw then gets one plan from the still
 * layers, and each band follows it within its own rows, in the order the quads were added. Bands
 * touch no rows but their own, so they can run at once.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace engine::render {

DrawList::DrawList(int width, int height) : width_(width), height_(height) {}

void DrawList::add(const TexturedQuad& q) {
    if (q.owner) {
        // Only the last entry is compared: textures A, A, B, A leave three entries.
        if (textures_.empty() || textures_.back().get() != q.owner) textures_.emplace_back(q.owner);
        readsChanging_ = readsChanging_ || q.owner->changes();
    }
    PreparedQuad p = prepareQuad(q, width_, height_, PixelRect{0, 0, width_, height_});
    // Leaves before both lists grow, so that quads_[i] and still_[i] stay the same quad; the plan
    // made from still_ counts in quads_ too.
    if (p.drawsNothing()) return;
    quads_.push_back(std::move(p));
    still_.push_back(StillQuad::of(q));
}

void DrawList::drawBand(Image& target, const StillLayers::Plan& plan, StillLayers* still, int b) const {
    const size_t rowBytes = size_t(width_) * 4;
    auto copyRows = [rowBytes](Image& to, const Image& from, int y0, int y1) {
        std::memcpy(to.row(y0), from.row(y0), rowBytes * size_t(y1 - y0));
    };
    const int y0 = b * kBandRows, y1 = std::min(y0 + kBandRows, height_);
    if (plan.reuse) {
        copyRows(target, still->picture(), y0, y1);
    } else if (background_) {
        const Color4B c = *background_;
        const uint8_t fill[4] = {c.r, c.g, c.b, c.a};
        uint8_t* first = target.row(y0);
        for (size_t i = 0; i < rowBytes; i += 4) std::memcpy(first + i, fill, 4);
        for (int y = y0 + 1; y < y1; ++y) std::memcpy(target.row(y), first, rowBytes);
    }
    // The kept picture already holds the first plan.reuse quads. The copy for plan.keep is taken
    // just before that quad is drawn; when it equals the number of quads, the loop never gets
    // there and the copy follows it.
    for (size_t i = plan.reuse; i < quads_.size(); ++i) {
        if (plan.keep && i == plan.keep) copyRows(still->picture(), target, y0, y1);
        const PreparedQuad& q = quads_[i];
        if (q.rowFirst < y1 && q.rowLast > y0) drawRows(target, q, y0, y1);
    }
    if (plan.keep && plan.keep == quads_.size()) copyRows(still->picture(), target, y0, y1);
}

void DrawList::draw(Image& target, StillLayers* still, BandHelper* helper) const {
    if (target.width() != width_ || target.height() != height_) return;
    const StillLayers::Plan plan = still ? still->plan(width_, height_, background_, still_) : StillLayers::Plan();
    // Captures by reference, which holds because run returns only after every band has.
    const std::function<void(int)> band = [&](int b) { drawBand(target, plan, still, b); };
    if (helper) {
        helper->run(bands(), band);
    } else {
        for (int b = 0; b < bands(); ++b) band(b);
    }
}

void DrawList::drawBands(Image& target, int first, int end) const {
    if (target.width() != width_ || target.height() != height_) return;
    for (int b = std::max(first, 0); b < std::min(end, bands()); ++b) drawBand(target, {}, nullptr, b);
}

void DrawList::clear() {
    background_.reset();
    quads_.clear();
    still_.clear();
    textures_.clear();
    readsChanging_ = false;
}

}  // namespace engine::render
