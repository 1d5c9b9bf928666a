/*
 * Drives a seated player figure through model swaps, victory, death and revival. The model prefabs
 * are registered first, since the looks are fetched by prefab name. The tests then call the
 * figure's own methods directly and let simulated time pass before they measure bone positions and
 * facing.
 */
#include <gtest/gtest.h>

#include "engine/anim/CharacterModels.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/actors/RagdollController.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

class Seated : public gameplay_test::GameplayTest {};

TEST_F(Seated, TheSameCharacterKeepsItsModelAnotherReplacesItAndVictoryFacesBack) {
    RegisterModelPrefabs();
    PlayerBase* seat = GameObject::Create("Seat")->AddComponent<PlayerBase>();
    auto a = std::make_shared<CharacterData>();
    a->id = "a";
    a->modelPrefab = Prefab::Find(CharacterLooks()[0].prefab);
    auto b = std::make_shared<CharacterData>();
    b->id = "b";
    b->modelPrefab = Prefab::Find(CharacterLooks()[1].prefab);
    ASSERT_NE(a->modelPrefab, nullptr);
    seat->CharactersAsset_OnChanged(a, {});
    // Held as a Ref so that it can turn false once the object is destroyed; the check after the
    // swap to b depends on that.
    Ref<GameObject> first = seat->characterGo;
    ASSERT_TRUE(first);
    EXPECT_TRUE(seat->anim) << "the model's animator";
    seat->CharactersAsset_OnChanged(a, {});
    EXPECT_EQ(seat->characterGo.get(), first.get()) << "same id: kept";
    seat->CharactersAsset_OnChanged(b, {});
    EXPECT_NE(seat->characterGo.get(), first.get());
    EXPECT_EQ(seat->anim->gameObject, seat->characterGo.get()) << "the new model's animator";
    Frames(1);
    EXPECT_FALSE(first) << "the old model is gone";

    // Starting at 40 degrees means only Victory can bring the figure round. A dot product within
    // 0.001 of 1 allows about 2.6 degrees of error.
    seat->transform->SetEulerAngles(Vector3(0, 40, 0));
    seat->Victory();
    Seconds(1.1f);
    EXPECT_NEAR(Vector3::Dot(seat->transform->forward(), Vector3::back()), 1.0f, 1e-3f);
}

TEST_F(Seated, ASeatedFigureDiesIntoItsRagdollAndARebornSitsItBackDown) {
    RegisterModelPrefabs();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform->SetPosition(Vector3(0, -0.5f, 0));
    floor->transform->SetLocalScale(Vector3(20, 1, 20));
    floor->AddComponent<BoxCollider>();
    PlayerBase* standing = GameObject::Create("Standing")->AddComponent<PlayerBase>();
    PlayerBase* seat = GameObject::Create("Seat")->AddComponent<PlayerBase>();
    seat->transform->SetPosition(Vector3(3, 0, 0));
    // The standing figure keeps the default idle and wears the same look, so its hips give the
    // height to compare with.
    seat->idleType = HumanoidClipTimes::SitPose;
    const Prefab* look = Prefab::Find(CharacterLooks()[0].prefab);
    standing->Wear(look);
    seat->Wear(look);
    ASSERT_TRUE(seat->ragdoll) << "the worn model's ragdoll, bound to the figure";
    EXPECT_EQ(seat->ragdoll->chaGo.get(), seat->gameObject);
    Seconds(0.5f);
    auto hips = [](PlayerBase* p) { return p->characterGo->transform->Find("Hips"); };
    ASSERT_TRUE(hips(seat) && hips(standing));
    // Measured after half a second in the pose, and used again as the height the hips must return
    // to after the revive.
    const float seatedY = hips(seat)->position().y;
    EXPECT_LT(seatedY, hips(standing)->position().y - 0.3f) << "held in the seated pose";

    GameObject* guard = GameObject::Create("Guard");
    guard->transform->SetPosition(Vector3(3, 1, -4));
    seat->Death(guard->transform);
    EXPECT_TRUE(seat->isDeath);
    EXPECT_TRUE(seat->ragdoll->IsRagdoll());
    Seconds(1.5f);
    EXPECT_GT(Vector3::Distance(hips(seat)->position(), Vector3(3, seatedY, 0)), 0.2f) << "thrown off the seat";

    seat->Reborn();
    EXPECT_FALSE(seat->isDeath);
    EXPECT_FALSE(seat->ragdoll->IsRagdoll());
    Seconds(0.2f);
    // The thrown body came to rest elsewhere, so matching both height and x shows that the seat's
    // pose moves the bones again.
    EXPECT_NEAR(hips(seat)->position().y, seatedY, 0.02f) << "back in its seat";
    EXPECT_NEAR(hips(seat)->position().x, 3.0f, 0.1f);
}

}  // namespace
