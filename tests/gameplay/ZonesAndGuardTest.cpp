/*
 * Checks the things a round reacts to: zones that post an event on entry, boxes and walls that
 * report contacts, a spawner that works on a timer, and a guard that turns and shoots. The Zones
 * tests place bodies or give them a velocity, step some frames and count bus posts or listener
 * calls. The Guards fixture builds one guard with a muzzle effect; its tests request shots with
 * Fire and record which callbacks run and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/Messages.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/SpawnItemManager.h"
#include "gameplay/round/TriggerZone.h"
#include "support/game/QuietSound.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class Zones : public gameplay_test::GameplayTest {
protected:
    // The cube is 2 units wide and reaches 1 unit each way, so a zone at z = 5 covers z from 4 to
    // 6 and a body at the origin is well clear of it.
    GameObject* Trigger(const std::string& name, Vector3 at) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(at);
        BoxCollider* c = go->AddComponent<BoxCollider>();
        c->isTrigger = true;
        c->size = Vector3(2, 2, 2);
        return go;
    }
    // Gravity is off, so a body stays where it is put, but it is not kinematic, so it can be given
    // a velocity and collide with a wall.
    GameObject* Body(const std::string& name, Vector3 at, const std::string& tag = "Player") {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform->SetPosition(at);
        go->AddComponent<Rigidbody>()->useGravity = false;
        go->AddComponent<SphereCollider>()->radius = 0.3f;
        return go;
    }
};

TEST_F(Zones, ATriggerZonePostsOnlyDuringPlayOncePerEntry) {
    GameObject* zone = Trigger("Zone", Vector3(0, 0, 5));
    zone->AddComponent<TriggerZone>()->eventID = EventID::OnSniperTarget;
    BusWatcher bus({EventID::OnSniperTarget});
    GameObject* gamer = Body("Gamer", Vector3(0, 0, 0));
    GameStateManager::Ready(false);
    gamer->transform->SetPosition(Vector3(0, 0, 5));
    Frames(3);
    EXPECT_EQ(bus.Count(EventID::OnSniperTarget), 0) << "not in Ready";
    // The gamer has to leave the zone before play starts. The zone reacts to an entry, and a body
    // that was already standing inside would not enter again.
    gamer->transform->SetPosition(Vector3(0, 0, 0));
    Frames(3);
    GameStateManager::Play(false);
    gamer->transform->SetPosition(Vector3(0, 0, 5));
    // Five frames inside the zone give one post, so staying there does not repeat it.
    Frames(5);
    ASSERT_EQ(bus.Count(EventID::OnSniperTarget), 1);
    auto msg = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnSniperTarget);
    EXPECT_EQ(msg->victim.get(), gamer);
    EXPECT_EQ(msg->source.get(), zone);
    EXPECT_FLOAT_EQ(msg->delayToDeath, 0.25f);
    EXPECT_FALSE(msg->forceDeath);
    // The gamer leaves and enters once more after the round is over; the count must stay at one.
    GameStateManager::WaitGameOver();
    gamer->transform->SetPosition(Vector3(0, 0, 0));
    Frames(3);
    gamer->transform->SetPosition(Vector3(0, 0, 5));
    Frames(3);
    EXPECT_EQ(bus.Count(EventID::OnSniperTarget), 1) << "after the round ended";
}

TEST_F(Zones, ASafeZonePostsInAnyStateWithTheEnteringObject) {
    Trigger("Safe", Vector3(0, 0, 5))->AddComponent<SafeZone>();
    BusWatcher bus({EventID::OnSafeZoneEnter});
    // The body is created inside the zone, so an overlap found at the first step counts as an
    // entry. The test sets no game state, unlike the one above.
    GameObject* gamer = Body("Gamer", Vector3(0, 0, 5));
    Frames(3);
    ASSERT_EQ(bus.Count(EventID::OnSafeZoneEnter), 1);
    EXPECT_EQ(bus.Last<GameObject*>(EventID::OnSafeZoneEnter), gamer);
}

TEST_F(Zones, ABoxReportsAtMostFiveObjectsPerStepAndCollisionsOnlyTaggedOnes) {
    GameObject* box = GameObject::Create("Box");
    box->transform->SetPosition(Vector3(20, 0, 0));
    OverlapBoxFeetback* feet = box->AddComponent<OverlapBoxFeetback>();
    feet->boxSize = Vector3(4, 4, 4);
    // All layer bits are set, so the layer mask filters nothing out.
    feet->layer = ~0;
    int stays = 0;
    feet->OnStay.AddListener([&](GameObject*) { ++stays; });
    // Six bodies, one more than the limit, lie between x = 19.5 and 20.5, close around the centre
    // of the box at 20. With the limit, three steps give 15 calls; without it they would give 18,
    // which is no multiple of five.
    for (int i = 0; i < 6; ++i) Body("In" + std::to_string(i), Vector3(19.5f + i * 0.2f, 0, 0), "Untagged");
    Frames(4);
    const int perStep = stays;  // five per physics step, whatever the number of steps
    EXPECT_EQ(perStep % 5, 0);
    EXPECT_GT(perStep, 0);

    GameObject* wall = GameObject::Create("Wall");
    wall->transform->SetPosition(Vector3(-20, 0, 0));
    wall->AddComponent<BoxCollider>()->size = Vector3(1, 4, 4);
    CollisionFeedback* feedback = wall->AddComponent<CollisionFeedback>();
    int hits = 0;
    feedback->OnCollision.AddListener([&](Vector3) { ++hits; });
    // Both bodies start level with the wall, which spans y from -2 to 2. Its face is at x = -19.5,
    // so a ball of radius 0.3 starting at -18 has 1.2 units to go and touches after about 0.24 s,
    // well within the 40 frames. Only the tag tells the two apart.
    GameObject* stone = Body("Stone", Vector3(-18, 0, 0), "Untagged");
    stone->GetComponent<Rigidbody>()->SetVelocity(Vector3(-5, 0, 0));
    GameObject* player = Body("Player", Vector3(-18, 1.5f, 0), "Player");
    player->GetComponent<Rigidbody>()->SetVelocity(Vector3(-5, 0, 0));
    Frames(40);
    EXPECT_EQ(hits, 1) << "the tagged body only";
}

TEST_F(Zones, TheSpawnerDropsAtOnceThenEverySpawnTimeAtItsOwnHeight) {
    static Prefab coin{"TestCoin", [] { return GameObject::Create("Coin"); }};
    GameObject* t = Instantiate(coin);
    t->SetActive(false);
    GameObject* go = GameObject::Create("Spawner");
    go->transform->SetPosition(Vector3(0, 5, 0));
    SpawnItemManager* spawner = nullptr;
    {
        // The prefab is assigned while the scope is open, and the scope closes before the first
        // frame, so the spawner never runs a frame without it.
        ConstructionScope scope(go);
        spawner = go->AddComponent<SpawnItemManager>();
        spawner->spawmPrefab = t;
    }
    Frames(1);
    ASSERT_EQ(go->transform->childCount(), 1);
    Transform* item = go->transform->GetChild(0);
    EXPECT_NEAR(item->position().y, 5.0f, 1e-4f) << "dropped from the spawner's height";
    // Measures the sideways scatter alone, with the height left out: an item may land up to 3
    // units from the spawner.
    EXPECT_LE(Vector3(item->localPosition().x, 0, item->localPosition().z).magnitude(), 3.0f + 1e-4f);
    // The first item came in the first frame. At 2.9 s there is still one and at 3.1 s there are
    // two, which puts the interval at about 3 s.
    Seconds(2.9f);
    EXPECT_EQ(go->transform->childCount(), 1);
    Seconds(0.2f);
    EXPECT_EQ(go->transform->childCount(), 2);
}

class Guards : public gameplay_test::GameplayTest {
protected:
    SoliderController* guard = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        testing_support::AddQuietSoundManager("Sound");
        const Prefab* model = Prefab::Find("Guard_Circle");
        // A fatal failure here ends SetUp before the pointer is used, and GoogleTest then skips
        // the test body, so no test runs with a null guard.
        ASSERT_NE(model, nullptr);
        GameObject* go = Instantiate(*model);
        GameObject* muzzle = GameObject::Create("Muzzle", go->transform);
        ParticleSystem* flash = muzzle->AddComponent<ParticleSystem>();
        // The flash must not play by itself; it belongs to a shot, and its transform is what the
        // callbacks receive.
        flash->main.playOnAwake = false;
        flash->main.loop = false;
        ConstructionScope scope(go);
        guard = go->AddComponent<SoliderController>();
        guard->gunEfx = flash;
    }
};

TEST_F(Guards, TwoQuickFiresTurnOnceTowardsTheSecondTargetAndOnlyItsCallbackRuns) {
    GameObject* a = GameObject::Create("A");
    a->transform->SetPosition(Vector3(5, 0, 0));
    GameObject* b = GameObject::Create("B");
    b->transform->SetPosition(Vector3(-5, 4, 0));  // above the guard: it turns, never tilts
    int first = 0, second = 0;
    Transform* muzzle = nullptr;
    guard->Fire(a, [&](Transform*) { ++first; });
    // Five frames are enough to begin the turn towards A but not to shoot. With queueShots left
    // alone, the second request replaces the first, and its callback is dropped.
    Frames(5);
    guard->Fire(b, [&](Transform* t) {
        ++second;
        muzzle = t;
    });
    SoundManager::lastPlayed.clear();
    Seconds(1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(muzzle, guard->gunEfx->transform);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the sound's name open.
    EXPECT_EQ(SoundManager::lastPlayed.rfind("sfx_gun_4_", 0), 0u);
    EXPECT_FALSE(guard->target);
    const Vector3 f = guard->transform->forward();
    // From the origin, B lies at (-5, 4, 0). With the height dropped, the direction is (-1, 0, 0),
    // hence x = -1 and y = 0.
    EXPECT_NEAR(f.x, -1.0f, 1e-3f);
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
}

TEST_F(Guards, ARepeatedShotEventRunsTheCallbackOnce) {
    GameObject* a = GameObject::Create("A");
    a->transform->SetPosition(Vector3(0, 0, 5));
    int calls = 0;
    guard->Fire(a, [&](Transform*) { ++calls; });
    // The shot event is called by hand twice with no frame between, so the first call itself must
    // use up the callback.
    guard->Ins_OnGunFire();
    guard->Ins_OnGunFire();
    EXPECT_EQ(calls, 1);
}

TEST_F(Guards, QueuedShotsHitEveryTargetInTurnEvenWhenRequestedFasterThanTheClip) {
    guard->queueShots = true;
    std::vector<GameObject*> targets;
    for (int i = 0; i < 3; ++i) {
        targets.push_back(GameObject::Create("T" + std::to_string(i)));
        targets.back()->transform->SetPosition(Vector3(-4.0f + 4.0f * (float)i, 0, 5));
    }
    std::vector<int> order;
    guard->Fire(targets[0], [&](Transform*) { order.push_back(0); });
    Frames(3);
    guard->Fire(targets[1], [&](Transform*) {
        order.push_back(1);
        // A request made at a shot waits behind the ones already waiting.
        guard->Fire(targets[0], [&](Transform*) { order.push_back(3); });
    });
    guard->Fire(targets[2], [&](Transform*) { order.push_back(2); });
    // The first request is already being carried out after three frames and no longer waits, so
    // two of the three are in the queue.
    EXPECT_EQ(guard->QueuedShots(), 2);
    Seconds(3.0f);
    // The 3 stands last although it was requested during shot 1, because shot 2 was already
    // waiting by then.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(guard->IsPending());
    EXPECT_EQ(guard->QueuedShots(), 0);
}

}  // namespace
