#include "engine/nodes/NoticeBoard.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace engine::nodes {

namespace {
// Room left at each side of the screen; a longer text is scaled down to fit.
constexpr float kMargin = 16.0f;
}  // namespace

NoticeBoard::NoticeBoard(Context& context) : context_(context) {}

NoticeBoard::~NoticeBoard() {
    // The overlay outlives us when the director does; our node must not.
    if (shown_) shown_->removeFromParent();
}

void NoticeBoard::post(const std::string& text) {
    if (text.empty() || text == current_) return;
    if (std::find(waiting_.begin(), waiting_.end(), text) != waiting_.end()) return;
    waiting_.push_back(text);
    if (!shown_) showNext();
}

void NoticeBoard::showNext() {
    if (shown_) {
        shown_->removeFromParent();
        shown_ = nullptr;
    }
    current_.clear();
    if (waiting_.empty()) return;
    current_ = waiting_.front();
    waiting_.pop_front();
    shown_ = makeNotice(current_);
    context_.get<Director>().getOverlayNode()->addChild(shown_.get());
    if (observer_) observer_(current_);
}

RefPtr<Node> NoticeBoard::makeNotice(const std::string& text) {
    Node* overlay = context_.get<Director>().getOverlayNode();
    const Size screen = overlay->getContentSize();
    const Vec2 centre(screen.width * 0.5f, screen.height * kBandCentre);

    RefPtr<Node> notice = Node::create();
    if (RefPtr<Sprite> band = Sprite::create()) {
        band->setTextureRect(Rect(0, 0, screen.width, kBandHeight));
        band->setColor(Color3B::black());
        band->setOpacity(kBandOpacity);
        band->setPosition(centre);
        notice->addChild(band.get());
    }
    // Without its font the band still shows that something happened; the font's
    // loader has reported why the words are missing.
    if (RefPtr<Label> label = Label::createWithBMFont(font_, text, TextHAlignment::CENTER)) {
        const float room = screen.width - 2 * kMargin;
        const Size size = label->getContentSize();
        float scale = 1.0f;
        if (size.width > room) scale = room / size.width;
        if (size.height * scale > kBandHeight) scale = kBandHeight / size.height;
        label->setScale(scale);
        label->setPosition(centre);
        notice->addChild(label.get());
    }
    notice->setOpacity(0);
    notice->runAction(actions::Sequence::create(actions::FadeIn::create(kFadeInSeconds),
                                                actions::DelayTime::create(kSeconds - kFadeInSeconds - kFadeOutSeconds),
                                                actions::FadeOut::create(kFadeOutSeconds),
                                                actions::CallFunc::create([this] { showNext(); })));
    return notice;
}

}  // namespace engine::nodes
