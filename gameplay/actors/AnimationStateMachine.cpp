/*
 * Turns animator state callbacks into messages on the event bus. OnStateEnter decides whether an
 * entry counts, and the update and exit callbacks rely on what it left in isTrigger and reported_.
 * The two functions at the end attach such behaviours to states of the character controller,
 * taking the attack trigger points from the clip times.
 */
#include "gameplay/actors/AnimationStateMachine.h"

#include "engine/anim/HumanoidClips.h"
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
    // Without a dispatcher the message is dropped.
    if (EventDispatcher* bus = EventDispatcher::Peek()) bus->PostEvent(EventID::OnAnimatorTrigger, m);
}
}  // namespace

void AnimationStateMachine::OnStateEnter(Animator* animator, const AnimatorStateInfo&, int layer) {
    // Setting isTrigger keeps OnStateUpdate quiet for this entry, and leaving reported_ alone
    // means no Exit is owed for it.
    if (layer > 0 && animator->GetLayerWeight(layer) <= 0) {
        isTrigger = true;  // nothing to report for this entry
        return;
    }
    // Later entries reuse the source and messages set here, so an instance must stay with one
    // animator.
    if (!source) source = animator->gameObject;
    if (!enterMsg) {
        enterMsg = Make(animID, source.get(), AnimationState::Enter);
        exitMsg = Make(animID, source.get(), AnimationState::Exit);
        triggerMsg = Make(animID, source.get(), AnimationState::Trigger);
    }
    ++reported_;
    Post(enterMsg);
    if (triggerAt <= 0) {
        isTrigger = true;
        Post(triggerMsg);
    } else {
        isTrigger = false;
    }
}

void AnimationStateMachine::OnStateUpdate(Animator*, const AnimatorStateInfo& info, int) {
    // A frame can step past the mark, hence >=: with triggerAt 0.4, updates at 0.38 and 0.43
    // trigger on the second.
    if (triggerAt > 0 && !isTrigger && info.normalizedTime >= triggerAt) {
        isTrigger = true;
        Post(triggerMsg);
    }
}

void AnimationStateMachine::OnStateExit(Animator*, const AnimatorStateInfo&, int) {
    // A count pairs exits with overlapping entries: Enter, Enter, Exit, Exit takes it through 1,
    // 2, 1, 0 and posts both exits.
    if (reported_ <= 0 || !exitMsg) return;
    --reported_;
    Post(exitMsg);
}

void ReportAttackClips() {
    static bool done = false;
    // A second pass would add another behaviour to the same states, and each would post its own
    // messages.
    if (done) return;
    done = true;
    using T = HumanoidClipTimes;
    struct Mark {
        const char* layer;
        float at;  // the hit moment, normalised
    };
    // Hit time divided by clip time: a hit at 0.3 s of a 1.2 s clip would give 0.25.
    const Mark marks[] = {{"Gun", T::GunShot / T::GunAttack},
                          {"Melee", T::MeleeHit / T::MeleeAttack},
                          {"Throw", T::ThrowRelease / T::ThrowAttack}};
    AnimatorController& c = *CharacterAnimatorController();
    for (const Mark& m : marks) {
        const int layer = c.FindLayer(m.layer);
        if (layer < 0) continue;
        if (AnimatorState* s = c.layers[layer].State("Attack"))
            s->AddBehaviour(AnimationStateMachine(AnimationID::Attack, m.at));
    }
}

void ReportJumpClips() {
    static bool done = false;
    if (done) return;
    done = true;
    struct Phase {
        const char* state;
        AnimationID id;
    };
    const Phase phases[] = {{"JumpPrepare", AnimationID::JumpPrepare},
                            {"Jump", AnimationID::Jump},
                            {"JumpDown", AnimationID::JumpDown},
                            {"JumpLanding", AnimationID::JumpLanding}};
    AnimatorLayer& base = CharacterAnimatorController()->layers[HumanoidLayers::Base];
    for (const Phase& p : phases)
        if (AnimatorState* s = base.State(p.state)) s->AddBehaviour(AnimationStateMachine(p.id, 0));
}
