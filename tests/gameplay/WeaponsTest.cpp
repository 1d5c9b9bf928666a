/*
 * Follows a weapon from the fire event to the pooled projectile and the hit message. The fixture
 * builds sound, effects and one shooter with a Weapon holder; a test arms that holder with Init,
 * posts OnFire, looks the projectile up in its ObjectPool and then steps the game with Frames,
 * Seconds or RunUntil. Results are read from BusWatcher counts, from the number of spawned objects
 * in a pool and from the state of the objects themselves. Further tests cover the range sensor,
 * the pose models, the attack clips of the armed animation layer and the cash texts.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/GameStatisticsManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "foundation/ObjectPool.h"
#include "gameplay/actors/AnimationStateMachine.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/effects/ItemFx.h"
#include "gameplay/weapons/AttackTrigger.h"
#include "gameplay/weapons/Projectile.h"
#include "gameplay/weapons/Weapon.h"
#include "gameplay/weapons/WeaponGO.h"
#include "gameplay/weapons/WeaponPos.h"
#include "scenes/content/GameplayContent.h"
#include "support/game/QuietSound.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class Weapons : public gameplay_test::GameplayTest {
protected:
    FxManager* fx = nullptr;
    GameObject* shooter = nullptr;
    Weapon* holder = nullptr;
    // The managers are built before the shooter, and the closing frame runs with the holder
    // already attached, so a test can call Init straight away.
    void SetUp() override {
        GameplayTest::SetUp();
        testing_support::AddQuietSoundManager("Sound");
        fx = GameplayContent::BuildFxManager();
        shooter = Gamer("Shooter", Vector3(0, 0, 0));
        holder = shooter->AddComponent<Weapon>();
        Frames(1);
    }
    // Builds a figure that can be hit. The body is kinematic, so gravity and contacts do not move
    // it and it stays where it is put. The capsule is centred one unit above the position, around
    // y = 1. The default tag equals the target tag that the shooting tests pass to Init, so a
    // figure made without a tag counts as a target, and so does the shooter.
    GameObject* Gamer(const std::string& name, Vector3 at, const std::string& tag = "Enemy") {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform->SetPosition(at);
        Rigidbody* b = go->AddComponent<Rigidbody>();
        b->SetKinematic(true);
        go->AddComponent<CapsuleCollider>()->center = Vector3(0, 1, 0);
        return go;
    }
    // The shot goes over the event bus and not through a direct call, so it reaches weapons other
    // than w as well. The source field tells them which one is meant; the attacker is what a later
    // hit message reports back.
    void Fire(WeaponGO* w, GameObject* attacker) {
        auto msg = std::make_shared<MessageAttack>();
        msg->source = w->gameObject;
        msg->attacker = attacker;
        EventDispatcherExtension::PostEvent(EventID::OnFire, msg);
    }
    // Finds the live projectile by asking the pool of the weapon's projectile prefab for its
    // spawned instances. Returns null when none is out. With several in flight it gives the first
    // in the pool's list, which need not be the newest, so use it while a single one is out.
    Projectile* Flying(WeaponGO* w) {
        std::vector<GameObject*> out;
        ObjectPool::GetSpawned(w->projectile->gameObject, out);
        return out.empty() ? nullptr : out[0]->GetComponent<Projectile>();
    }
};

TEST_F(Weapons, OnlyTheNamedWeaponFiresAndItsProjectileStartsAboveTheGamer) {
    holder->Init(WeaponType::Throw, WeaponId::Hammer, "Enemy", 9);
    ASSERT_TRUE(holder->weaponGO);
    // A second armed weapon listens to the same event, so the test fails if a weapon fires without
    // comparing the message's source with itself.
    GameObject* other = GameObject::Create("Other");
    Weapon* otherHolder = other->AddComponent<Weapon>();
    otherHolder->Init(WeaponType::Throw, WeaponId::Star);
    Frames(1);
    // Cleared after both weapons are set up, so the sound compared below must come from this shot.
    SoundManager::lastPlayed.clear();
    Fire(holder->weaponGO.get(), shooter);
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_throw_whoosh");
    EXPECT_TRUE(holder->weaponGO->particleOnAttack->isPlaying());
    EXPECT_FALSE(otherHolder->weaponGO->particleOnAttack->isPlaying()) << "other weapons stay silent";
    EXPECT_EQ(ObjectPool::CountSpawned(holder->weaponGO->projectile.get()), 1);
    Projectile* p = Flying(holder->weaponGO.get());
    ASSERT_NE(p, nullptr);
    // The shooter stands at y = 0, so 0.75 is the whole lift of the launch point.
    EXPECT_NEAR(p->transform->position().y, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(p->timeAlive, 1.5f) << "range 9 at 6 units/s";
}

TEST_F(Weapons, AMissReturnsToThePoolAfterItsRangeAndAReusedProjectileShowsAgain) {
    holder->Init(WeaponType::Gun, WeaponId::Ak, "Enemy", 9);
    Frames(1);
    BusWatcher bus({EventID::OnBulletRecycle, EventID::OnAttack});
    Fire(holder->weaponGO.get(), shooter);
    Projectile* p = Flying(holder->weaponGO.get());
    ASSERT_NE(p, nullptr);
    // The lifetime splits the flight: the first step ends 0.1 s before it runs out, when nothing
    // may be recycled yet, and the next ends 0.1 s after it, when exactly one recycle must have
    // been posted.
    const float alive = p->timeAlive;
    Seconds(alive - 0.1f);
    EXPECT_EQ(bus.Count(EventID::OnBulletRecycle), 0);
    Seconds(0.2f);
    EXPECT_EQ(bus.Count(EventID::OnBulletRecycle), 1);
    EXPECT_EQ(ObjectPool::CountSpawned(holder->weaponGO->projectile.get()), 0);

    // A hit hides the bullet; the next shot from the same pool shows it again.
    GameObject* target = Gamer("Target", Vector3(0, 0, 3));
    Frames(1);
    Fire(holder->weaponGO.get(), shooter);
    // Stops at the hit or gives up after 1 s. The ASSERT that follows keeps Last from being read
    // when no message came.
    RunUntil([&] { return bus.Count(EventID::OnAttack) > 0; }, 1);
    ASSERT_EQ(bus.Count(EventID::OnAttack), 1);
    auto hit = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnAttack);
    EXPECT_EQ(hit->victim.get(), target);
    EXPECT_EQ(hit->attacker.get(), shooter);
    EXPECT_FLOAT_EQ(hit->delayToDeath, 0.0f);
    // The bullet stays spawned for a while after its hit. Waiting until the pool has none out
    // makes the next shot draw on a bullet that was hidden by a hit, which is the case under test.
    RunUntil([&] { return ObjectPool::CountSpawned(holder->weaponGO->projectile.get()) == 0; }, 2);
    // Destroyed at once, so the last shot has no target in its path and cannot be hidden again by
    // another hit.
    Object::DestroyImmediate(target);
    Fire(holder->weaponGO.get(), shooter);
    Projectile* again = Flying(holder->weaponGO.get());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->go->activeSelf()) << "a reused projectile is visible";
}

TEST_F(Weapons, SceneryStopsAProjectileWithoutAnAttackAndTheAttackerIsNeverHit) {
    holder->Init(WeaponType::Gun, WeaponId::Pistol, "Enemy", 9);
    GameObject* wall = GameObject::Create("Wall");
    wall->tag = "Envi";
    // The box is 0.5 deep around z = 3, so its near face lies at z = 2.75. It spans x from -2 to 2
    // and y from -1 to 3, which covers the line of fire from the shooter at the origin.
    wall->transform->SetPosition(Vector3(0, 1, 3));
    wall->AddComponent<BoxCollider>()->size = Vector3(4, 4, 0.5f);
    shooter->tag = "Enemy";  // its own collider carries the target tag
    Frames(1);
    BusWatcher bus({EventID::OnAttack});
    Fire(holder->weaponGO.get(), shooter);
    Projectile* p = Flying(holder->weaponGO.get());
    ASSERT_NE(p, nullptr);
    // The end of a bullet has two steps: the hit hides it at once, but it stays counted as spawned
    // while its impact effect plays, and only then does it go back to the pool. The checks below
    // look at both steps in that order.
    RunUntil([&] { return !p->go->activeSelf(); }, 1);
    EXPECT_FALSE(p->go->activeSelf()) << "stopped on the wall";
    EXPECT_NEAR(p->particleOnTarget->transform->localScale().x, 0.75f, 1e-4f);
    EXPECT_EQ(ObjectPool::CountSpawned(holder->weaponGO->projectile.get()), 1) << "until the effect ends";
    RunUntil([&] { return ObjectPool::CountSpawned(holder->weaponGO->projectile.get()) == 0; }, 2);
    EXPECT_EQ(ObjectPool::CountSpawned(holder->weaponGO->projectile.get()), 0);
    // One count covers both claims: the wall does not carry the target tag, and the shooter does
    // carry it but is the attacker.
    EXPECT_EQ(bus.Count(EventID::OnAttack), 0);
}

TEST_F(Weapons, WithoutAnImpactEffectTheProjectileReturnsInTheFrameOfItsImpact) {
    holder->Init(WeaponType::Gun, WeaponId::Uzi, "Enemy", 9);
    Frames(1);
    Fire(holder->weaponGO.get(), shooter);
    Projectile* p = Flying(holder->weaponGO.get());
    ASSERT_NE(p, nullptr);
    // Takes the effect away by hand and calls WaitParticle directly. No frame is stepped before
    // the check, so the return must happen inside the call and not in a later update.
    p->particleOnTarget.reset();
    p->WaitParticle();
    EXPECT_FALSE(ObjectPool::IsSpawned(p->gameObject));
}

TEST_F(Weapons, RandomModelsAreDrawnAfreshAndUnknownIdsGiveNone) {
    std::set<WeaponId> seen;
    // Thirty draws must give at least three different models. If the first pick were kept, the set
    // would hold one id however often the loop ran. RemoveWeapon also runs on the first pass, when
    // nothing is held yet.
    for (int i = 0; i < 30; ++i) {
        holder->RemoveWeapon();
        holder->Init(WeaponType::Throw, WeaponId::Random);
        ASSERT_TRUE(holder->weaponGO);
        EXPECT_EQ(holder->weaponGO->weaponType, WeaponType::Throw);
        seen.insert(holder->weaponGO->weaponId);
    }
    EXPECT_GT(seen.size(), 2u);
    // Hammer is armed as a Throw weapon in the first test, so asking for it as a Gun must give
    // null and not some other gun.
    EXPECT_EQ(FxManager::SetWeapon(shooter->transform, WeaponType::Gun, WeaponId::Hammer), nullptr);
    EXPECT_NE(FxManager::SetWeapon(shooter->transform, WeaponType::Gun, WeaponId::Random), nullptr);
    // The holder still refers to the weapon after RemoveWeapon. The object is switched off and
    // kept for reuse, not destroyed, so it can be read here.
    holder->RemoveWeapon();
    holder->SetActive(false);
    EXPECT_FALSE(holder->weaponGO->gameObject->activeSelf()) << "back in its pool";
}

TEST_F(Weapons, RangeSensorReportsTaggedOthersOnlyAndThePoseSetShowsOneModel) {
    // The sensor is a child of the shooter at its centre, with a radius of 2. The enemy at
    // distance 1 is inside and at distance 10 is outside.
    GameObject* sensor = GameObject::Create("Sensor", shooter->transform);
    SphereCollider* c = sensor->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = 2;
    AttackTrigger* t = sensor->AddComponent<AttackTrigger>();
    t->character = shooter;
    // The shooter gets the target tag as well, and the friend stands just as near as the enemy but
    // is tagged Player. A count of one therefore shows that both the owner and the other tag are
    // left out.
    shooter->tag = "Enemy";
    BusWatcher bus({EventID::OnAttackInRange, EventID::OnAttackOutRange});
    GameObject* enemy = Gamer("Enemy", Vector3(1, 0, 0));
    GameObject* friendGo = Gamer("Friend", Vector3(-1, 0, 0), "Player");
    Frames(3);
    ASSERT_EQ(bus.Count(EventID::OnAttackInRange), 1);
    auto in = bus.Last<std::shared_ptr<MessageAttackRange>>(EventID::OnAttackInRange);
    EXPECT_EQ(in->source.get(), shooter);
    EXPECT_EQ(in->victim.get(), enemy);
    enemy->transform->SetPosition(Vector3(10, 0, 0));
    Frames(3);
    EXPECT_EQ(bus.Count(EventID::OnAttackOutRange), 1);
    (void)friendGo;

    GameObject* model = GameObject::Create("Model");
    WeaponPos* pos = model->AddComponent<WeaponPos>();
    for (int i = 0; i < 3; ++i) pos->melees.emplace_back(GameObject::Create("Melee", model->transform));
    pos->gunGo = GameObject::Create("Gun", model->transform);
    pos->throwGo = GameObject::Create("Throw", model->transform);
    pos->Active(WeaponType::Gun);
    EXPECT_TRUE(pos->gunGo->activeSelf());
    EXPECT_FALSE(pos->throwGo->activeSelf());
    for (auto& m : pos->melees) EXPECT_FALSE(m->activeSelf());
    // Switching from Gun to Melee must hide the gun and show exactly one of the three melee
    // models. Which one it is stays open, so the loop adds up the active flags instead of checking
    // an index.
    pos->Active(WeaponType::Melee, true);
    int shown = 0;
    for (auto& m : pos->melees) shown += m->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(pos->gunGo->activeSelf());
}

// An armed figure: the weapon sits in the worn model's hand, and a tap's "Attack" plays on every weapon layer but
// only the armed one reports its clip (one Enter, the hit at its mark, one Exit), however the arms change.
TEST_F(Weapons, TheArmedLayerAloneReportsTheAttackClipAndTheWeaponSitsInTheHand) {
    // Must come before Prefab::Find, which looks the figures up by name.
    RegisterModelPrefabs();
    ReportAttackClips();
    // If a second call added the reports again, the exact phase lists below would hold duplicates.
    ReportAttackClips();  // once per run
    BaseGamer* gamer = shooter->AddComponent<BaseGamer>();
    // Dressing comes before Init, because the model brings both the Animator and the mount that
    // weaponPos points to.
    WearModel(gamer, Prefab::Find(CharacterLooks().front().prefab), true);
    ASSERT_TRUE(gamer->anim && holder->weaponPos);
    EXPECT_EQ(holder->weaponPos->gameObject->name, "WeaponMount");
    EXPECT_TRUE(holder->weaponPos->IsChildOf(gamer->characterGo->transform));
    holder->Init(WeaponType::Melee, WeaponId::BaseBall);
    gamer->SetWeaponAnimation(WeaponType::Melee);
    EXPECT_TRUE(gamer->anim->GetBool(AnimationHashConstant::WeaponMeleeHash));
    EXPECT_FALSE(gamer->anim->GetBool(AnimationHashConstant::WeaponGunHash));
    EXPECT_FLOAT_EQ(gamer->anim->GetLayerWeight(AnimationHashConstant::MeleeLayer), 1);
    EXPECT_FLOAT_EQ(gamer->anim->GetLayerWeight(AnimationHashConstant::GunLayer), 0);
    EXPECT_FLOAT_EQ(gamer->anim->GetLayerWeight(AnimationHashConstant::ThrowLayer), 0);
    Frames(2);

    BusWatcher bus({EventID::OnAnimatorTrigger});
    // Turns the posts gathered so far into a list of states in the order they came, checking
    // source and clip on the way. It reads the whole of bus.posts on each call, so the lists grow
    // from check to check until the posts are cleared.
    auto phases = [&] {
        std::vector<AnimationState> out;
        for (auto& p : bus.posts) {
            auto m = std::any_cast<std::shared_ptr<MessageAnimator>>(p.payload);
            EXPECT_EQ(m->source.get(), gamer->characterGo.get());
            EXPECT_EQ(m->animId, AnimationID::Attack);
            out.push_back(m->state);
        }
        return out;
    };
    using S = AnimationState;
    gamer->TriggerAnimation(AnimationHashConstant::AttackHash);
    // The three checks fall at about 0.2, 0.35 and 0.85 s after the trigger: before the hit mark,
    // just after it, and after the end of the clip.
    Seconds(0.2f);
    EXPECT_EQ(phases(), (std::vector<S>{S::Enter})) << "the melee hit comes at 0.3 s";
    Seconds(0.15f);
    EXPECT_EQ(phases(), (std::vector<S>{S::Enter, S::Trigger}));
    Seconds(0.5f);
    EXPECT_EQ(phases(), (std::vector<S>{S::Enter, S::Trigger, S::Exit}));

    // Arms changed in the middle of a clip: that clip still ends, and the next one reports on the new layer.
    bus.posts.clear();
    gamer->TriggerAnimation(AnimationHashConstant::AttackHash);
    Frames(3);
    // Three frames are about 0.05 s, well before the hit mark at 0.3 s, so Trigger and Exit still
    // have to come from the melee clip after its layer has lost the arms.
    gamer->SetWeaponAnimation(WeaponType::Gun);
    Seconds(0.8f);
    EXPECT_EQ(phases(), (std::vector<S>{S::Enter, S::Trigger, S::Exit}));
    bus.posts.clear();
    gamer->TriggerAnimation(AnimationHashConstant::AttackHash);
    Seconds(0.1f);
    EXPECT_EQ(phases(), (std::vector<S>{S::Enter, S::Trigger})) << "the shot comes at 0.08 s";
    // Lets the gun clip run out before disarming, so its Exit is among the posts cleared below and
    // not mistaken for a report of the unarmed figure.
    Seconds(0.6f);
    gamer->SetWeaponAnimation(WeaponType::None);
    bus.posts.clear();
    gamer->TriggerAnimation(AnimationHashConstant::AttackHash);
    Seconds(1);
    EXPECT_TRUE(bus.posts.empty()) << "unarmed: no layer shows";

    // A new model: the held weapon goes back to its pool instead of down with the old model.
    GameObject* held = holder->weaponGO->gameObject;
    WearModel(gamer, Prefab::Find(CharacterLooks().back().prefab), true);
    EXPECT_FALSE(held->IsDestroyed());
    EXPECT_FALSE(held->activeSelf()) << "pooled";
    Frames(1);
    EXPECT_TRUE(holder->weaponPos && holder->weaponPos->IsChildOf(gamer->characterGo->transform));
}

TEST_F(Weapons, MoneyTextsBookTheCashAndRecycleThemselves) {
    // The sum is static and outlives a test, so it starts from a known zero.
    GameStatisticsManager::cashEarn = 0;
    ItemFx* won = FxManager::MoneyPick(100, Vector3(0, 1, 0));
    ASSERT_NE(won, nullptr);
    // The cash is booked inside the call, before any frame runs; the text merely shows it.
    EXPECT_EQ(GameStatisticsManager::cashEarn, 100);
    EXPECT_EQ(won->among->text, "+100");
    FxManager::MoneyLost(100, Vector3(0, 1, 0));
    EXPECT_EQ(GameStatisticsManager::cashEarn, 0);
    // The text is still out at 0.5 s and must be back in its pool at 0.85 s.
    Seconds(0.5f);
    EXPECT_TRUE(ObjectPool::IsSpawned(won->gameObject)) << "still rising";
    Seconds(0.35f);
    EXPECT_FALSE(ObjectPool::IsSpawned(won->gameObject));
}

}  // namespace
