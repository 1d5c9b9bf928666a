// The lobby walker: the user's walks where a tap lands on the floor, bots only wander.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CharactersAsset.h"
#include "core/DataManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterModels.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "gameplay/actors/AIBase.h"
#include "scenes/content/Content.h"
#include "scenes/kit/Shapes.h"
#include "tests/gameplay/GameplayFixture.h"
#include "tests/ui/MenuData.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Every test gets a baked floor, a camera over it and a temporary data folder. The floor's top
// lies at y = 0, since a cube 1 high is centred at -0.5, and it runs from -6 to 8 in x and z
// (centre 1, half of 14 to each side). Points named in the tests are on that square unless they
// are meant to miss it.
class Walkers : public gameplay_test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        dataDir = testing_support::MakeTempDir("walker");
        Platform::Init(dataDir);
        RegisterModelPrefabs();
        testing_support::LoadShippedData();
        GameObject* floor = shapes::Shape(PrimitiveType::Cube, "Floor", nullptr, {1, -0.5f, 1}, {14, 1, 14},
                                          Color::white(), shapes::Ground);
        NavMeshSurface* surface = floor->AddComponent<NavMeshSurface>();
        surface->agentRadius = 0.3f;
        // The same one-layer mask goes into each walker's groundLayer, so the ground a tap can hit
        // is the ground the mesh is baked from. Change one and the other has to follow.
        surface->layerMask = 1 << GameLayers::Envi;
        surface->collectObjects = CollectObjects::All;
        Frames(1);
        ASSERT_TRUE(surface->BuildNavMesh());
        // TapAt projects world points through this camera and Walker hands the same one over as
        // cameraTouch, so a tap's ray leads back to the point it was made from.
        GameObject* camGo = GameObject::Create("Main Camera");
        cam = camGo->AddComponent<Camera>();
        camGo->transform->SetPosition({1, 12, -8});
        camGo->transform->LookAt({1, 0, 1});
    }
    // The data folder is removed last, after the platform that was started on it has shut down.
    // The error_code overload reports a failed removal through ec, so it can't throw out of the
    // teardown.
    void TearDown() override {
        GameplayTest::TearDown();
        DataManager::ResetStaticsForTests();
        Content::Reset();
        Platform::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    // Fields are set inside a ConstructionScope that closes on return, so the component finds its
    // agent, model root, camera and ground mask in place when it wakes. The marker has its own
    // inner scope, closed before the walker's opens.
    AIBase* Walker(AIBase::AgentType type, Vector3 at) {
        GameObject* go = GameObject::Create(type == AIBase::AgentType::Player ? "PlayerWalker" : "BotWalker");
        go->transform->SetPosition(at);
        GameObject* model = GameObject::Create("Model", go->transform);
        NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = 3;
        agent->radius = 0.3f;
        agent->acceleration = 20;
        GameObject* fx = GameObject::Create("ClickFx");
        ParticleSystem* click = nullptr;
        {
            ConstructionScope quiet(fx);  // set up before it wakes, so it waits for a tap
            click = fx->AddComponent<ParticleSystem>();
            click->main.playOnAwake = false;
            click->main.loop = false;
        }
        ConstructionScope scope(go);
        AIBase* w = go->AddComponent<AIBase>();
        w->type = type;
        w->agent = agent;
        w->modelRoot = model->transform;
        w->cameraTouch = cam;
        w->particleOnClick = click;
        w->groundLayer = 1 << GameLayers::Envi;
        w->idleTimeToMoveRamdomRemaining = 100;  // no wander unless a test wants one
        return w;
    }
    // A tap at the screen point of a world point (or any screen point), in the input script's 540 x 960 space.
    void TapAt(Vector3 world) { TapScreen(cam->WorldToScreenPoint(world)); }
    // Scales x and y separately from the real screen into script space: on a screen 1080 wide, x =
    // 270 becomes 135. Press and release are stamped 0.01 s and 0.06 s ahead of the unscaled
    // clock, so at 1/60 s a frame they fall in the first and fourth frames, and the six frames run
    // here cover both.
    void TapScreen(Vector3 screen) {
        const float x = screen.x * 540.0f / Screen::width(), y = screen.y * 960.0f / Screen::height();
        std::string error;
        const std::string t = std::to_string(Time::unscaledTime + 0.01f);
        const std::string script = t + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                                   std::to_string(Time::unscaledTime + 0.06f) + " up " + std::to_string(x) + " " +
                                   std::to_string(y) + "\n";
        ASSERT_TRUE(Input::LoadScriptText(script, error)) << error;
        Frames(6);
    }
    // Answers -1 while the walker has no animator, so a reading of 0 means a real idle.
    static float Speed(AIBase* w) { return w->animator ? w->animator->GetFloat(Animator::StringToHash("Speed")) : -1; }
    std::string dataDir;
    Camera* cam = nullptr;
};

}  // namespace

