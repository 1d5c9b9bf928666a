#pragma once
// AnimationStateMachine: a behaviour on an animator state that reports the clip on the bus (OnAnimatorTrigger):
// Enter on entry, Trigger once per entry when the normalised time reaches `triggerAt` (at once when it is 0 or
// less), Exit on leaving. The three messages are built on the first entry and reused.
//
// On an upper layer (index above 0) only an entry made while the layer shows (weight above 0) reports: the
// weapon layers all play their attack clip on the one "Attack" trigger, and only the armed one's counts. Such an
// entry still reports its Exit when the weapon changes before the clip ends.
//
// ReportAttackClips() puts one on the "Attack" state of each weapon layer of the character controller, with the
// clip's hit moment as trigger point; ReportJumpClips() one on each jump phase of the base layer (JumpPrepare,
// Jump, JumpDown, JumpLanding; trigger at entry), whose ends the jumping gamers wait for. Models made before the
// calls carry none; the round-scene kit calls both first.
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

private:
    int reported_ = 0;  // entries reported whose Exit is still to come (a clip re-entering itself overlaps)
};

// Once per run each; later calls do nothing.
void ReportAttackClips();
void ReportJumpClips();
