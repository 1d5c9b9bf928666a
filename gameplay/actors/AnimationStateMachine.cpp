#include "gameplay/actors/AnimationStateMachine.h"

#include "foundation/EventDispatcher.h"

using namespace engine;

namespace {
std::shared_ptr<MessageAnimator> Make(AnimationID id, GameObject* source, AnimationState state) {
    auto m = std::make_shared<MessageAnimator>();
    m->animId = id;
    m->source = source;
    m->state = state;
    return m;
}
void Post(const std::shared_ptr<MessageAnimator>& m) {
    if (EventDispatcher* bus = EventDispatcher::Peek()) bus->PostEvent(EventID::OnAnimatorTrigger, m);
}
}  // namespace

void AnimationStateMachine::OnStateEnter(Animator* animator, const AnimatorStateInfo&, int) {
    if (!source) source = animator->gameObject;
    if (!enterMsg) {
        enterMsg = Make(animID, source.get(), AnimationState::Enter);
        exitMsg = Make(animID, source.get(), AnimationState::Exit);
        triggerMsg = Make(animID, source.get(), AnimationState::Trigger);
    }
    Post(enterMsg);
    if (triggerAt <= 0) {
        isTrigger = true;
        Post(triggerMsg);
    } else {
        isTrigger = false;
    }
}

void AnimationStateMachine::OnStateUpdate(Animator*, const AnimatorStateInfo& info, int) {
    if (triggerAt > 0 && !isTrigger && info.normalizedTime >= triggerAt) {
        isTrigger = true;
        Post(triggerMsg);
    }
}

void AnimationStateMachine::OnStateExit(Animator*, const AnimatorStateInfo&, int) {
    if (exitMsg) Post(exitMsg);
}
