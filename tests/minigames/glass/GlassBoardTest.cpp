// The glass bridge's board on a small bridge made by hand: the rows' sides, the pads each choice leads to (the bots'
// knowledge rule and the user's direction), the help buff, the path flash and the falling tile.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/EventDispatcher.h"
#include "minigames/glass/GlassManager.h"
#include "minigames/glass/HexaControler.h"
#include "support/CaseName.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// The end spot at z = 20 lies beyond the last row, which is at 1 + 2 * 7 = 15.
constexpr int kRows = 8;

class GlassBoardTest : public gameplay_test::GameplayTest {
protected:
    GlassManager* board = nullptr;

    // Adds the pads in the order given, and that order becomes the pad number the tests compare:
    // on a pane 0 is the left diagonal, 1 straight on and 2 the right diagonal.
    static void Pads(Transform* pane, const std::vector<std::pair<Vector3, JumpDirector>>& pads) {
        for (const auto& [at, dir] : pads) {
            GameObject* go = GameObject::Create("Pad", pane);
            go->transform->SetLocalPosition(at);
            ConstructionScope scope(go);
            BoxCollider* box = go->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = Vector3(0.2f, 0.06f, 0.2f);
            go->AddComponent<JumpPoint>()->jumpDirector = dir;
        }
    }

    // A start platform, kRows rows 2 m apart from z = 1 (real panes with a glow and three pads, fake panes without
    // shards) and an end spot; one frame so that the board has drawn its sides.
    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("Bridge");
        {
            ConstructionScope scope(go);
            GameObject* start = GameObject::Create("StartPoint", go->transform);
            // The start platform has only two pads, and its right one comes first: pad 0 leads to
            // the right side and pad 1 to the left.
            Pads(start->transform, {{{1.5f, 0, -0.1f}, JumpDirector::Top}, {{-1.5f, 0, -0.1f}, JumpDirector::Top}});
            GrassController* startPoint = start->AddComponent<GrassController>();
            startPoint->Config();
            for (int i = 0; i < kRows; ++i) {
                GameObject* row = GameObject::Create("Row", go->transform);
                row->transform->SetLocalPosition(Vector3(0, 0, 1.0f + 2.0f * i));
                GameObject* real = GameObject::Create("Real", row->transform);
                // All real panes are built on the right. The board then draws a side for each row,
                // which is why the tests read or set the sides instead of relying on these places.
                real->transform->SetLocalPosition(Vector3(1.5f, 0, 0));
                Pads(real->transform, {{{-1.2f, 0, 0.6f}, JumpDirector::TopLeft},
                                       {{0, 0, 0.6f}, JumpDirector::Top},
                                       {{1.2f, 0, 0.6f}, JumpDirector::TopRight}});
                GameObject* glow = GameObject::Create("Highlight", real->transform);
                auto* pane = real->AddComponent<GrassController>();
                pane->highlight = glow->AddComponent<SpriteRenderer>();
                pane->Config();
                GameObject* fake = GameObject::Create("Fake", row->transform);
                fake->transform->SetLocalPosition(Vector3(-1.5f, 0, 0));
                fake->AddComponent<GrassFakeController>();
            }
            GameObject* end = GameObject::Create("EndPoint", go->transform);
            end->transform->SetLocalPosition(Vector3(0, 0, 20));
            board = go->AddComponent<GlassManager>();
            // The start and end are handed over before Config, and the frame at the end of SetUp
            // runs after it, so the sides are drawn by the time a test begins.
            board->startPoint = startPoint;
            board->endPoint = end->transform;
            board->Config();
        }
        Frames(1);
    }

    // Puts row `row`'s real pane on one side (the fake on the other) and reads its pads again.
    void Place(int row, bool realOnLeft) {
        const float s = realOnLeft ? -1.0f : 1.0f;
        Transform* real = board->realGrasses[row]->transform;
        real->SetLocalPosition(Vector3(1.5f * s, 0, 0));
        board->fakeGrasses[row]->transform->SetLocalPosition(Vector3(-1.5f * s, 0, 0));
        // The pads are children and move with the pane, but `jumps` holds places read earlier.
        // Without this call PadOf would compare against the spot the pane has left.
        board->realGrasses[row]->UpdateJump();
    }
    // Which pad of `pane` a place is (-1: none).
    static int PadOf(const GrassController* pane, Vector3 at) {
        for (size_t i = 0; i < pane->jumps.size(); ++i)
            if (Vector3::Distance(pane->jumps[i], at) < 1e-3f) return (int)i;
        return -1;
    }
    static float Alpha(int row) { return GlassManager::instance->realGrasses[row]->highlight->color.a; }
};

