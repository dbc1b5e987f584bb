/*
 * Does the one-time work of the instant actions; those that change the node do nothing without a
 * target.
 */
#include "engine/actions/InstantActions.h"

#include "engine/core/Node.h"

namespace engine::actions {

RefPtr<Action> CallFunc::clone() const {
    // The constructors fill one of the two functions, so testing the node form is enough to pick
    // the right one to copy.
    if (fnNode_) return make<CallFunc>(fnNode_);
    return make<CallFunc>(fn_);
}

void CallFunc::execute() {
    RefPtr<Node> hold(target_);
    RefPtr<Action> self(this);  // fn may stop this very action
    if (fnNode_) fnNode_(target_);
    else if (fn_) fn_();
}

void RemoveSelf::execute() {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

void Show::execute() {
    if (target_) target_->setVisible(true);
}

void Hide::execute() {
    if (target_) target_->setVisible(false);
}

void Place::execute() {
    if (target_) target_->setPosition(position_);
}

}  // namespace engine::actions
