// An onomatopoeia letter: a sprite showing one frame of the letter sheet
// ("Moji.plist"), picked at random within its kind. It keeps no state of its own;
// the play places and animates it. A frame missing from the sheet gives no letter.
#pragma once

#include "engine/core/Ref.h"
#include "engine/nodes/Sprite.h"

class Moji : public engine::nodes::Sprite {
public:
    // Three families (tap, slide end, sliding), each plain or the reward C look.
    enum KIND : int {
        MOJI_TAP = 0,
        MOJI_TAP_C = 1,
        MOJI_SLIDE = 2,
        MOJI_SLIDE_C = 3,
        MOJI_SLIDE_ON = 4,
        MOJI_SLIDE_ON_C = 5,
    };

    // A letter of that kind with a random variant (one rand() draw); null when the
    // kind is unknown or its frame is not loaded.
    static engine::RefPtr<Moji> create(int kind);

    using engine::nodes::Sprite::init;
    // Picks the variant and takes its frame from the sprite-frame cache.
    virtual bool init(int kind);
};