TEST_F(GlassBoardTest, EachRowHasOneRealAndOneFakeSideAndTheOuterDiagonalIsOff) {
    ASSERT_EQ(GlassManager::JumpCount(), kRows);
    std::set<float> sides;
    for (int i = 0; i < kRows; ++i) {
        const GrassController* real = board->realGrasses[i].get();
        const float x = real->transform->position().x;
        EXPECT_FLOAT_EQ(std::abs(x), 1.5f);
        EXPECT_FLOAT_EQ(board->fakeGrasses[i]->transform->position().x, -x) << "the fake on the other side";
        sides.insert(x);
        ASSERT_EQ(real->Jumps().size(), 3u);
        for (int p = 0; p < 3; ++p)
            EXPECT_LT(Vector3::Distance(real->Jumps()[p], real->jumpPoints[p]->transform->position()), 1e-4f);
        // A pane on the right keeps its left diagonal and loses the right one, which would lead
        // off the bridge. A pane on the left is the mirror case.
        EXPECT_EQ(real->jumpPoints[0]->gameObject->activeSelf(), x > 0) << "left diagonal, row " << i;
        EXPECT_TRUE(real->jumpPoints[1]->gameObject->activeSelf());
        EXPECT_EQ(real->jumpPoints[2]->gameObject->activeSelf(), x < 0) << "right diagonal, row " << i;
        EXPECT_EQ(GlassManager::GetPoint(i), real->transform->position());
    }
    // One side alone would mean that the draw never changed a row. Whether both come up depends on
    // the seed.
    EXPECT_EQ(sides.size(), 2u) << "both sides come up over 8 rows of this seed";
    EXPECT_EQ(GlassManager::EndPosition, Vector3(0, 0, 20));

    // Drawn once per scene: the round's Ready and a revive's keep it.
    std::vector<float> before;
    for (auto& r : board->realGrasses) before.push_back(r->transform->position().x);
    GameStateManager::Ready(false);
    GameStateManager::RebornContinue();
    GameStateManager::Ready(true);
    Frames(2);
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(board->realGrasses[i]->transform->position().x, before[i]);
}

// One case of the bots' pad choice: standing after `index` landings, the rows' real sides as given.
struct ChoiceCase {
    const char* name;
    // After `index` landings a gamer stands on row index - 1 and is about to choose for row index.
    // Zero is the start platform, and kRows means no row is left.
    int index;
    bool currentLeft;  // the real pane of row index - 1 (index > 0)
    bool nextLeft;     // the real pane of row index
    // Rows below this number are known to the bots: with 4, rows 0 to 3 are known and row 4 isn't.
    int maxJump;
    bool nextFakeBroken;
    std::set<int> pads;  // every pad that may come up
};

