#pragma once
// AnimationStateMachine: a behaviour on an animator state that reports the clip on the bus (OnAnimatorTrigger):
// Enter on entry, Trigger once per entry when the normalised time reaches `triggerAt` (at once when it is 0 or
// less), Exit on leaving. The three messages are built on the first entry and reused.
#include <memory>

#include "engine/anim/Animator.h"
#include "foundation/Messages.h"

class AnimationStateMachine : public engine::StateMachineBehaviour {
public:
    AnimationID animID = AnimationID::None;
    float triggerAt = 0.0f;
    bool isTrigger = true;
    engine::Ref<engine::GameObject> source;  // the animator's object
    std::shared_ptr<MessageAnimator> enterMsg, exitMsg, triggerMsg;

    AnimationStateMachine() = default;
    AnimationStateMachine(AnimationID id, float at) : animID(id), triggerAt(at) {}

    void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
};
