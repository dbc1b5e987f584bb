// Short notices over the game for what belongs to no scene (a save that failed, a
// profile restored from its backup): one line of text on a dark band across the
// screen, in the director's overlay above every scene and fade, for a few seconds,
// one notice at a time. It takes no touches and never stops the game. The engine
// has no words of its own: the game gives the font and every text.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "engine/core/Context.h"
#include "engine/core/Ref.h"

namespace engine {
class Node;
}

namespace engine::nodes {

class NoticeBoard : public Service {
public:
    // How long a notice stays up, from its first frame to its last, fades included.
    static constexpr float kSeconds = 3.0f;
    static constexpr float kFadeInSeconds = 0.2f;
    static constexpr float kFadeOutSeconds = 0.3f;
    // The band: full width, this high, its centre this far up the screen (a fraction
    // of the height), black at this opacity.
    static constexpr float kBandHeight = 64.0f;
    static constexpr float kBandCentre = 0.5f;
    static constexpr uint8_t kBandOpacity = 170;

    explicit NoticeBoard(Context& context);
    ~NoticeBoard() override;

    // The bitmap font of every notice (a .fnt asset path).
    void setFont(const std::string& fntPath) { font_ = fntPath; }

    // Puts `text` up now, or after the notices before it. A text already up or
    // waiting is not queued twice (a run of failed saves shows one notice).
    void post(const std::string& text);

    // The notice up now ("" when none).
    const std::string& current() const { return current_; }

    // Told of each notice as it goes up (the headless runner logs them).
    using Observer = std::function<void(const std::string& text)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // The node of the notice up now, for tests (null when none).
    Node* shownNode() const { return shown_.get(); }

private:
    void showNext();
    RefPtr<Node> makeNotice(const std::string& text);

    Context& context_;
    std::string font_;
    std::string current_;
    std::deque<std::string> waiting_;
    RefPtr<Node> shown_;
    Observer observer_;
};

}  // namespace engine::nodes