class BotChoice : public GlassBoardTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Where the next row is unknown, both pads that lead to its two sides may come up. Once a landing
// or a broken fake has shown it, only the pad to the real pane may. From a right pane at index 2
// with the next real pane on the left, that is {0, 1} unknown and {0} known.
TEST_P(BotChoice, PicksByWhatTheBotsKnow) {
    const ChoiceCase& c = GetParam();
    if (c.index > 0) Place(c.index - 1, c.currentLeft);
    // At index kRows there is no next row to place.
    if (c.index < kRows) Place(c.index, c.nextLeft);
    board->maxJump = c.maxJump;
    if (c.nextFakeBroken) board->fakeGrasses[c.index]->isBreaked = true;
    const GrassController* on = c.index == 0 ? board->startPoint.get()
                                             : board->realGrasses[std::min(c.index, kRows) - 1].get();
    std::set<int> seen;
    // The choice is random, so it is repeated until each pad that can come up has practically
    // certainly been seen. A single wrong pad among the 60 makes the sets differ.
    for (int i = 0; i < 60; ++i) seen.insert(PadOf(on, GlassManager::GetJumpPoint(c.index)));
    EXPECT_EQ(seen, c.pads);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BotChoice,
    ::testing::Values(
        ChoiceCase{"start row 0 unknown", 0, false, false, 0, false, {0, 1}},
        ChoiceCase{"start row 0 shown right by a landing", 0, false, false, 1, false, {0}},
        ChoiceCase{"start row 0 shown left by a landing further on", 0, false, true, 3, false, {1}},
        ChoiceCase{"start row 0 shown left by its broken fake", 0, false, true, 0, true, {1}},
        ChoiceCase{"straight on from the left unknown", 3, true, true, 2, false, {1, 2}},
        ChoiceCase{"straight on from the left known", 3, true, true, 4, false, {1}},
        ChoiceCase{"straight on from the right unknown", 3, false, false, 3, false, {0, 1}},
        ChoiceCase{"diagonal left unknown", 2, false, true, 1, false, {0, 1}},
        ChoiceCase{"diagonal left known by the broken fake", 2, false, true, 1, true, {0}},
        ChoiceCase{"diagonal right unknown", 2, true, false, 0, false, {1, 2}},
        ChoiceCase{"diagonal right known", 2, true, false, 5, false, {2}},
        ChoiceCase{"last row either of the first two pads", kRows, true, true, 8, false, {0, 1}}),
    testing_support::NameBy(&ChoiceCase::name));

TEST_F(GlassBoardTest, TheBotsKnowTheFurthestLandingEvenAfterAShorterOne) {
    Place(2, true);
    Place(3, true);
    EventDispatcherExtension::PostEvent(EventID::OnJumpDone, 4);
    // maxJump has to keep the larger value. If the later landing overwrote it with 1, rows 1 to 3
    // would become unknown again and the bots would guess where the way had been shown.
    EventDispatcherExtension::PostEvent(EventID::OnJumpDone, 1);  // a slower gamer lands on row 0
    EXPECT_EQ(board->maxJump, 4);
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(board->IsKnown(r)) << "row " << r;
    EXPECT_FALSE(board->IsKnown(4));
    // Both panes are on the left, so straight on is the one right pad. If row 3 were unknown, pad
    // 2 would soon turn up in 30 draws.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(PadOf(board->realGrasses[2].get(), GlassManager::GetJumpPoint(3)), 1) << "row 3 stays shown";
}

struct UserCase {
    const char* name;
    int index;
    bool standingLeft;  // the real pane of row min(index, rows) - 1
    bool left;          // the button
    int pad;
};

class UserChoice : public GlassBoardTest, public ::testing::WithParamInterface<UserCase> {};

// The button picks a side of the next row, and the pad depends on where the user stands: left from
// a right pane is the diagonal, pad 0, while left from a left pane is straight on, pad 1. The next
// row's real side is not set here, as the result must not depend on it.
TEST_P(UserChoice, LeadsToThePadOfThatDirection) {
    const UserCase& c = GetParam();
    // An index past the last row is held to it: 9 landings with 8 rows still mean row 7.
    const int row = std::min(c.index, kRows) - 1;
    if (c.index > 0) Place(row, c.standingLeft);
    const GrassController* on = c.index == 0 ? board->startPoint.get() : board->realGrasses[row].get();
    EXPECT_EQ(PadOf(on, GlassManager::GetJumpPoint(c.index, c.left)), c.pad);
}

