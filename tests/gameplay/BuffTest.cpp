/*
 * Runs the buff manager through game states and checks what it posts on the event bus. A request
 * arrives as a UI event carrying its own id, and the manager answers with an active message, an
 * update for each played frame and a final deactive message. Time counts only while the game is in
 * play, so the tests switch the game state first and then step frames.
 */
#include <gtest/gtest.h>

#include "foundation/Messages.h"
#include "gameplay/buffs/BuffManager.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class Buffs : public gameplay_test::GameplayTest {
protected:
    BuffManager* manager = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("BuffManager");
        ConstructionScope scope(go);
        manager = go->AddComponent<BuffManager>();
        manager->buffes = {BuffItem(EventID::OnUISpeedBuff, 3), BuffItem(EventID::OnUIShieldBuff, 3),
                           BuffItem(EventID::OnUITimeBuff, 3)};
    }
    // any_cast needs the exact stored type, so this works only on posts whose payload is a
    // shared_ptr to MessageBuff.
    static float Process(const BusWatcher::Post& p) {
        return std::any_cast<std::shared_ptr<MessageBuff>>(p.payload)->process;
    }
};

TEST_F(Buffs, TimelineActiveThenOneUpdatePerPlayedFrameThenDeActiveAtItsTime) {
    Frames(1);
    GameStateManager::Play(false);
    BusWatcher bus({EventID::OnBuffActive, EventID::OnBuffUpdate, EventID::OnBuffDeActive});
    // The id is passed twice: once as the event and once as the payload, from which the handler
    // learns which buff is meant.
    EventDispatcherExtension::PostEvent(EventID::OnUISpeedBuff, EventID::OnUISpeedBuff);
    ASSERT_EQ(bus.Count(EventID::OnBuffActive), 1);
    EXPECT_EQ(bus.Last<std::shared_ptr<MessageBuff>>(EventID::OnBuffActive)->eventID, EventID::OnUISpeedBuff);
    EXPECT_TRUE(manager->IsActive(EventID::OnUISpeedBuff));
    int frames = 0;
    // A buff of 3 s ends after about 180 frames, so the cap of 200 only stops the loop when the
    // end never comes.
    while (bus.Count(EventID::OnBuffDeActive) == 0 && frames < 200) {
        Frames(1);
        ++frames;
        if (bus.Count(EventID::OnBuffDeActive) == 0) {
            EXPECT_EQ(bus.Count(EventID::OnBuffUpdate), frames);
        }
    }
    // 3 s of 1/60 s frames: an update per frame while elapsed < 3, the end in the first frame at 3.
    EXPECT_NEAR(bus.Count(EventID::OnBuffUpdate), 180, 1);
    // The frame that ends the buff posts no update, hence one frame more than updates.
    EXPECT_EQ(frames, bus.Count(EventID::OnBuffUpdate) + 1);
    float last = -1;
    for (auto& p : bus.posts)
        if (p.id == (int)EventID::OnBuffUpdate) {
            EXPECT_GT(Process(p), last);
            EXPECT_LT(Process(p), 1.0f);
            last = Process(p);
        }
    EXPECT_EQ(bus.Count(EventID::OnBuffDeActive), 1);
    EXPECT_FALSE(manager->IsActive(EventID::OnUISpeedBuff));
}

TEST_F(Buffs, ARunningBuffRequestedAgainRestartsWithoutEnding) {
    Frames(1);
    GameStateManager::Play(false);
    BusWatcher bus({EventID::OnBuffActive, EventID::OnBuffDeActive});
    EventDispatcherExtension::PostEvent(EventID::OnUIShieldBuff, EventID::OnUIShieldBuff);
    Frames(120);
    EventDispatcherExtension::PostEvent(EventID::OnUIShieldBuff, EventID::OnUIShieldBuff);
    EXPECT_EQ(bus.Count(EventID::OnBuffActive), 2);
    EXPECT_FLOAT_EQ(manager->shieldBuff->elapsed, 0.0f);
    // Four seconds have now passed since the first request but only two since the second, so an
    // end here would mean the restart didn't reset the clock.
    Frames(120);
    EXPECT_EQ(bus.Count(EventID::OnBuffDeActive), 0) << "the restart counts 3 s from the second request";
}

TEST_F(Buffs, PauseAndCountInFreezeAndWaitCompleteEndsEveryBuff) {
    Frames(1);
    // Ready is the state before play. The buff is accepted in it, but its clock must not move for
    // the 60 frames that follow.
    GameStateManager::Ready(false);
    EventDispatcherExtension::PostEvent(EventID::OnUITimeBuff, EventID::OnUITimeBuff);
    Frames(60);
    BuffItem* time = manager->DicBuffesByEventID.at(EventID::OnUITimeBuff);
    EXPECT_FLOAT_EQ(time->elapsed, 0.0f) << "the countdown before Play freezes buffs";
    GameStateManager::Play(false);
    Frames(30);
    GameStateManager::Pause();
    const float frozen = time->elapsed;
    Frames(30);
    EXPECT_FLOAT_EQ(time->elapsed, frozen);
    BusWatcher bus({EventID::OnBuffDeActive});
    GameStateManager::WaitComplete();
    // Only the time buff was ever requested, yet all three are ended, so listeners must expect an
    // end for a buff that never began.
    EXPECT_EQ(bus.Count(EventID::OnBuffDeActive), 3) << "every buff of the list, running or not";
}

TEST_F(Buffs, UnknownRequestThrowsWithTheBuffsNameAndIsActiveIsFalse) {
    Frames(1);
    EXPECT_FALSE(manager->IsActive(EventID::OnUIHelpBuff));
    try {
        manager->DoActive(EventID::OnUIHelpBuff);
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot found buff 'OnUIHelpBuff'");
    }
    // The 5 is boxed as an int, and any_cast doesn't convert it to EventID.
    EXPECT_THROW(manager->OnUIBuffClickHandle(std::any(5)), std::bad_any_cast);
}

}  // namespace
