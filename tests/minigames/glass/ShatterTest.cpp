// A breakable pane's shards (BreakManager, BreakObj) and the fake pane that breaks on any contact.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "gameplay/audio/SoundManager.h"
#include "minigames/glass/BreakManager.h"
#include "minigames/glass/GrassFakeController.h"
#include "support/game/QuietSound.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// Builds a pane from an intact model and a row of rigid-body shards, then drives BreakManager
// through breaking, hiding and resetting, and a fake pane that starts the break from a trigger.
// Make must come first, since the tests read the pane, breaker and shard list it fills. A break
// swaps the intact model for shards thrown one per frame, so the tests step frames and compare
// counts of thrown and visible shards. Resting places are recorded before any frame runs, to prove
// later that shards came home.
class Shatter : public gameplay_test::GameplayTest {
protected:
    GameObject* pane = nullptr;
    GameObject* intact = nullptr;
    BreakManager* breaker = nullptr;
    std::vector<BreakObj*> shards;
    // Local positions, index for index with shards, taken before a break can move anything.
    std::vector<Vector3> rest;

    // A pane at (0, 2, 0): its intact model and `n` shards side by side, each a body without a collider.
    void Make(int n) {
        pane = GameObject::Create("Pane");
        pane->transform->SetPosition(Vector3(0, 2, 0));
        // The scope lives to the end of the function, so the breaker's intact model and shard list
        // are set while it is still open.
        ConstructionScope scope(pane);
        intact = GameObject::Create("Intact", pane->transform);
        for (int i = 0; i < n; ++i) {
            GameObject* s = GameObject::Create("Shard", pane->transform);
            // With n = 3 the shards sit at x = -1, 0 and 1, so shards[1] is the middle one.
            s->transform->SetLocalPosition(Vector3(-1.0f + i, 0, 0.3f));
            s->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
            Rigidbody* body = s->AddComponent<Rigidbody>();
            body->SetKinematic(true);
            shards.push_back(s->AddComponent<BreakObj>());
            rest.push_back(s->transform->localPosition());
        }
        breaker = pane->AddComponent<BreakManager>();
        breaker->breakFake = intact;
        for (BreakObj* b : shards) breaker->breakObjs.emplace_back(b);
    }
    // Breaks from inside a frame, as the trigger and the buff do, and runs that frame.
    void BreakInAFrame(float autoHide) {
        Tweens::DelayedCall(0, [this, autoHide] { breaker->Break(autoHide, 5, 5, true); });
        Frames(1);
    }
    // Counts shards thrown and not yet put away. The flag outlasts the flight: without auto-hide
    // it is still set seconds after the throw.
    int Breaking() const {
        int n = 0;
        for (BreakObj* b : shards) n += b->isBreaking;
        return n;
    }
    int Shown() const {
        int n = 0;
        for (BreakObj* b : shards) n += b->gameObject->activeSelf();
        return n;
    }
};

