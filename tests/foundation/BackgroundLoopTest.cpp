// The scrolling background: the offset with game time, which speeds scroll, the shared material, the offset put
// back when deactivated.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "foundation/BackgroundLoop.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Scroll : public testing_support::EngineTest {
protected:
    // Sets the start offset before the component is added, so that this is the value the loop
    // finds at creation. A second call in the same test resets the shared material to its own
    // start.
    BackgroundLoop* Loop(float x, float y, Vector2 start = {0.25f, 0}) {
        GameObject* go = CreatePrimitive(PrimitiveType::Quad, "Backdrop");
        renderer = go->GetComponent<MeshRenderer>();
        renderer->sharedMaterial = shared;
        shared->mainTextureOffset = start;
        // The scope lasts until the return, so both speeds are set before it closes.
        ConstructionScope scope(go);
        auto* loop = go->AddComponent<BackgroundLoop>();
        loop->scrollXSpeed = x;
        loop->scrollYSpeed = y;
        return loop;
    }
    MaterialPtr shared = Material::Create();
    MeshRenderer* renderer = nullptr;
};

TEST_F(Scroll, TheOffsetFollowsGameTimeOnEveryObjectOfTheMaterial) {
    BackgroundLoop* loop = Loop(0, 0.1f);
    GameObject* other = CreatePrimitive(PrimitiveType::Quad, "Other");
    other->GetComponent<MeshRenderer>()->sharedMaterial = shared;
    // Used only to check the elapsed time. The offset is compared with speed times absolute game
    // time, not with time since the loop was made.
    const float t0 = Time::time;
    Seconds(10);
    const float t = Time::time;
    EXPECT_NEAR(t - t0, 10, 0.02f);
    EXPECT_NEAR(loop->Offset().y, 0.1f * t, 1e-4f);
    EXPECT_NEAR(shared->mainTextureOffset.y, 0.1f * t, 1e-4f) << "the shared material: every user scrolls";
    EXPECT_FLOAT_EQ(loop->Offset().x, 0);

    // At half scale two seconds add one second of game time, so the offset grows by 0.1 * 1 = 0.1.
    Time::timeScale = 0.5f;
    Seconds(2);
    Time::timeScale = 1;
    EXPECT_NEAR(loop->Offset().y, 0.1f * Time::time, 1e-4f) << "game time, not real time";
    EXPECT_NEAR(loop->Offset().y - 0.1f * t, 0.1f, 0.01f);
}

TEST_F(Scroll, ZeroOrNegativeSpeedsNeverScroll) {
    for (Vector2 speed : {Vector2(0, 0), Vector2(-0.2f, -0.1f), Vector2(-1, 0)}) {
        BackgroundLoop* loop = Loop(speed.x, speed.y);
        Seconds(1);
        EXPECT_EQ(loop->Offset(), Vector2(0, 0));
        // Even a zero offset would show here, since the material started at x = 0.25.
        EXPECT_EQ(shared->mainTextureOffset, Vector2(0.25f, 0)) << "left as found";
        // The frame lets the old object go before the next pass reuses the material.
        Object::Destroy(loop->gameObject);
        Frames(1);
    }
}

TEST_F(Scroll, DeactivatingPutsBackTheOffsetFoundAtCreationAndTinyChangesAreDropped) {
    BackgroundLoop* loop = Loop(0.5f, 0, {0.25f, 0.5f});
    Seconds(1);
    EXPECT_GT(shared->mainTextureOffset.x, 0.4f);
    loop->gameObject->SetActive(false);
    EXPECT_EQ(shared->mainTextureOffset, Vector2(0.25f, 0.5f));

    // A marker value the loop would not produce itself, so any write by SetOffset is visible. The
    // object is inactive by now, and no frame runs in between.
    shared->mainTextureOffset = {7, 7};
    loop->SetOffset(loop->Offset() + Vector2(5e-6f, 0));
    EXPECT_EQ(shared->mainTextureOffset, Vector2(7, 7)) << "within 1e-5 of the offset: nothing written";
    loop->SetOffset({1, 2});
    EXPECT_EQ(shared->mainTextureOffset, Vector2(1, 2));
}

}  // namespace