INSTANTIATE_TEST_SUITE_P(Directions, UserChoice,
                         ::testing::Values(UserCase{"start left", 0, false, true, 1},
                                           UserCase{"start right", 0, false, false, 0},
                                           UserCase{"right pane left", 3, false, true, 0},
                                           UserCase{"right pane right", 3, false, false, 1},
                                           UserCase{"left pane left", 3, true, true, 1},
                                           UserCase{"left pane right", 3, true, false, 2},
                                           UserCase{"past the last row on its pane", kRows + 1, true, false, 2}),
                         testing_support::NameBy(&UserCase::name));

TEST_F(GlassBoardTest, TheHelpBuffBreaksTheLowestWholeFakePaneEvenBehindEveryone) {
    // Set beyond the last row so that a search starting from the furthest gamer would find
    // nothing. With row 0 already broken the buff has to take row 1.
    board->maxJump = kRows + 1;  // every gamer is already past it
    board->fakeGrasses[0]->isBreaked = true;
    EventDispatcherExtension::PostEvent(EventID::OnUIHelpBuff, EventID::OnUIHelpBuff);
    EXPECT_TRUE(board->fakeGrasses[1]->isBreaked);
    EXPECT_FALSE(board->fakeGrasses[2]->isBreaked) << "one pane per buff";
    for (auto& f : board->fakeGrasses) f->isBreaked = true;
    EventDispatcherExtension::PostEvent(EventID::OnUIHelpBuff, EventID::OnUIHelpBuff);  // nothing left: no error
}

TEST_F(GlassBoardTest, ReadyFlashesThePathRowByRowAndTheHintFlashesItSlower) {
    GameStateManager::Ready(false);
    // Each row has a second of its own. At 0.4 s row 0 is lit and row 1 still dark; at 1.1 s row 0
    // has faded and row 1 is a tenth of a second into its rise.
    Seconds(0.4f);
    EXPECT_GT(Alpha(0), 0.9f) << "row 0 up in a quarter second";
    EXPECT_EQ(Alpha(1), 0.0f);
    Seconds(0.7f);
    EXPECT_LT(Alpha(0), 0.05f) << "and down again within its second";
    EXPECT_GT(Alpha(1), 0.1f) << "then row 1";
    // Brings the total to 9.1 s, past the 8 s that eight rows need, so every glow must be out.
    Seconds(kRows);
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(Alpha(r), 0.0f);

    GameStateManager::Play(false);
    EventDispatcherExtension::PostEvent(EventID::OnUIGuileBuff, EventID::OnUIGuileBuff);
    // The hint gives each row two seconds. At 1.4 s row 0 is still lit, where the Ready flash
    // would have moved on to row 1, and at 2.6 s row 1 has begun.
    Seconds(1.4f);
    EXPECT_GT(Alpha(0), 0.9f) << "held for a second of the two";
    EXPECT_EQ(Alpha(1), 0.0f);
    Seconds(1.2f);
    EXPECT_GT(Alpha(1), 0.1f);
}

TEST_F(GlassBoardTest, AGamerOnAFallingTileTakesItsFailColliderAwayAndLetsItsBodyFall) {
    GameObject* tile = GameObject::Create("Tile");
    GameObject* fail = GameObject::Create("Fail", tile->transform);
    auto* hexa = tile->AddComponent<HexaControler>();
    hexa->failCollider = fail->AddComponent<BoxCollider>();
    hexa->failRigidbody = tile->AddComponent<Rigidbody>();
    // Gravity starts off so that finding it on afterwards can only be the work of OnGamerEnter.
    // The method is called directly, and no physics step runs.
    hexa->failRigidbody->useGravity = false;
    hexa->OnGamerEnter();
    EXPECT_FALSE(fail->activeSelf());
    EXPECT_TRUE(hexa->failRigidbody->useGravity);
}

}  // namespace
