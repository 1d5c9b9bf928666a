// The coin-fly effect: what Emit sets up, the pull in the last lockAtTime seconds of a particle's life, the
// death at the target, the done event and the positions of UI objects in canvas units.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/ui/Canvas.h"
#include "foundation/ParticleLockAt.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The system emits nothing by itself and its particles start with no speed, so movement seen in a
// test comes from ParticleLockAt.
class LockAt : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UISystem::SetScreenSize(1080, 1920);
        GameObject* go = GameObject::Create("Flight");
        ConstructionScope scope(go);
        ps = go->AddComponent<ParticleSystem>();
        // Nothing plays until a test calls Play or Emit.
        ps->main.playOnAwake = false;
        ps->main.loop = false;
        ps->main.duration = 1;
        // In world space a particle's position can be compared directly with the target's world
        // position.
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        ps->main.startSpeed = MinMaxCurve(0);
        // ParticleLockAt takes over this value on activation, and the first test expects to read 5
        // back from it.
        ps->main.startLifetime = MinMaxCurve(5);
        ps->emission.rateOverTime = MinMaxCurve(0);
        fly = go->AddComponent<ParticleLockAt>();
        targetGo = GameObject::Create("Target");
        targetGo->transform->SetPosition({10, 0, 0});
    }
    // One particle at `at` with `life` seconds left, and the target set; then one frame of the effect.
    Particle& Step(Vector3 at, float life) {
        Particle p;
        p.position = at;
        p.startLifetime = 5;
        p.remainingLifetime = life;
        ps->SetParticles({p});
        ps->Play();
        fly->target = targetGo->transform;
        Frames(1);
        // This points into the system's own list, so read the result before the next Step sets the
        // particles again. The particle must still be listed after the frame, even when that frame
        // brought it to the target.
        return const_cast<Particle&>(ps->particles().at(0));
    }
    // Shares its object with fly, which is how fly finds it: no test assigns fly->particle.
    ParticleSystem* ps = nullptr;
    ParticleLockAt* fly = nullptr;
    GameObject* targetGo = nullptr;
};

TEST_F(LockAt, ActivationTakesTheSystemsLifetimeAndTheSetterWritesItBack) {
    EXPECT_EQ(fly->particle.get(), ps) << "the system on the same object";
    EXPECT_FLOAT_EQ(fly->StartLifetime(), 5);
    fly->SetStartLifetime(1.5f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.Evaluate(0.5f), 1.5f);
    EXPECT_GE((int)fly->mParticles.capacity(), ps->main.maxParticles);
}

// The source's z (9) differs from the system's own (-2), so the position check shows which one is
// kept. The count is 4 right after the call, before a frame has run.
TEST_F(LockAt, EmitAimsFromTheSourceAndCountsWhatItAsks) {
    GameObject* from = GameObject::Create("From");
    from->transform->SetPosition({3, 4, 9});
    ps->transform->SetPosition({0, 0, -2});
    fly->Emit(4, from->transform, targetGo->transform);
    EXPECT_EQ(ps->transform->position(), Vector3(3, 4, -2)) << "the source's x and y, its own z";
    EXPECT_EQ(fly->target, targetGo->transform);
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime.constant(), 4);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(fly->NumParticlesAlive(), 4);
    // Taken after Emit has moved the system: from (3, 4, -2) to (10, 0, 0) is (7, -4, 2) before
    // normalizing. A dot product above 0.999 allows an error of about 2.5 degrees.
    Vector3 aim = (targetGo->transform->position() - ps->transform->position()).normalized();
    EXPECT_GT(Vector3::Dot(ps->transform->forward(), aim), 0.999f) << "faces the target from where it emits";

    fly->Emit(0);
    EXPECT_EQ(fly->NumParticlesAlive(), 4) << "0 adds nothing";
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime.constant(), 0);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(fly->target, targetGo->transform) << "no target given: the last one stays";

    // Outlasts the 1 s duration plus the 5 s a particle lives.
    Seconds(6);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(fly->NumParticlesAlive(), 0) << "back to 0 once the system stops";
}

TEST_F(LockAt, AParticleIsPulledOnlyInTheLastSecondOfItsLife) {
    const Particle& early = Step({0, 0, 0}, 3);
    EXPECT_NEAR(early.position.x, 0, 1e-4f) << "3 s left: not moved";

    // Half a second left, after this frame's ageing: half of the remaining way in this frame.
    const float left = 0.5f + Time::deltaTime;
    const Particle& late = Step({0, 0, 0}, left);
    // With 0.5 s left after the frame, x is 10 * (1 - 0.5) = 5. This line follows the lifetime the
    // particle really has; the next one pins the number.
    EXPECT_NEAR(late.position.x, 10 * (1 - (late.remainingLifetime)), 0.05f);
    EXPECT_NEAR(late.position.x, 5, 0.1f);

    fly->posZ = 2;
    // The target's own z is 0, so movement in z comes from posZ. The frame's ageing is not added
    // to the life here, so z ends slightly past 1, half of 2, within the tolerance.
    const Particle& inZ = Step({0, 0, 0}, 0.5f);
    EXPECT_NEAR(inZ.position.z, 1, 0.05f) << "towards the target at posZ";
}

TEST_F(LockAt, ACoinAtTheTargetDiesAndTheDoneEventCountsTheLiving) {
    std::vector<int> done;
    fly->OnEmitDone += [&](int alive) { done.push_back(alive); };
    fly->distanceToKill = 0.5f;
    // 0.2 from the target, inside the kill distance of 0.5, and with 0.8 s left already in the
    // pull phase. The coin is gone after the second frame, while the first done event still
    // reports 1 alive.
    Step({9.8f, 0, 0}, 0.8f);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 0) << "closer than distanceToKill: gone";
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done[0], 1);
}

TEST_F(LockAt, UIObjectsStandInCanvasUnits) {
    GameObject* canvas = CreateUIObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* button = CreateUIObject("Button", canvas->transform);
    RectTransform* rt = GetRect(button);
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetAnchoredPosition({-100, -200});
    Frames(1);
    // Anchored to the top right corner of 1080 x 1920: 1080 - 100 = 980 and 1920 - 200 = 1720,
    // counted from the bottom left.
    Vector3 p = ParticleLockAt::PositionOf(button->transform);
    EXPECT_NEAR(p.x, 980, 0.01f);
    EXPECT_NEAR(p.y, 1720, 0.01f);
    ParticleLockAt::SetPositionOf(button->transform, {500, 600, 0});
    EXPECT_NEAR(ParticleLockAt::PositionOf(button->transform).y, 600, 0.01f);
    EXPECT_EQ(ParticleLockAt::PositionOf(targetGo->transform), Vector3(10, 0, 0)) << "others: the world position";

    fly->target = button->transform;
    EXPECT_NEAR(fly->SetTargetPosition().x, 500, 0.01f);
    fly->SetTargetTransform(nullptr);
    EXPECT_EQ(fly->target, button->transform) << "a missing transform is ignored";
}

}  // namespace