TEST_F(Shatter, ShardsStartHiddenAtRestThenLeaveOnePerFrameAndHideOnePerFrameLater) {
    Make(3);
    Frames(1);
    EXPECT_TRUE(intact->activeSelf());
    EXPECT_EQ(Shown(), 0) << "hidden at rest";
    for (BreakObj* b : shards) EXPECT_TRUE(b->rigid->isKinematic());

    BreakInAFrame(2.5f);
    EXPECT_FALSE(intact->activeSelf());
    std::vector<int> thrown;
    // Each count is read before its frame runs, so the first is the state left by the frame of the
    // break itself, with one shard already away.
    for (int f = 0; f < 4; ++f) {
        thrown.push_back(Breaking());
        Frames(1);
    }
    EXPECT_EQ(thrown, (std::vector<int>{1, 2, 3, 3})) << "one shard a frame";
    for (BreakObj* b : shards) {
        EXPECT_FALSE(b->rigid->isKinematic());
        EXPECT_TRUE(b->rigid->useGravity);
        EXPECT_FLOAT_EQ(b->rigid->mass, 0.01f);
        EXPECT_GT(b->rigid->velocity().magnitude(), 1.0f) << "pushed";
    }
    // The explosion point is below and behind the pane's place: the shards go up and forward at first.
    EXPECT_GT(shards[1]->rigid->velocity().y, 0.0f);
    EXPECT_GT(shards[1]->rigid->velocity().z, 0.0f);

    // Together with the handful of frames already run this stays just short of the 2.5 s
    // auto-hide.
    Seconds(2.35f);
    EXPECT_EQ(Shown(), 3) << "still flying";
    std::vector<int> shown;
    for (int f = 0; f < 20 && Shown() > 0; ++f) {
        Frames(1);
        shown.push_back(Shown());
    }
    ASSERT_GE(shown.size(), 3u);
    // Only the last three counts matter: the earlier ones are 3s from waiting for the hide to
    // begin, and the loop stops at the first 0.
    EXPECT_EQ(std::vector<int>(shown.end() - 3, shown.end()), (std::vector<int>{2, 1, 0})) << "one a frame";
    for (size_t i = 0; i < shards.size(); ++i) {
        EXPECT_FALSE(shards[i]->isBreaking);
        EXPECT_TRUE(shards[i]->rigid->isKinematic());
        EXPECT_EQ(shards[i]->transform->localPosition(), rest[i]) << "back at rest, hidden";
    }
    EXPECT_FALSE(intact->activeSelf()) << "the pane stays broken";
}

TEST_F(Shatter, WithoutAutoHideTheShardsStayWhereTheyFellAndASecondBreakDoesNothing) {
    Make(3);
    Frames(1);
    // An auto-hide of 0 means the shards are not put away at all, rather than at once.
    breaker->Break(0, 5, 5, true);
    Seconds(1);
    std::vector<Vector3> fallen;
    for (BreakObj* b : shards) fallen.push_back(b->transform->position());
    // The second argument is ten times the first call's, so a repeated throw would show clearly as
    // upward speed.
    breaker->Break(0, 50, 5, true);
    Frames(1);
    for (size_t i = 0; i < shards.size(); ++i)
        EXPECT_LT(shards[i]->rigid->velocity().y, 0.0f) << "still falling, not thrown again";
    // Five seconds in all since the break, twice the 2.5 s after which the other tests' shards
    // hide.
    Seconds(4);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(Breaking(), 3);
    EXPECT_LT(shards[0]->transform->position().y, fallen[0].y);
}

TEST_F(Shatter, AResetGlidesTheShardsHomeHiddenAndShowsThePaneAgain) {
    Make(3);
    Frames(1);
    breaker->Break(2.5f, 5, 5, true);
    Seconds(0.5f);
    breaker->Reset(false, 1.5f);
    EXPECT_TRUE(intact->activeSelf());
    EXPECT_EQ(Shown(), 0) << "hidden at once";
    EXPECT_EQ(Breaking(), 0);
    // Each glide lasts at least 0.5 x 1.5 = 0.75 s, so at 0.2 s none can have arrived. The longest
    // takes 3 s, and the two waits add up to 3.2 s.
    Seconds(0.2f);
    EXPECT_NE(shards[0]->transform->localPosition(), rest[0]) << "on its way";
    Seconds(3.0f);  // 0.5 to 2 times 1.5 s
    for (size_t i = 0; i < shards.size(); ++i)
        EXPECT_LT(Vector3::Distance(shards[i]->transform->localPosition(), rest[i]), 1e-3f);
    // The unfinished break's hide never comes, and the pane breaks again like new.
    breaker->Break(2.5f, 5, 5, true);
    // One shard leaves per frame, so four frames cover all three with one to spare.
    Frames(4);
    EXPECT_EQ(Breaking(), 3);
}

