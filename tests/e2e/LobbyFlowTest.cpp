// The lobby behind the menu: the user's character walks where the player taps the floor above the menu's sheet,
// a tap on the sheet itself is the menu's, and the lobby's characters wander.
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/actors/AIBase.h"
#include "support/game/CardFlowFixture.h"

using namespace engine;

namespace {

class LobbyFlow : public testing_support::CardFlowTest {
protected:
    static AIBase* Find(AIBase::AgentType type) {
        for (AIBase* w : GameObject::FindObjectsOfType<AIBase>())
            if (w->type == type) return w;
        return nullptr;
    }
    // A tap at a point of the input script's 540 x 960 screen.
    void Tap(float x, float y) {
        std::string error;
        const float t = Time::unscaledTime;
        const std::string xy = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        ASSERT_TRUE(Input::LoadScriptText(
            std::to_string(t + 0.01f) + " down" + xy + std::to_string(t + 0.05f) + " up" + xy, error))
            << error;
        Frames(6);
    }
};

}  // namespace

TEST_F(LobbyFlow, TheUsersCharacterWalksWhereTheFloorIsTappedAndTheMenuKeepsItsTaps) {
    ReachMenu();
    ASSERT_TRUE(RunUntil([] { return Find(AIBase::AgentType::Player) != nullptr; }, 5)) << "the lobby behind it";
    AIBase* user = Find(AIBase::AgentType::Player);
    int bots = 0;
    for (AIBase* w : GameObject::FindObjectsOfType<AIBase>()) bots += w->type == AIBase::AgentType::Bot;
    EXPECT_GE(bots, 3) << "bot walkers beside the user's";
    ASSERT_EQ(user->modelRoot->childCount(), 1);
    EXPECT_EQ(
        user->modelRoot->GetChild(0)->gameObject->name.rfind(DataManager::CurrentCharacter()->modelPrefab->name, 0),
        0u);

    // Above the sheet, in the middle: the floor, once no loading toast holds the screen.
    const Vector2 floorPoint{270.0f * Screen::width() / 540, 700.0f * Screen::height() / 960};
    ASSERT_TRUE(RunUntil([&] { return !EventSystem::IsPointerOverGameObject(floorPoint); }, 5));
    Tap(270, 700);
    ASSERT_GT(user->idleTimeToMoveRamdomRemaining, 9.5f) << "the tap landed on the floor";
    const Vector3 target = user->agent->destination();
    EXPECT_LE(Vector2::Distance({target.x, target.z}, {1, 1}), 5.5f) << "on the rug around the wander disc";
    ASSERT_TRUE(RunUntil([&] { return Vector3::Distance(user->transform->position(), target) < 0.4f; }, 8));

    // On the sheet, by its title: the menu's, not the floor's.
    const float before = user->idleTimeToMoveRamdomRemaining;
    Tap(270, 535);
    EXPECT_LT(user->idleTimeToMoveRamdomRemaining, before) << "no walk for a tap on the menu";

    // Every walker sets off on its own within a few seconds.
    std::vector<std::pair<Ref<AIBase>, Vector3>> starts;
    for (AIBase* w : GameObject::FindObjectsOfType<AIBase>())
        if (w->type == AIBase::AgentType::Bot) starts.push_back({Ref<AIBase>(w), w->transform->position()});
    Seconds(6);
    for (auto& [w, at] : starts) {
        ASSERT_TRUE(w) << "the lobby is still there";
        EXPECT_GT(Vector3::Distance(w->transform->position(), at), 0.3f) << w->gameObject->name;
    }
}
