// A bitmap-font label: UTF-8 text laid out with a .fnt font, "\n" breaking lines,
// each line aligned left, centre or right within the text block, which is the
// label's content size. Coloured, faded, scaled and blended like a sprite. A
// character the font lacks is skipped and reported once per font and character.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/BlendFunc.h"

namespace engine::nodes {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
public:
    // Null when the font cannot be loaded.
    static RefPtr<Label> createWithBMFont(const std::string& fntPath, const std::string& text,
                                          TextHAlignment alignment = TextHAlignment::LEFT);
    bool initWithBMFont(const std::string& fntPath, const std::string& text, TextHAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    void setBlendFunc(const render::BlendFunc& blend) { blend_ = blend; }
    const render::BlendFunc& getBlendFunc() const { return blend_; }
    render::BitmapFont* getFont() const { return font_.get(); }

    // One laid-out character: its place in content space (y up, points) and its
    // glyph (texels of its page).
    struct Letter {
        char32_t codePoint;
        Rect rect;
        const render::Glyph* glyph;
    };
    const std::vector<Letter>& letters() const { return letters_; }
    int lineCount() const { return lines_; }

    void draw(render::Renderer& renderer, const AffineTransform& worldTransform) override;

private:
    void layout();

    RefPtr<render::BitmapFont> font_;
    std::string text_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    render::BlendFunc blend_;
    std::vector<Letter> letters_;
    int lines_ = 0;
};

}  // namespace engine::nodes
