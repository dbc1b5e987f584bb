// Which set of pictures (images, sprite sheets, bitmap fonts) new nodes are made
// from: the 1x set, one texel a design point, or the 2x set beside it, for screens
// with the pixels to show it. Every texture carries its set's scale, so sizes,
// anchors and hit boxes stay in points whichever set is in use. The choice belongs
// to a front end's start-up (it knows its screen and its renderer), never to a
// game rule.
#pragma once

#include "engine/core/Context.h"

namespace engine::render {

class PictureSet : public Service {
public:
    explicit PictureSet(Context& context);

    // The set for a drawing target of that many device pixels a design point: 1x
    // at or below 1.25 (more texels would be thrown away), else 2x.
    static int forScreen(float devicePixelsPerPoint);

    // Takes new pictures from the set of that scale from now on and returns the
    // scale in use: 1 when that set is not there (said once). The caches forget
    // what they hold and sprite sheets are loaded again; nodes keep what they show.
    int use(int scale);
    // The same as the next scene change takes effect: a set that arrives while the
    // game runs (a download) is taken up between scenes, never within one.
    void useFromNextScene(int scale);

    int scale() const { return context_.paths().pictureScale; }
    // Whether the set of that scale is there (its folder exists).
    bool available(int scale) const;

private:
    Context& context_;
};

}  // namespace engine::render
