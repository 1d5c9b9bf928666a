// A money bill on the ground and a gamer who walks into it: the pick-up gates (play, half a second, the "Player"
// tag), the flight to the gamer, the credit to the round's earnings and the bill's return to its pool.
#include <gtest/gtest.h>

#include "core/GameStatisticsManager.h"
#include "core/MoneyInteractive.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/ObjectPool.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/effects/ItemFx.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// The earnings counter is static, so it is cleared both before and after each test. The helpers
// put a gamer's collider in the scene, and the tests then move it into a bill's reach.
class Money : public gameplay_test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        GameStatisticsManager::cashEarn = 0;
        // One metre thick and centred at -0.5, so its top face is at height 0, where the bills
        // come to rest.
        shapes::Shape(PrimitiveType::Cube, "Ground", nullptr, {0, -0.5f, 0}, {40, 1, 40}, Color::white(),
                      shapes::Ground);
        fx = GameplayContent::BuildFxManager();
        Frames(1);
    }
    void TearDown() override {
        GameStatisticsManager::cashEarn = 0;
        GameplayTest::TearDown();
    }
    // A gamer's body, tagged `tag`, standing at `at`.
    GameObject* Gamer(const std::string& tag, Vector3 at) {
        GameObject* go = GameObject::Create("Gamer");
        go->tag = tag;
        go->layer = GameLayers::Player;  // living gamers: what a bill's reach meets
        go->transform->SetPosition(at);
        Rigidbody* body = go->AddComponent<Rigidbody>();
        // Kinematic, so the gamer stays where the test puts it and neither falls nor gets pushed.
        body->SetKinematic(true);
        CapsuleCollider* c = go->AddComponent<CapsuleCollider>();
        // Half of the 1.8 m height, so the capsule runs from the feet at 0 to the top of the head.
        c->center = {0, 0.9f, 0};
        c->radius = 0.3f;
        c->height = 1.8f;
        return go;
    }
    // Drops the height, so a gamer placed from a bill's position stands with its feet on the
    // ground.
    static Vector3 Flat(Vector3 p) { return {p.x, 0, p.z}; }
    FxManager* fx = nullptr;
};

struct GateCase {
    const char* name;
    GameState state;
    const char* tag;
    bool touchAtOnce;  // standing there when the bill appears, so the touch comes before half a second
    bool picked;
};

TEST_F(Money, ABillIsPickedUpOnlyInPlayAfterHalfASecondByTheUsersGamer) {
    // The first row passes every gate, and each of the others breaks exactly one, so a failure
    // points to its gate.
    const GateCase cases[] = {
        {"in play, by the user's gamer", GameState::Play, "Player", false, true},
        {"touched too soon", GameState::Play, "Player", true, false},
        {"outside play", GameState::Ready, "Player", false, false},
        {"by a bot", GameState::Play, "Enemy", false, false},
    };
    float x = 0;
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameStatisticsManager::cashEarn = 0;
        // Each case gets its own spot, at x = 4, 8, 12 and 16, all within the ground's 20 m half
        // width.
        const Vector3 spot(x += 4, 0, 0);
        if (c.state == GameState::Play)
            GameStateManager::Play(false);
        else
            GameStateManager::Ready(false);
        // Unless the touch must come at once, the gamer waits 6 m off, well out of reach until the
        // bill has settled.
        GameObject* gamer = Gamer(c.tag, c.touchAtOnce ? spot : spot + Vector3(0, 0, 6));
        GameObject* bill = FxManager::SpawnMoney(spot + Vector3(0, 0.3f, 0));
        ASSERT_NE(bill, nullptr);
        auto* money = bill->GetComponent<MoneyInteractive>();
        ASSERT_NE(money, nullptr);
        // Longer than the half second gate, and time enough to fall. In the "too soon" case the
        // gamer stands there throughout and the bill is still not taken, so a touch that began
        // early does not count later.
        Seconds(1);
        const Vector3 lies = bill->transform->position();
        EXPECT_LT(lies.y, 0.1f) << "it lies on the ground";
        EXPECT_LT(Vector3::Distance(lies, spot), 1.0f) << "near where it fell, as paper drifts";
        // Just within its reach, far enough for a flight of a few frames.
        if (!c.touchAtOnce) gamer->GetComponent<Rigidbody>()->SetPosition(Flat(lies) + Vector3(0, 0, 0.9f));
        Frames(2);
        EXPECT_EQ(money->Target() != nullptr, c.picked);
        if (c.picked) {
            // In flight the bill is out of the physics' hands: no gravity on its body, and both
            // its own box and the sphere on its child are off.
            EXPECT_TRUE(bill->GetComponent<Rigidbody>()->isKinematic());
            EXPECT_FALSE(bill->GetComponent<BoxCollider>()->enabled());
            EXPECT_FALSE(bill->GetComponentInChildren<SphereCollider>()->enabled());
        }
        Seconds(1);
        // The counter was cleared at the top of the loop, so this is the amount of this case's
        // bill alone.
        EXPECT_EQ(GameStatisticsManager::cashEarn, c.picked ? 10 : 0) << "the bill's amount, once";
        EXPECT_EQ(ObjectPool::IsSpawned(bill), !c.picked) << "a picked bill goes back to its pool";
        if (!c.picked) {
            EXPECT_LT(Vector3::Distance(bill->transform->position(), lies), 0.01f) << "it stays where it is";
            // An unpicked bill would otherwise stay spawned into the next case.
            ObjectPool::Recycle(bill);
        }
        Object::Destroy(gamer);
        // Lets the destroyed gamer leave the scene before the next case starts.
        Frames(1);
    }
}

