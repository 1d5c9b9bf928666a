// Level modules: a chain of pieces from small templates (a start pad, two rooms, one of which turns right, a
// stair that rises, an end pad), each with its entry at its origin and an exit point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ModuleManager.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Builds one template object. Enter keeps its parent's position and rotation, while Exit gets the
// given offset and a yaw in degrees. ModuleObj has to be given both transforms, because the chain
// tests compare the next piece with its exitPosition and exitRotate.
GameObject* Piece(const std::string& name, Vector3 exit, float exitYaw) {
    GameObject* go = GameObject::Create(name);
    GameObject* enter = GameObject::Create("Enter", go->transform);
    GameObject* out = GameObject::Create("Exit", go->transform);
    out->transform->SetLocalPosition(exit);
    out->transform->SetLocalEulerAngles({0, exitYaw, 0});
    auto* m = go->AddComponent<ModuleObj>();
    m->enterTransform = enter->transform;
    m->exitTransform = out->transform;
    return go;
}

Prefab gStart{"ModStart", [] { return Piece("ModStart", {0, 0, 4}, 0); }};
Prefab gRoom{"ModRoom", [] { return Piece("ModRoom", {0, 0, 6}, 0); }};
// The only exit that also changes heading: 3 m to the right, 3 m ahead, facing 90 degrees right.
Prefab gTurn{"ModTurn", [] { return Piece("ModTurn", {3, 0, 3}, 90); }};
Prefab gStair{"ModStair", [] { return Piece("ModStair", {0, 2, 4}, 0); }};
Prefab gEnd{"ModEnd", [] { return Piece("ModEnd", {0, 0, 2}, 0); }};
// Carries no ModuleObj, so a build that draws it has no exit to go on from.
Prefab gNoMarker{"ModBare", [] { return GameObject::Create("ModBare"); }};

class Modules : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The room list is static and AddModul never empties it, so rooms from an earlier test
        // would spoil the size checks.
        ModuleManager::roomsModul.clear();
        GameObject* go = GameObject::Create("Level");
        // Away from the origin, so a chain that ignored the builder's position would fail the
        // position checks.
        go->transform->SetPosition({10, 0, -5});
        builder = go->AddComponent<ModuleManager>();
        builder->startList = {&gStart};
        builder->roomList = {&gRoom, &gTurn};
        builder->stairList = {&gStair};
        builder->endList = {&gEnd};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Ref<GameObject>& g : builder->allModul) {
            // A destroyed piece leaves an empty Ref in the list. Without "(Clone)" in the name,
            // find gives npos and substr keeps the whole name.
            std::string n = g ? g->name : "(gone)";
            out.push_back(n.substr(0, n.find("(Clone)")));  // the template's name
        }
        return out;
    }
    static bool Near(Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-3f; }
    ModuleManager* builder = nullptr;
};

}  // namespace

// A build of n steps, for n of 2 or more, is a start, n - 2 rooms each followed by a stair, and an
// end, so 3 steps give 4 pieces and 6 give 10.
TEST_F(Modules, ThreeStepsAreStartRoomStairEndEachAtTheExitBefore) {
    builder->AddModul(3);
    ASSERT_EQ(builder->allModul.size(), 4u);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(names[0], "ModStart");
    // No seed is set here, so either room template may be drawn.
    EXPECT_TRUE(names[1] == "ModRoom" || names[1] == "ModTurn") << names[1];
    EXPECT_EQ(names[2], "ModStair");
    EXPECT_EQ(names[3], "ModEnd");
    EXPECT_TRUE(Near(builder->allModul[0]->transform->position(), {10, 0, -5})) << "the start at the builder";
    for (size_t i = 1; i < 4; ++i) {
        const ModuleObj* before = builder->allModul[i - 1]->GetComponent<ModuleObj>();
        Transform* t = builder->allModul[i]->transform;
        EXPECT_TRUE(Near(t->position(), before->exitPosition)) << names[i] << " at " << names[i - 1] << "'s exit";
        EXPECT_LT(Quaternion::Angle(t->rotation(), before->exitRotate), 0.01f);
        EXPECT_EQ(t->parent(), builder->transform);
    }
    // Two entries for four pieces: the stair is listed with the rooms, while the start and the end
    // have their own pointers.
    ASSERT_EQ(ModuleManager::roomsModul.size(), 2u);
    EXPECT_EQ(ModuleManager::roomsModul[0]->gameObject, builder->allModul[1].get());
    EXPECT_EQ(ModuleManager::startModul->gameObject, builder->allModul[0].get());
    EXPECT_EQ(ModuleManager::endModul->gameObject, builder->allModul[3].get());
    EXPECT_EQ(ModuleManager::lastModul->gameObject, builder->allModul[3].get());
}