TEST_F(Walkers, TheUsersWalkerWearsTheSelectedCharacterAndWalksToATap) {
    AIBase* user = Walker(AIBase::AgentType::Player, {1, 0, -1});
    Frames(2);
    ASSERT_EQ(user->modelRoot->childCount(), 1);
    // With a start position of 0, rfind can only match at the very beginning, so a result of 0
    // means the model's name starts with the prefab's name, and a suffix on the instance is
    // allowed.
    EXPECT_EQ(
        user->modelRoot->GetChild(0)->gameObject->name.rfind(DataManager::CurrentCharacter()->modelPrefab->name, 0),
        0u);
    ASSERT_NE(user->animator, nullptr);

    const Vector3 target{3, 0, 3};
    TapAt(target);
    EXPECT_LT(Vector3::Distance(user->particleOnClick->transform->position(), target), 0.2f) << "the marker";
    EXPECT_TRUE(user->particleOnClick->isPlaying());
    // TapAt runs six frames, so up to 0.1 s of the 10 has already been counted off: about 9.9 is
    // left, and 9.8 leaves room for that.
    EXPECT_GT(user->idleTimeToMoveRamdomRemaining, 9.8f) << "no wander for 10 s";
    // The target is about 4.47 units off. At speed 3 the 0.6 s since the tap was queued cover at
    // most 1.8, so over 2.6 units remain and the walk has no reason to slow yet.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(Speed(user), 1.0f) << "a full walk while more than a unit away";
    ASSERT_TRUE(RunUntil([&] { return Vector3::Distance(user->transform->position(), target) < 0.3f; }, 5));
    Seconds(0.6f);  // about twenty frames: the walk fades out to the idle end of the blend
    EXPECT_LT(Speed(user), 0.1f);
    // At most about 6.2 s have gone by since the tap (0.1, 0.5, up to 5, then 0.6), so a hold-off
    // of 10 s can't have run out.
    EXPECT_GT(user->idleTimeToMoveRamdomRemaining, 0.0f) << "still holding off its wander";
}

TEST_F(Walkers, TapsOffTheFloorChangeNothingAndASecondTapRestartsTheHoldOff) {
    AIBase* user = Walker(AIBase::AgentType::Player, {1, 0, -1});
    // A short timer makes a wrongly accepted tap visible: it would lift the value to nearly 10,
    // while a tap that misses lets it go on falling below 3.
    user->idleTimeToMoveRamdomRemaining = 3;
    Frames(2);
    TapAt({1, 0, 14});  // beyond the floor's far edge: nothing of the ground layer there
    EXPECT_LT(user->idleTimeToMoveRamdomRemaining, 3.0f);
    EXPECT_FALSE(user->particleOnClick->isPlaying());
    EXPECT_FALSE(user->agent->hasPath());

    TapAt({-1, 0, 2});
    Seconds(4);
    TapAt({3, 0, 0});
    // Had the second tap not restarted the timer, the four seconds since the first would have left
    // less than 6.
    EXPECT_GT(user->idleTimeToMoveRamdomRemaining, 9.8f);
    EXPECT_LT(Vector3::Distance(user->agent->destination(), {3, 0, 0}), 0.3f);
}

