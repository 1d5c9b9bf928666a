/*
 * Checks the order in which the state machine leaves, enters and records states. Two Probe states
 * share one trace, and each also notes which state the machine called current while it was being
 * entered. The tests drive the machine through Initialize, ChangeState and Clear, then compare the
 * trace with CurrentState and LastState. The order matters to states that query the machine or
 * change state inside Enter. A last test, apart from the machine, compares the animation parameter
 * ids with one another.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/FiniteState.h"

namespace {

// Records its calls and what the machine reported as current while it entered.
struct Probe : FiniteState {
    std::string name;
    std::vector<std::string>* trace;
    // Stays null until the first Enter, and is overwritten by each later one.
    FiniteState* currentAtEnter = nullptr;
    std::any lastData;
    Probe(std::string n, FiniteStateMachine* fsm, std::vector<std::string>* t)
        : FiniteState(nullptr, fsm), name(std::move(n)), trace(t) {}
    void Enter(const std::any& data) override {
        // Read during Enter, because the machine may report a different state once the change is
        // complete.
        currentAtEnter = finiteStateMachine->CurrentState();
        lastData = data;
        trace->push_back(name + ".Enter");
    }
    void Exit() override { trace->push_back(name + ".Exit"); }
};

class StateMachine : public ::testing::Test {
protected:
    FiniteStateMachine fsm;
    std::vector<std::string> trace;
    // Declared after fsm and trace, whose addresses they hold, so the probes are destroyed before
    // the objects they point to.
    Probe a{"A", &fsm, &trace}, b{"B", &fsm, &trace};
};

TEST_F(StateMachine, ChangeExitsTheOldEntersTheNewThenRecordsIt) {
    fsm.Initialize(&a);
    EXPECT_EQ(a.currentAtEnter, &a);  // Initialize makes the state current before it enters
    EXPECT_EQ(fsm.LastState(), nullptr);

    fsm.ChangeState(&b, 2.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Enter", "A.Exit", "B.Enter"}));
    EXPECT_EQ(b.currentAtEnter, &a);  // the predecessor is still current while B enters
    // The cast must name the exact type that was passed. 2.5f is stored as a float, and asking for
    // a double would throw.
    EXPECT_EQ(std::any_cast<float>(b.lastData), 2.5f);
    EXPECT_EQ(fsm.CurrentState(), &b);
    EXPECT_EQ(fsm.LastState(), &a);
}

TEST_F(StateMachine, ChangingToTheRunningStateReentersIt) {
    fsm.Initialize(&a);
    trace.clear();
    // The machine does not skip a change to the state it is already in: A leaves and enters again,
    // and ends up as both the current and the last state.
    fsm.ChangeState(&a);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Exit", "A.Enter"}));
    EXPECT_EQ(fsm.CurrentState(), &a);
    EXPECT_EQ(fsm.LastState(), &a);
}

TEST_F(StateMachine, AFreshOrClearedMachineOnlyEnters) {
    fsm.ChangeState(&a);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Enter"}));
    EXPECT_EQ(fsm.LastState(), nullptr);

    // Clear forgets the current state without calling its Exit. A state that must release
    // something has to be left through ChangeState first.
    fsm.Clear();
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    fsm.ChangeState(&b);
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Enter", "B.Enter"}));  // no Exit after Clear
    EXPECT_EQ(fsm.LastState(), nullptr);
}

TEST_F(StateMachine, AChangeMadeInsideEnterIsOverwrittenByTheOuterChange) {
    struct Redirect : Probe {
        FiniteState* next = nullptr;
        using Probe::Probe;
        void Enter(const std::any& data) override {
            Probe::Enter(data);
            // Runs while the outer ChangeState is still inside Enter. The inner change to B
            // finishes first, then the outer call records R over it, so a redirect made here does
            // not last.
            finiteStateMachine->ChangeState(next);
        }
    } r{"R", &fsm, &trace};
    // Must be set before R is entered, because Enter hands it to ChangeState, which throws on
    // null.
    r.next = &b;
    fsm.Initialize(&a);
    fsm.ChangeState(&r);
    EXPECT_EQ(fsm.CurrentState(), &r);
    EXPECT_EQ(fsm.LastState(), &a);
}

TEST_F(StateMachine, MissingStatesAndTheDefaultDoneCallback) {
    // Initialize accepts null and leaves the machine without a state, whereas ChangeState rejects
    // null before it touches the running state.
    fsm.Initialize(nullptr);
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    fsm.Initialize(&a);
    EXPECT_THROW(fsm.ChangeState(nullptr), std::invalid_argument);
    EXPECT_EQ(fsm.CurrentState(), &a);  // nothing changed, A was not exited
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Enter"}));

    ASSERT_TRUE((bool)b.OnDone);
    b.OnDone();  // safe, does nothing
    EXPECT_EQ(trace.size(), 1u);
}

TEST(AnimationHashConstant, ParametersHaveDistinctIds) {
    const int ids[] = {AnimationHashConstant::IsFallingHash,   AnimationHashConstant::IdleHash,
                       AnimationHashConstant::IdleTypeHash,    AnimationHashConstant::IdleRandHash,
                       AnimationHashConstant::SpeedHash,       AnimationHashConstant::JumpHash,
                       AnimationHashConstant::JumpForceHash,   AnimationHashConstant::JumpDownHash,
                       AnimationHashConstant::IsGroundedHash,  AnimationHashConstant::FallHash,
                       AnimationHashConstant::VictoryParam,    AnimationHashConstant::VictoryTypeParam,
                       AnimationHashConstant::PullIdleHash,    AnimationHashConstant::PullHash,
                       AnimationHashConstant::PullAutoHash,    AnimationHashConstant::LeftRightHash,
                       AnimationHashConstant::WeaponMeleeHash, AnimationHashConstant::WeaponGunHash,
                       AnimationHashConstant::WeaponThrowHash, AnimationHashConstant::AttackHash};
    // Compares each pair once: 20 ids make 190 pairs. The list is written by hand, so a new
    // parameter is checked only after it is added above.
    for (size_t i = 0; i < std::size(ids); ++i)
        for (size_t j = i + 1; j < std::size(ids); ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
    // Ties the constant to the hash of the parameter's name, which distinctness alone would not
    // prove.
    EXPECT_EQ(AnimationHashConstant::SpeedHash, AnimatorStringToHash("Speed"));
}

}  // namespace