TEST_F(Modules, TheChainForASeedTurnsWhereItsRoomsTurnAndIsTheSameAgain) {
    Random::InitState(2024);
    builder->AddModul(6);
    const std::vector<std::string> first = Names();
    ASSERT_EQ(first.size(), 10u);  // start, four rooms each with its stair, end
    // Walking the exits by hand: every stair climbs 2 m, each turning room turns the rest of the chain right.
    Vector3 at{10, 0, -5};
    float yaw = 0;
    int turns = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(Near(builder->allModul[i]->transform->position(), at)) << i << " " << first[i];
        // Taken before this piece's own turn is added, since a piece's exit offset is turned by
        // its entry heading; only the pieces after it feel the turn. A ModTurn right after the
        // start stands at (10, 0, -1) and exits at (13, 0, 2). The stair behind it then faces +x
        // and exits at (17, 2, 2).
        const Quaternion facing = Quaternion::Euler(0, yaw, 0);
        const std::string& n = first[i];
        // The two ends are left out because index 0 is even but holds the start. Between them
        // rooms fall on odd indexes and stairs on even ones, 2 to 8.
        if (i > 0 && i + 1 < first.size()) {
            EXPECT_EQ(n == "ModStair", i % 2 == 0) << i << " " << n;
        }
        Vector3 exit = n == "ModStart"   ? Vector3{0, 0, 4}
                       : n == "ModRoom"  ? Vector3{0, 0, 6}
                       : n == "ModTurn"  ? Vector3{3, 0, 3}
                       : n == "ModStair" ? Vector3{0, 2, 4}
                                         : Vector3{0, 0, 2};
        at = at + facing * exit;
        if (n == "ModTurn") {
            yaw += 90;
            ++turns;
        }
    }
    // Only stairs change the height, and the builder stands at 0, so 4 stairs of 2 m end at 8.
    EXPECT_NEAR(ModuleManager::endModul->exitPosition.y, 8.0f, 1e-3f) << "four stairs up";
    EXPECT_TRUE(Near(ModuleManager::endModul->exitPosition, at));
    EXPECT_GT(turns, 0) << "this seed picks a turning room at least once";
    EXPECT_LT(turns, 4) << "and a straight one at least once";

    builder->Clean();
    // The first build has moved the generator on, so it must be seeded again to draw the same
    // rooms.
    Random::InitState(2024);
    builder->AddModul(6);
    EXPECT_EQ(Names(), first) << "the same seed, the same chain";
}

TEST_F(Modules, OneStepIsTheStartAloneTwoAreStartAndEndNoneOnlyForgets) {
    builder->AddModul(1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ModStart"}));
    builder->AddModul(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ModStart", "ModEnd"}));
    EXPECT_TRUE(ModuleManager::roomsModul.empty());
    builder->AddModul(0);
    EXPECT_TRUE(builder->allModul.empty());
    // One piece from the first build and two from the second; the build of 0 steps adds none and
    // only empties allModul.
    EXPECT_EQ(builder->transform->childCount(), 3) << "earlier pieces are forgotten, not destroyed";
}

TEST_F(Modules, CleanDestroysOnlyTheLastBuildAndRoomsAreKeptAcrossBuilds) {
    builder->AddModul(3);
    builder->AddModul(3);  // the first build's four pieces stay, untracked
    EXPECT_EQ(builder->transform->childCount(), 8);
    // Each build of 3 adds its room and its stair, so two builds leave 4.
    EXPECT_EQ(ModuleManager::roomsModul.size(), 4u) << "never emptied";
    builder->Clean();
    EXPECT_TRUE(builder->allModul.empty());
    // allModul holds only the second build, so Clean takes 4 of the 8 children.
    EXPECT_EQ(builder->transform->childCount(), 4);
}

TEST_F(Modules, AnEmptyNeededListStopsTheBuildWherePiecesPlacedSoFarStay) {
    builder->stairList.clear();
    EXPECT_THROW(builder->AddModul(3), std::out_of_range);
    // Pieces are placed one by one, and the stair list is first needed after the start and the
    // room, so the exception leaves those two behind.
    EXPECT_EQ(builder->transform->childCount(), 2) << "the start and the room stay";
    builder->stairList = {&gNoMarker};
    // The list now has an entry, but its template lacks a ModuleObj, which is reported with a
    // different exception from the empty list.
    EXPECT_THROW(builder->AddModul(3), std::invalid_argument);
}