TEST_F(Walkers, BotsIgnoreTapsAndEveryWalkerWandersTheDiscEveryFiveSeconds) {
    AIBase* bot = Walker(AIBase::AgentType::Bot, {1, 0, 1});
    AIBase* user = Walker(AIBase::AgentType::Player, {2, 0, 0});
    bot->idleTimeToMoveRamdomRemaining = 0;
    user->idleTimeToMoveRamdomRemaining = 0;
    Frames(1);  // both set off at once
    EXPECT_EQ(bot->modelRoot->childCount(), 0) << "a bot never puts on the user's character";
    Vector3 last = bot->agent->destination();
    float since = Time::time;
    // This point is 4.24 from (1, 1), just outside the wander disc of radius 4, so the bot can't
    // have picked it by chance and a destination there could only come from the tap.
    TapAt({4, 0, 4});
    EXPECT_GT(Vector3::Distance(bot->agent->destination(), {4, 0, 4}), 0.01f) << "the bot ignores the tap";
    EXPECT_LT(Vector3::Distance(user->agent->destination(), {4, 0, 4}), 0.3f) << "the user's walker takes it";
    for (int wander = 0; wander < 3; ++wander) {
        // The wait ends as soon as the destination changes. The limit of 5.5 s lets a wander due
        // at 5 s arrive and still fails one that doesn't come.
        ASSERT_TRUE(RunUntil([&] { return !(bot->agent->destination() == last); }, 5.5f)) << "wander " << wander;
        EXPECT_NEAR(Time::time - since, 5.0f, 0.05f) << "every five seconds";
        const Vector3 spot = bot->agent->destination();
        // randomPos itself is held to radius 4 in the next test. What is read here is the agent's
        // destination, which gets 0.3 of slack.
        EXPECT_LE(Vector2::Distance({spot.x, spot.z}, {1, 1}), 4.0f + 0.3f) << "inside the disc";
        last = spot;
        since = Time::time;
    }
}

TEST_F(Walkers, RandomSpotsFillTheDiscAroundOneZeroOne) {
    AIBase* bot = Walker(AIBase::AgentType::Bot, {1, 0, 1});
    float far = 0;
    for (int i = 0; i < 400; ++i) {
        Vector3 p = bot->randomPos();
        const float d = Vector2::Distance({p.x, p.z}, {1, 1});
        EXPECT_LE(d, 4.0f + 1e-4f);
        EXPECT_EQ(p.y, 0.0f);
        far = std::max(far, d);
    }
    // With spots spread evenly over the area, one stays within 3.5 with a chance of (3.5 / 4)
    // squared, about 0.77, so 400 in a row would practically never do so. A failure means the disc
    // is too small, not bad luck.
    EXPECT_GT(far, 3.5f) << "the whole disc, not a smaller one";
}

TEST_F(Walkers, ChoosingAnotherCharacterSwapsTheModelAtOnceAndKeepsWalking) {
    AIBase* user = Walker(AIBase::AgentType::Player, {1, 0, -1});
    Frames(2);
    TapAt({3, 0, 4});
    // The target is about 5.4 units away and needs at least 1.8 s at speed 3, so the swap below
    // happens in the middle of the walk.
    Seconds(0.3f);
    auto& list = DataManager::CharactersAsset()->list;
    // Ends up as the last character in the list that has a model and isn't the current one, so the
    // shipped data must hold at least two with models.
    std::shared_ptr<CharacterData> other;
    for (const auto& c : list)
        if (c != DataManager::CurrentCharacter() && c->modelPrefab) other = c;
    ASSERT_NE(other, nullptr);
    DataManager::CharactersAsset()->SetCurrent(other);
    Frames(1);
    ASSERT_EQ(user->modelRoot->childCount(), 1);
    EXPECT_EQ(user->modelRoot->GetChild(0)->gameObject->name.rfind(other->modelPrefab->name, 0), 0u);
    // The animator pointer has to move to the new model along with the swap, or the walker would
    // go on driving the one it took off.
    EXPECT_EQ(user->animator, user->modelRoot->GetChild(0)->GetComponent<Animator>());
    EXPECT_TRUE(RunUntil([&] { return Vector3::Distance(user->transform->position(), {3, 0, 4}) < 0.3f; }, 5));
}
