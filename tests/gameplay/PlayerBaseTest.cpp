#include <gtest/gtest.h>

#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "gameplay/actors/PlayerBase.h"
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

    seat->transform->SetEulerAngles(Vector3(0, 40, 0));
    seat->Victory();
    Seconds(1.1f);
    EXPECT_NEAR(Vector3::Dot(seat->transform->forward(), Vector3::back()), 1.0f, 1e-3f);
    seat->Death(nullptr);  // no ragdoll controller on the model: nothing happens
    EXPECT_FALSE(seat->isDeath);
}

}  // namespace