TEST_F(Shatter, AResetInTheMiddleOfABreakStopsItsLaterShards) {
    Make(4);
    Frames(1);
    BreakInAFrame(2.5f);
    Frames(1);
    // Two of the four shards are still waiting for their frame, which is what the reset has to
    // cancel. Five more frames would be enough to throw both.
    ASSERT_EQ(Breaking(), 2);
    breaker->Reset(false, 0);
    Frames(5);
    EXPECT_EQ(Breaking(), 0);
    EXPECT_EQ(Shown(), 0);
}

// A fake pane: a solid glass on "Envi", the trigger over it, the shard set.
class FakePane : public Shatter {
protected:
    GrassFakeController* fake = nullptr;
    // The solid slab that would carry a body. A break disables it, and re-arming enables it again.
    BoxCollider* glass = nullptr;
    void SetUp() override {
        Shatter::SetUp();
        // Comes before the pane exists because breaking it plays a sound.
        testing_support::AddQuietSoundManager();
        Make(3);
        GameObject* go = GameObject::Create("Fake");
        ConstructionScope scope(go);
        BoxCollider* trigger = go->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        // The trigger spans y 0 to 0.6 and the slab below it y -0.08 to 0, so a falling body
        // enters the trigger before it can land on the glass.
        trigger->center = Vector3(0, 0.3f, 0);
        trigger->size = Vector3(2, 0.6f, 2);
        GameObject* slab = GameObject::Create("Glass", go->transform);
        slab->transform->SetLocalPosition(Vector3(0, -0.04f, 0));
        glass = slab->AddComponent<BoxCollider>();
        glass->size = Vector3(2, 0.08f, 2);
        slab->layer = GameLayers::Envi;
        fake = go->AddComponent<GrassFakeController>();
        // The breaker sits on the separate pane at y = 2, not under this object. Its shards have
        // no colliders, so they cannot set off the trigger as they fall past.
        fake->breakManager = breaker;
        fake->colliderGlass = glass;
    }
    // From y = 1.5 the 0.3 box has its underside at 1.35, clear of the trigger's top at 0.6, so
    // contact comes from falling and not from being created inside.
    GameObject* Drop(Vector3 at) {
        GameObject* box = GameObject::Create("Falling");
        box->transform->SetPosition(at);
        box->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.3f, 0.3f);
        box->AddComponent<Rigidbody>();
        return box;
    }
};

TEST_F(FakePane, AnythingComingDownOnItBreaksItOnceAndFallsThrough) {
    Frames(1);
    // The name is static and outlives a test, so it is cleared to make sure the sound checked
    // below comes from this break.
    SoundManager::lastPlayed.clear();
    GameObject* box = Drop(Vector3(0, 1.5f, 0));  // not a gamer: there is no tag test
    ASSERT_TRUE(RunUntil([&] { return fake->isBreaked; }, 2));
    EXPECT_FALSE(glass->enabled());
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_destrucion_glass_window");
    EXPECT_FALSE(intact->activeSelf());
    Seconds(1);
    EXPECT_LT(box->transform->position().y, -1.0f) << "nothing carries it any more";
    EXPECT_EQ(Breaking(), 3);

    // Another entry breaks nothing again; it stays broken until re-armed.
    SoundManager::lastPlayed.clear();
    Drop(Vector3(0.5f, 1.5f, 0.5f));
    Seconds(1);
    EXPECT_TRUE(SoundManager::lastPlayed.empty());
    // Brings the time since the break to about 4 s; the first two waits alone would end before the
    // 2.5 s hide.
    Seconds(2);
    EXPECT_EQ(Shown(), 0) << "the shards gone after 2.5 s";
    EXPECT_FALSE(intact->activeSelf());

    fake->ResetBreak();
    EXPECT_FALSE(fake->isBreaked);
    EXPECT_TRUE(glass->enabled());
    EXPECT_TRUE(intact->activeSelf());
    EXPECT_EQ(Shown(), 0);
    // A new box is needed because the earlier ones have already dropped past the pane.
    GameObject* third = Drop(Vector3(0, 1.5f, 0));
    ASSERT_TRUE(RunUntil([&] { return fake->isBreaked; }, 2)) << "re-armed";
    (void)third;
}

}  // namespace
