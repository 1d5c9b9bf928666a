// The candy's cut detection on a small hand-built piece: three segment triggers in a row and a needle tip (a
// dynamic body with a trigger tagged "Player") swept over them by its velocity.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/dalgona/CandyPie.h"
#include "minigames/dalgona/CutDetector.h"
#include "minigames/dalgona/OutDetector.h"
#include "scenes/rounds/DalgonaCandy.h"
#include "support/CaseName.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// A needle tip is swept over three cut triggers under one piece, and the count, the arming and the
// release are checked. SetUp places the parts and walks the game state to Play, outside which no
// cut counts. A CutDetector that is touched disarms and hides its hint; the OutDetector above it
// adds up the cuts and, at the third, lets its body fall and raises OnCompleted. ResetDetect leads
// back from there, on one segment or on the whole piece. The second fixture builds whole candies
// instead and checks their outline and wiring.
class CutDetection : public gameplay_test::GameplayTest {
protected:
    OutDetector* piece = nullptr;
    std::vector<CutDetector*> cuts;
    Rigidbody* tip = nullptr;
    int completed = 0;
    // Counting the calls, where a flag would do for one, also shows a completion that is raised
    // twice.
    engine::Event<>::Handler onCompleted = [this] { ++completed; };

    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("Piece");
        go->layer = GameLayers::Candy;
        Rigidbody* body = go->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        body->useGravity = false;
        go->AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.05f, 0.2f);
        {
            ConstructionScope scope(go);
            for (int i = 0; i < 3; ++i) {
                GameObject* seg = GameObject::Create("Cut" + std::to_string(i), go->transform);
                seg->layer = GameLayers::Candy;
                seg->transform->SetPosition(Vector3(0.5f * (float)i, 0, 0));
                BoxCollider* trigger = seg->AddComponent<BoxCollider>();
                trigger->isTrigger = true;
                // The triggers span x = -0.08 to 0.08, 0.42 to 0.58 and 0.92 to 1.08. The tip,
                // 0.05 in radius, starts clear of them at -0.6; stopped near 0.75 it has crossed
                // two and not yet touched the third.
                trigger->size = Vector3(0.16f, 0.3f, 0.16f);
                GameObject* hint = GameObject::Create("Hint", seg->transform);
                CutDetector* cut = seg->AddComponent<CutDetector>();
                cut->detectCollider = trigger;
                cut->hintObject = hint;
                cuts.push_back(cut);
            }
            piece = go->AddComponent<OutDetector>();
            piece->_rigidbody = body;
        }
        piece->OnCompleted += onCompleted;
        GameObject* needle = GameObject::Create("Tip");
        needle->tag = GameTags::Player;
        needle->layer = GameLayers::Candy;
        needle->transform->SetPosition(Vector3(-0.6f, 0, 0));
        tip = needle->AddComponent<Rigidbody>();
        tip->useGravity = false;
        SphereCollider* sphere = needle->AddComponent<SphereCollider>();
        sphere->radius = 0.05f;
        sphere->isTrigger = true;
        GameStateManager::Init();
        GameStateManager::Ready();
        GameStateManager::Play();
        Frames(1);  // the piece collects its segments at its start
    }
    // Sweeps the tip along x at 2 m/s to `x`.
    void SweepTo(float x) {
        // The start is kept because it fixes both the direction and which side of x ends the
        // sweep. From -0.6 to 0.75 the tip runs at +2 and covers 1.35 m in about 0.7 s, well
        // inside the 3 s limit.
        const float from = tip->position().x;
        tip->SetVelocity(Vector3(x > from ? 2.0f : -2.0f, 0, 0));
        RunUntil([&] { return x > from ? tip->position().x >= x : tip->position().x <= x; }, 3);
        tip->SetVelocity(Vector3::zero());
        // Lets contacts from the end of the sweep be reported before the caller checks.
        Frames(2);
    }
};

TEST_F(CutDetection, EachSegmentCountsOnceAndTheThirdDistinctCutFreesThePiece) {
    ASSERT_EQ(piece->list.size(), 3u);
    SweepTo(0.75f);  // over the first two
    EXPECT_EQ(piece->detectCount, 2);
    EXPECT_FALSE(cuts[0]->IsArmed());
    EXPECT_FALSE(cuts[0]->hintObject->activeSelf()) << "the guide goes with the cut";
    SweepTo(-0.6f);  // back over both: their triggers are off
    EXPECT_EQ(piece->detectCount, 2);
    EXPECT_FALSE(piece->isCompleted);
    // This pass crosses all three again, but the first two are disarmed, so only the third adds: 2
    // + 1 = 3.
    SweepTo(1.5f);
    EXPECT_EQ(piece->detectCount, 3);
    EXPECT_TRUE(piece->isCompleted);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(piece->_rigidbody->isKinematic()) << "a freed piece drops";
    EXPECT_TRUE(piece->_rigidbody->useGravity);
    piece->SetComplete();
    EXPECT_EQ(completed, 1) << "a freed piece is freed once until a reset";
}

TEST_F(CutDetection, OutsidePlayTheNeedleCountsNothing) {
    for (GameState s : {GameState::Ready, GameState::WaitComplete}) {
        if (s == GameState::Ready)
            GameStateManager::Ready();
        else
            GameStateManager::WaitComplete();
        // The pass before left the tip at the far end, so it is put back to cross every trigger
        // again.
        tip->SetPosition(Vector3(-0.6f, 0, 0));
        Frames(2);
        SweepTo(1.5f);
        EXPECT_EQ(piece->detectCount, 0) << GameStateName(s);
    }
}

