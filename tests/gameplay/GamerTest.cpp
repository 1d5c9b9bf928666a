/*
 * Puts gamers through attacks, deaths, victories, deactivation and revival, and checks the flags,
 * body values and OnDeath posts that follow. Most tests post OnAttack or OnSafeZoneEnter on the
 * event bus, or call Die directly, let frames or seconds run, then read the gamer and a BusWatcher
 * that counts the posts. The fixture makes one gamer before a test starts, and tests that need
 * more build them themselves. Round changes go through GameStateManager's static calls, where
 * Ready(false) begins a fresh round and Ready(true) a revive, so the order of Init, Ready and Play
 * matters.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/round/TriggerZone.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// The least bot: a gamer the round manager could equip.
class TestBot : public BaseGamer, public IBot {
public:
    // Ignores the prefab and the material: these tests read state and physics values, so the bot
    // needs no model.
    void InitModel(const engine::Prefab*, std::shared_ptr<engine::Material>) override {}
    void SetTeam(int team) override { teamIndex = team; }
};

class Gamers : public gameplay_test::GameplayTest {
protected:
    BaseGamer* gamer = nullptr;
    Rigidbody* body = nullptr;
    GameObject* marker = nullptr;

    // Wires up rigid and lookTargetGo while the ConstructionScope is still open, so keep new field
    // assignments above the return. The drag given here is the value a revive is expected to bring
    // back. Gravity starts off so that a test can see Ready switch it on.
    BaseGamer* MakeGamer(const std::string& name, float drag = 0.5f) {
        GameObject* go = GameObject::Create(name);
        ConstructionScope scope(go);
        Rigidbody* b = go->AddComponent<Rigidbody>();
        b->drag = drag;
        b->useGravity = false;
        go->AddComponent<CapsuleCollider>();
        BaseGamer* g = go->AddComponent<BaseGamer>();
        g->rigid = b;
        GameObject* m = GameObject::Create("LookTarget", go->transform);
        g->lookTargetGo = m;
        return g;
    }
    // The base set-up comes first because it creates the GameStateManager. The closing frame lets
    // the new gamer run once before a test posts anything to it.
    void SetUp() override {
        GameplayTest::SetUp();
        gamer = MakeGamer("Gamer");
        body = gamer->rigid.get();
        marker = gamer->lookTargetGo.get();
        Frames(1);
    }
    // The delay is in seconds. The event carries the shared_ptr itself, and a payload of another
    // type makes the OnAttack handler throw, as the last test shows.
    std::shared_ptr<MessageAttack> Attack(GameObject* victim, float delay) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = victim;
        msg->delayToDeath = delay;
        return msg;
    }
};

TEST_F(Gamers, ASecondAttackPostponesTheDeathAndOnlyOneDeathFollows) {
    BusWatcher bus({EventID::OnDeath});
    EXPECT_FALSE(marker->activeSelf());
    EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(gamer->gameObject, 0.5f));
    EXPECT_TRUE(marker->activeSelf()) << "the look-target marker shows";
    Seconds(0.3f);
    EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(gamer->gameObject, 0.5f));
    // After this wait the clock stands at 0.7 s: past the 0.5 s at which the first attack alone
    // would have killed, but short of 0.3 + 0.5 = 0.8 s, when the second one does. The next 0.2 s
    // crosses that point.
    Seconds(0.4f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0) << "0.7 s after the first attack, 0.4 s after the second";
    Seconds(0.2f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
    EXPECT_TRUE(gamer->isDead);
    EXPECT_EQ(gamer->gameObject->layer, LayerMask::NameToLayer("DeadBody"));
    // MakeGamer gave the body a drag of 0.5; at 1000 it all but stops moving.
    EXPECT_FLOAT_EQ(body->drag, 1000.0f);
    EXPECT_FALSE(marker->activeSelf());
    // Leaves time for a leftover timer of the first attack to post a second death.
    Seconds(1.0f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
}

TEST_F(Gamers, AttacksOnOthersOnTheDeadAndOnTheVictoriousAreIgnored) {
    BaseGamer* other = MakeGamer("Other");
    Frames(1);
    BusWatcher bus({EventID::OnDeath});
    EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(other->gameObject, 0));
    // A delay of 0 does not mean the same frame: DelayCall holds even a zero delay past the first
    // one, so a few frames must run before the result is read.
    Frames(3);
    EXPECT_FALSE(gamer->isDead);
    EXPECT_TRUE(other->isDead);
    // The event's payload is the GameObject that entered, and the gamer with that object takes the
    // victory state at once, inside the post.
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, gamer->gameObject);
    EXPECT_TRUE(gamer->isVictory);
    EXPECT_EQ(gamer->CurrentState(), gamer->victoryState.get());
    EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(gamer->gameObject, 0));
    Frames(3);
    EXPECT_FALSE(gamer->isDead);
    // The one death is that of `other`; the attack on the winner added none.
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
}

TEST_F(Gamers, EachGamerDiesOnceWhateverKillsIt) {
    BusWatcher bus({EventID::OnDeath});
    gamer->Die(nullptr, 0.25f, true);
    gamer->Die(nullptr, 0.25f, true);  // a second dead-plane contact
    gamer->Die(Attack(gamer->gameObject, 0));
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
    // The first Die is the one that posted. It was given no message, yet the post carries one that
    // names the victim, with the third argument arriving as forceDeath.
    auto msg = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath);
    EXPECT_EQ(msg->victim.get(), gamer->gameObject);
    EXPECT_TRUE(msg->forceDeath);
}

TEST_F(Gamers, ADeathOfAnotherCauseCancelsThePendingDelayedDeath) {
    BusWatcher bus({EventID::OnDeath});
    EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(gamer->gameObject, 1.0f));
    // Five frames are far less than the 1 s delay, so the death is still pending when Die is
    // called.
    Frames(5);
    gamer->Die(nullptr, 0.25f, true);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
    EXPECT_FALSE(gamer->delayCoroutine.IsRunning());
    // Runs past the moment the cancelled death was due, so a timer that survived would raise the
    // count to 2.
    Seconds(1.5f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
}

TEST_F(Gamers, AVictoryCancelsThePendingDeathAndLaterDeathsAreIgnored) {
    BusWatcher bus({EventID::OnDeath});
    EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(gamer->gameObject, 0.5f));
    Frames(5);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, gamer->gameObject);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, gamer->gameObject);  // entered once
    Seconds(1.0f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0);
    EXPECT_TRUE(gamer->isVictory);
    // Calls Die directly, without an attack, to show that the victory also blocks deaths that
    // don't come through OnAttack.
    gamer->Die(nullptr);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0);
    EXPECT_FALSE(gamer->isDead);
}

// The gamer's body is carried into a real safe-zone trigger after what happened to it.
TEST_F(Gamers, ABodyEnteringTheSafeZoneWinsOnlyForALivingGamer) {
    enum class Before { Nothing, Killed, Attacked };
    struct Case {
        const char* name;
        Before before;
        bool wins;
        int deaths;  // OnDeath posts by the end
    };
    const Case cases[] = {
        {"alive", Before::Nothing, true, 0},
        {"dead", Before::Killed, false, 1},
        {"attacked: the victory cancels the pending death", Before::Attacked, true, 0},
    };
    GameObject* zone = GameObject::Create("Safe");
    // The 4 m box spans z from 18 to 22, well away from the gamers, which start at z = 0.
    zone->transform->SetPosition(Vector3(0, 0, 20));
    BoxCollider* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(4, 4, 4);
    zone->AddComponent<SafeZone>();
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseGamer* g = MakeGamer("Gamer" + std::to_string(i), 0.5f);
        // The start points are x = 10, 13 and 16. The name above uses i before this line raises
        // it, so the two must stay in this order.
        g->transform->SetPosition(Vector3(10.0f + 3 * i++, 0, 0));
        Frames(2);
        BusWatcher bus({EventID::OnDeath, EventID::OnSafeZoneEnter});
        // A killed gamer is dead before it moves, while an attacked one has 0.5 s left and reaches
        // the zone within the next three frames.
        if (c.before == Before::Killed) g->Die(nullptr);
        if (c.before == Before::Attacked)
            EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(g->gameObject, 0.5f));
        g->transform->SetPosition(Vector3(0, 0, 20));
        Frames(3);
        // Without this check the dead gamer's case would pass even if the trigger had not noticed
        // the body at all.
        ASSERT_GE(bus.Count(EventID::OnSafeZoneEnter), 1) << "the zone saw the body";
        EXPECT_EQ(g->isVictory, c.wins);
        EXPECT_EQ(g->CurrentState() == g->victoryState.get(), c.wins);
        // The body must be seen outside for a few frames, or the move back would not count as a
        // new entry.
        g->transform->SetPosition(Vector3(0, 0, -20));
        Frames(3);
        g->transform->SetPosition(Vector3(0, 0, 20));  // a second entry changes nothing
        // Longer than the 0.5 s delay, so an attack that was not cancelled would show up in the
        // death count.
        Seconds(1.0f);
        EXPECT_EQ(g->isVictory, c.wins);
        EXPECT_EQ(bus.Count(EventID::OnDeath), c.deaths);
        EXPECT_EQ(g->isDead, c.deaths == 1);
        // Takes this gamer out of the zone before the next case uses it.
        g->gameObject->SetActive(false);
    }
}

TEST_F(Gamers, DeactivatingCancelsThePendingDeath) {
    BusWatcher bus({EventID::OnDeath});
    EventDispatcherExtension::PostEvent(EventID::OnAttack, Attack(gamer->gameObject, 0.25f));
    gamer->gameObject->SetActive(false);
    // Waits once while inactive and once after reactivation, to catch a timer that kept running as
    // well as one that was merely paused.
    Seconds(0.5f);
    gamer->gameObject->SetActive(true);
    Seconds(0.5f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0);
}

TEST_F(Gamers, AReviveRestoresLayerMassAndTheTemplatesDrag) {
    GameStateManager::Init();
    EXPECT_FALSE(body->useGravity);
    GameStateManager::Ready(false);
    EXPECT_TRUE(body->useGravity);
    gamer->Die(nullptr);
    ASSERT_FLOAT_EQ(body->drag, 1000.0f);
    // Moves the mass off its normal value, so that the 3.0 expected below must come from the
    // revive.
    body->mass = 0.15f;
    GameStateManager::Play(false);
    GameStateManager::Ready(true);
    EXPECT_FALSE(gamer->isDead);
    EXPECT_EQ(gamer->gameObject->layer, LayerMask::NameToLayer("Player"));
    EXPECT_FLOAT_EQ(body->mass, 3.0f);
    EXPECT_FLOAT_EQ(body->drag, 0.5f) << "the revived gamer can move again";
    // At about 60 frames a second, ten frames at 2 m/s cover roughly 0.33 m, little less with a
    // drag of 0.5. With the corpse's drag of 1000 the body would stay far below the 0.2 limit.
    body->SetVelocity(Vector3(2, 0, 0));
    Frames(10);
    EXPECT_GT(gamer->transform->position().x, 0.2f);
}

TEST_F(Gamers, AReviveResetsTheUserAndTheLivingBotsButLeavesDeadAndWinningBotsAsTheyAre) {
    // Like MakeGamer but without a look target, and with the body's default drag.
    auto bot = [](const char* name) {
        GameObject* go = GameObject::Create(name);
        ConstructionScope scope(go);
        Rigidbody* b = go->AddComponent<Rigidbody>();
        go->AddComponent<CapsuleCollider>();
        TestBot* g = go->AddComponent<TestBot>();
        g->rigid = b;
        return g;
    };
    TestBot* dead = bot("Dead");
    TestBot* winner = bot("Winner");
    TestBot* alive = bot("Alive");
    Frames(1);
    GameStateManager::Init();
    GameStateManager::Ready(false);
    GameStateManager::Play(false);
    gamer->Die(nullptr);
    dead->Die(nullptr);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, winner->gameObject);
    // Leaves a trace that the reset has to clear, since a living bot shows no other difference
    // after a revive.
    alive->isMoving = true;
    ASSERT_TRUE(dead->isDead && winner->isVictory);

    GameStateManager::RebornContinue();
    GameStateManager::Ready(true);
    EXPECT_FALSE(gamer->isDead) << "the user's gamer is revived";
    EXPECT_TRUE(dead->isDead) << "a dead bot stays dead";
    EXPECT_EQ(dead->gameObject->layer, LayerMask::NameToLayer("DeadBody"));
    EXPECT_FLOAT_EQ(dead->rigid->drag, 1000.0f);
    EXPECT_TRUE(winner->isVictory) << "a bot that has won keeps its win";
    EXPECT_FALSE(alive->isMoving) << "a living bot gets the reset";

    // A fresh round resets every bot.
    GameStateManager::Init();
    GameStateManager::Ready(false);
    EXPECT_FALSE(dead->isDead);
    EXPECT_FALSE(winner->isVictory);
}

TEST_F(Gamers, ADelayedCallOfZeroRunsNoEarlierThanTheSecondFrame) {
    int calls = 0;
    gamer->DelayCall(0, [&] { ++calls; });
    Frames(1);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
    gamer->DelayCall(0.5f, [&] { ++calls; });
    gamer->DelayCall(0.5f, [&] { calls += 10; });  // replaces the first
    Seconds(0.6f);
    // One call from the zero delay plus 10 from the replacement. Had the first half-second call
    // run as well, the sum would be 12.
    EXPECT_EQ(calls, 11);
}

TEST_F(Gamers, InitPostsOnInitWithTheGamerAndAWrongPayloadIsACastError) {
    BusWatcher bus({EventID::OnInit});
    GameStateManager::Init();
    ASSERT_EQ(bus.Count(EventID::OnInit), 1);
    // Read back as Component*, because a std::any gives up its value only under the exact type it
    // was stored with; asking for BaseGamer* would throw.
    EXPECT_EQ(bus.Last<Component*>(EventID::OnInit), gamer);
    // Handlers run inside PostEvent, so the failed cast reaches the poster.
    EXPECT_THROW(EventDispatcherExtension::PostEvent(EventID::OnAttack, 5), std::bad_any_cast);
}

}  // namespace