TEST_F(Money, ABillFliesToTheGamerAtItsSpeedAndShowsItsAmount) {
    GameStateManager::Play(false);
    GameObject* bill = FxManager::SpawnMoney({0, 0.3f, 0});
    auto* money = bill->GetComponent<MoneyInteractive>();
    Seconds(1);
    // Just inside the bill's reach, and 0.9 m away: 10 m/s covers it in about 5 frames.
    GameObject* gamer = Gamer("Player", Flat(bill->transform->position()) + Vector3(0.9f, 0, 0));
    Frames(2);
    ASSERT_NE(money->Target(), nullptr);
    // Measured once the bill already has its target, so the two frames that follow are pure
    // flight: 10 m/s for 2/60 s is about 0.33 m.
    const Vector3 start = bill->transform->position();
    Frames(2);
    const float moved = Vector3::Distance(bill->transform->position(), start);
    EXPECT_NEAR(moved, 10.0f * 2 / 60, 0.02f) << "straight at 10 m/s";
    // With the two measured frames this makes 8 frames of flight, up to 1.33 m, more than the 0.9
    // m there was to cover.
    Frames(6);
    EXPECT_FALSE(ObjectPool::IsSpawned(bill));
    EXPECT_EQ(GameStatisticsManager::cashEarn, 10);
    std::vector<ItemFx*> texts;
    // The amount is shown by a pooled text effect, so it is looked up among the spawned copies of
    // its prefab.
    ObjectPool::GetSpawned(fx->moneyFxPrefab.get(), texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->among->text, "+10");
    (void)gamer;
}

TEST_F(Money, ABillBackFromItsPoolIsFreeAgain) {
    GameStateManager::Play(false);
    GameObject* bill = FxManager::SpawnMoney({0, 0.3f, 0});
    auto* money = bill->GetComponent<MoneyInteractive>();
    Seconds(1);
    GameObject* gamer = Gamer("Player", {3, 0, 3});
    gamer->GetComponent<Rigidbody>()->SetPosition(Flat(bill->transform->position()) + Vector3(0.6f, 0, 0));
    Frames(2);
    ASSERT_NE(money->Target(), nullptr);
    // Set by hand to leave a trace of the earlier use; the last check expects the full scale back.
    bill->transform->SetLocalScale({0.4f, 0.4f, 0.4f});
    // Moved away before the bill returns, or the reused bill could be picked up again and the
    // check for no target would fail.
    gamer->GetComponent<Rigidbody>()->SetPosition({10, 0, 0});
    ObjectPool::Recycle(bill);
    GameObject* again = FxManager::SpawnMoney({0, 0.3f, 0});
    while (again != bill && again) again = FxManager::SpawnMoney({0, 0.3f, 0});  // the pool hands out its oldest
    // It has to be the very same object, because `money` still points to its component and the
    // checks below are about what the earlier flight left on it.
    ASSERT_EQ(again, bill);
    EXPECT_EQ(money->Target(), nullptr);
    EXPECT_FALSE(bill->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(bill->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(bill->GetComponentInChildren<SphereCollider>()->enabled());
    EXPECT_EQ(bill->transform->localScale(), Vector3::one());
}

}  // namespace