TEST_F(CutDetection, AResetReArmsAtOnceOrWhenItsGlideEnds) {
    SweepTo(1.5f);
    ASSERT_TRUE(piece->isCompleted);
    // Taken in local space, because the freed piece is itself falling and would carry a world
    // position along.
    const Vector3 rest = cuts[1]->transform->localPosition();
    cuts[1]->transform->SetLocalPosition(rest + Vector3(0, -2, 0));  // fallen
    cuts[0]->ResetDetect(0);
    EXPECT_TRUE(cuts[0]->IsArmed()) << "the same frame";
    EXPECT_TRUE(cuts[0]->hintObject->activeSelf());
    cuts[1]->ResetDetect(0.5f);
    // 0.4 s is still inside the 0.5 s glide, and 0.4 + 0.2 = 0.6 s is past it.
    Seconds(0.4f);
    EXPECT_FALSE(cuts[1]->IsArmed()) << "still gliding";
    Seconds(0.2f);
    EXPECT_TRUE(cuts[1]->IsArmed());
    EXPECT_LT(Vector3::Distance(cuts[1]->transform->localPosition(), rest), 1e-3f);

    piece->ResetDetect(0);
    EXPECT_EQ(piece->detectCount, 0);
    EXPECT_TRUE(piece->isCompleted) << "completion stays: the candy resets only unfinished pieces";
    EXPECT_TRUE(piece->_rigidbody->isKinematic());
    Seconds(1.1f);
    // The last segment was never reset by hand, so its arming comes from the piece's own reset.
    for (CutDetector* c : cuts) EXPECT_TRUE(c->IsArmed());
}

TEST_F(CutDetection, TheHintBuffShowsCutGuidesAgainWithoutReArmingThem) {
    // The tip's edge reaches about 0.30, short of the second trigger at 0.42, so exactly one
    // segment is cut.
    SweepTo(0.25f);
    ASSERT_FALSE(cuts[0]->hintObject->activeSelf());
    EventDispatcherExtension::PostEvent(EventID::OnUIGuileBuff);
    EXPECT_TRUE(cuts[0]->hintObject->activeSelf());
    EXPECT_FALSE(cuts[0]->IsArmed());
    EXPECT_EQ(piece->detectCount, 1);
}

// Every candy of the round: an outline every ray from the middle meets once, segments of about the set length, an
// inner ring inside the shape, and every part wired.
class CandyShapes : public gameplay_test::GameplayTest, public ::testing::WithParamInterface<dalgona::CandyShape> {};

TEST_P(CandyShapes, TheOutlineIsStarShapedAndEveryPartIsWired) {
    const dalgona::CandyLook look;
    const auto p = dalgona::CandyOutline(GetParam(), look);
    ASSERT_GE(p.size(), 24u);
    float turned = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()];
        // This is the turn from one point to the next as seen from the middle. If every turn is
        // positive the outline never doubles back, and a sum of 360 means it goes round just once;
        // two loops would give 720. The modulo joins the last point to the first.
        const float d = Vector2::SignedAngle(a, b);
        EXPECT_GT(d, 0) << "point " << i << " goes back";
        turned += d;
        EXPECT_NEAR((b - a).magnitude(), look.segmentLength, look.segmentLength * 0.35f) << "segment " << i;
        EXPECT_LT(a.magnitude(), look.radius - 0.25f) << "room for the outer ring";
    }
    EXPECT_NEAR(turned, 360.0f, 0.1f);

    GameObject* holder = GameObject::Create("Holder");
    CandyPie* pie = dalgona::BuildCandy(GetParam(), holder->transform, look);
    // The pieces gather their segments when they start, so their lists are filled only after a
    // frame.
    Frames(1);
    ASSERT_EQ((int)pie->outDetectList.size(), look.outerPieces);
    int segments = 0;
    for (auto& o : pie->outDetectList) {
        ASSERT_TRUE(o && o->_rigidbody);
        EXPECT_FALSE(o->list.empty());
        segments += (int)o->list.size();
    }
    EXPECT_EQ(segments, (int)p.size()) << "every outline segment under one piece";
    int ring = 0;
    for (auto& d : pie->inDetectList) {
        ASSERT_TRUE(d);
        EXPECT_EQ(d->gameObject->tag, GameTags::InPiece);
        EXPECT_TRUE(d->_rigidbody);
        // Parts without a trigger still need the tag and the body checked above, but do not count
        // towards the ring.
        if (!d->detectCollider) continue;
        ++ring;
        const Vector3 c = d->detectCollider->bounds().center;
        float nearest = 1e9f;
        // The outline is flat, so its second coordinate is compared with the trigger's z.
        // Distances go to the outline's points and not to the lines between them.
        for (Vector2 q : p) nearest = std::min(nearest, (Vector2(c.x, c.z) - q).magnitude());
        EXPECT_GT(nearest, look.innerInset * 0.8f) << "an inner trigger too near the line to cut";
    }
    EXPECT_GE(ring, 5) << "an inner ring round the shape's body";
}

// Makes one test per shape and names it after the shape; the names must be unique and fit for a
// test name.
INSTANTIATE_TEST_SUITE_P(Dalgona, CandyShapes, ::testing::ValuesIn(dalgona::kCandyShapes),
                         [](const auto& info) { return std::string(dalgona::CandyShapeName(info.param)); });

}  // namespace
