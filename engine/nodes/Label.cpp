/*
 * Turns UTF-8 text into positioned glyph rectangles and draws them as textured quads. Creation,
 * and any real change of string or alignment, reruns the whole layout, which rebuilds the letters,
 * the line count and the content size together; drawing only reads that result. Each letter keeps
 * a bare glyph pointer got from the font, so the font has to be set before layout runs. Colour,
 * opacity and blend are read at draw time and need no new layout.
 */
#include "engine/nodes/Label.h"

#include <cstdio>

#include "engine/core/Context.h"
#include "engine/platform/Log.h"
#include "engine/render/BitmapFontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Utf8.h"

namespace engine::nodes {

RefPtr<Label> Label::createWithBMFont(const std::string& fntPath, const std::string& text, TextHAlignment alignment) {
    RefPtr<Label> label = make<Label>();
    if (!label->initWithBMFont(fntPath, text, alignment)) return nullptr;
    return label;
}

bool Label::initWithBMFont(const std::string& fntPath, const std::string& text, TextHAlignment alignment) {
    font_ = Context::current().get<render::BitmapFontCache>().font(fntPath);
    if (!font_) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    alignment_ = alignment;
    text_ = text;
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    layout();
}

void Label::layout() {
    letters_.clear();
    lines_ = 0;
    if (!font_ || text_.empty()) {
        setContentSize(Size());
        return;
    }
    const std::u32string codePoints = render::decodeUtf8(text_);
    const float lineHeight = font_->lineHeight();
    // The font's numbers are texels of its pages; the layout is in points.
    const float s = font_->scale();

    // First pass: pen positions per line, y measured down from the block's top.
    struct Line {
        size_t first, last;  // letters_ range
        float width;
    };
    std::vector<Line> lines;
    Line line{0, 0, 0};
    char32_t previous = 0;
    float pen = 0;
    // Closes the current line, with last exclusive, and resets the pen and the kerning partner so
    // that nothing carries over a break. The width is the pen's total advance, not the extent of
    // the drawn glyphs.
    auto endLine = [&] {
        line.last = letters_.size();
        line.width = pen;
        lines.push_back(line);
        line = Line{letters_.size(), 0, 0};
        pen = 0;
        previous = 0;
    };
    for (char32_t c : codePoints) {
        if (c == U'\n') {
            endLine();
            continue;
        }
        if (c == U'\r') continue;
        const render::Glyph* g = font_->glyph(c);
        if (!g) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
            log::errorOnce(
                "glyph:" + font_->path() + ":" + code, "render",
                "font " + font_->path() + " has no character " + code + " ('" + render::encodeUtf8(c) + "')");
            // previous stays as it was, so the characters on either side of a skipped one are
            // kerned as neighbours.
            continue;
        }
        if (previous) pen += float(font_->kerning(previous, c)) / s;
        const float top = float(lines.size()) * lineHeight + float(g->yOffset) / s;
        letters_.push_back({c, Rect(pen + float(g->xOffset) / s, top, float(g->width) / s, float(g->height) / s), g});
        pen += float(g->xAdvance) / s;
        previous = c;
    }
    // The last line has no newline to close it. Text ending in a newline therefore counts one
    // more, empty line: "A\n" gives two.
    endLine();

    float blockWidth = 0;
    for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
    const float blockHeight = float(lines.size()) * lineHeight;
    const float share = alignment_ == TextHAlignment::LEFT ? 0.0f : alignment_ == TextHAlignment::CENTER ? 0.5f : 1.0f;
    // Second pass: align each line and turn y round (content space is y up).
    for (const Line& l : lines) {
        // In a block 100 wide, a line of 60 moves by 0 for left, 20 for centre and 40 for right.
        const float shift = (blockWidth - l.width) * share;
        for (size_t i = l.first; i < l.last; ++i) {
            Rect& r = letters_[i].rect;
            // The rectangle's origin becomes its bottom edge: in a block 40 high, a glyph 10 high
            // whose top is 22 down ends at y = 40 - 22 - 10 = 8.
            r = Rect(r.origin.x + shift, blockHeight - r.origin.y - r.size.height, r.size.width, r.size.height);
        }
    }
    lines_ = int(lines.size());
    setContentSize(Size(blockWidth, blockHeight));
}

void Label::draw(render::Renderer& renderer, const AffineTransform& world) {
    if (letters_.empty()) return;
    const Color4B color = render::quadColor(getDisplayedColor(), getDisplayedOpacity(), blend_);
    for (const Letter& letter : letters_) {
        const render::Glyph& g = *letter.glyph;
        render::Texture* page = font_->page(g.page);
        // Glyphs without area, such as a space may be, have already advanced the pen in layout and
        // need no quad.
        if (!page || g.width <= 0 || g.height <= 0) continue;
        render::TexturedQuad q;
        q.width = letter.rect.size.width;
        q.height = letter.rect.size.height;
        q.toTarget = world * AffineTransform::translation(letter.rect.origin.x, letter.rect.origin.y);
        q.texture = &page->image();
        q.textureOpaque = page->isOpaque();
        q.owner = page;
        q.region = {g.x, g.y, g.x + g.width, g.y + g.height};
        const float s = page->scale();
        // Quad y runs up while texel rows run down, so local y = 0 maps to the glyph's bottom
        // edge. With s = 2, g.y = 10 and a height of 20, y = 0 gives 30 and y = 10 gives 10.
        q.toTexel = AffineTransform::make(s, 0, 0, -s, float(g.x), float(g.y + g.height));
        q.color = color;
        q.blend = blend_;
        renderer.drawQuad(q);
    }
}

}  // namespace engine::nodes
