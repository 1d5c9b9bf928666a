/*
 * Runs particle systems through stepped time and checks their counts, lifetimes, positions and
 * play states. Each test gets a system from one factory method, adjusts its modules, and then
 * drives it with fixture frames and seconds, with Emit, or with one Simulate call. Time checks sit
 * well between two events, such as a burst and the next death, so that the exact frame on which an
 * event falls does not matter.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "support/EngineFixture.h"

using namespace engine;

class ParticleSystemTest : public testing_support::EngineTest {
protected:
    // Keeps the object inactive until playOnAwake and the seed are set, since activation is when
    // playing on awake takes effect: with play true the system is already playing on return. The
    // fixed seed makes random values repeat from run to run.
    ParticleSystem* Make(bool play = false) {
        GameObject* go = GameObject::Create("Particles");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = play;
        ps->randomSeed = 7;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsFireOnTimeAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 0;
    // The fields act as time, count, cycles and interval: 5 particles at 0 s, then 3 at 0.5 s and
    // 3 more at 0.75 s, giving 5, 8 and 11.
    ps->emission.SetBursts({{0, 5, 1, 0.01f}, {0.5f, 3, 2, 0.25f}});
    ps->main.duration = 2;
    ps->main.loop = false;
    ps->main.startLifetime = 1.0f;
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 5);  // the burst at 0
    Seconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 8);  // + first cycle of the second burst
    Seconds(0.26f);
    EXPECT_EQ(ps->particleCount(), 11);  // + its second cycle
    Seconds(0.3f);                       // the first five are past 1 s
    EXPECT_EQ(ps->particleCount(), 6);
    for (const Particle& p : ps->particles()) EXPECT_LE(p.age(), 1.0f);
}

TEST_F(ParticleSystemTest, RateOverTimeIsCappedByMaxParticlesAndScaledByTheLifetimeMultiplier) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 60;
    ps->main.startLifetime = 10.0f;
    ps->main.maxParticles = 25;
    ps->Play();
    Seconds(0.25f);
    // 60 a second for 0.25 s is 15; the margin of 1 allows for where the frame edges fall.
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    Seconds(1);
    // By now 75 would have been emitted and none has reached its 10 s lifetime, so only the cap
    // holds the count at 25.
    EXPECT_EQ(ps->particleCount(), 25);
    ps->main.SetStartLifetimeMultiplier(0.5f);
    // Emptied so that index 0 is the particle emitted next, with a lifetime of 10 * 0.5 = 5.
    ps->Clear();
    ps->Emit(1);
    EXPECT_FLOAT_EQ(ps->particles()[0].startLifetime, 5.0f);
    ps->main.startLifetime = MinMaxCurve(1, 3);
    ps->main.SetStartLifetimeMultiplier(1);
    ps->Clear();
    ps->Emit(20);
    float mn = 9, mx = 0;
    for (auto& p : ps->particles()) mn = std::min(mn, p.startLifetime), mx = std::max(mx, p.startLifetime);
    EXPECT_GE(mn, 1.0f);
    EXPECT_LE(mx, 3.0f);
    EXPECT_GT(mx - mn, 0.5f);  // really random in the range
}

TEST_F(ParticleSystemTest, StopRunsTheCallbackOnceWhenTheLastParticleDies) {
    ParticleSystem* ps = Make();
    int stopped = 0;
    ps->onStopped = [&](ParticleSystem*) { ++stopped; };
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 30;
    ps->Play();
    Seconds(0.3f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    // A plain Stop ends emission only. The last particle is born near 0.3 s and dies near 0.8 s,
    // so the callback must not have run at 0.6 s and must have run at 0.9 s.
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());  // particles still alive
    EXPECT_GT(ps->particleCount(), 0);
    Seconds(0.3f);
    EXPECT_EQ(stopped, 0);
    Seconds(0.3f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(stopped, 1);
    Seconds(0.5f);
    EXPECT_EQ(stopped, 1);
    // Clearing stops at once.
    ps->Play();
    Frames(3);
    // No frame runs between this call and the checks, so the callback has to fire inside Stop
    // itself.
    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(stopped, 2);
}

TEST_F(ParticleSystemTest, ANonLoopingRunEndsAndItsStopActionDestroysTheObject) {
    ParticleSystem* ps = Make();
    // The Ref can still be tested after the object is destroyed, when it turns false; ps must not
    // be used from then on.
    Ref<GameObject> go = ps->gameObject;
    ps->main.loop = false;
    ps->main.duration = 0.2f;
    ps->main.startLifetime = 0.5f;
    ps->main.stopAction = ParticleSystemStopAction::Destroy;
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({{0, 4}});
    ps->Play();
    // Emission ends at 0.2 s, but the burst from time 0 lives until 0.5 s. The object must
    // therefore exist at 0.3 s and be gone at 0.6 s.
    Seconds(0.3f);
    EXPECT_TRUE(go);  // emission is over, the particles still live
    EXPECT_FALSE(ps->isEmitting());
    Seconds(0.3f);
    EXPECT_FALSE(go);
}

TEST_F(ParticleSystemTest, ShapesAndSimulationSpace) {
    ParticleSystem* ps = Make();
    // The offset of 10 tells the spaces apart: local positions stay within 1 of zero, half the box
    // scale, while world positions gather around x = 10.
    ps->gameObject->transform->SetPosition({10, 0, 0});
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.scale = {2, 2, 2};
    ps->main.startSpeed = 0.0f;
    ps->Emit(50);
    for (auto& p : ps->particles()) EXPECT_LE(std::fabs(p.position.x), 1.0f);  // local
    ps->Clear();
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.5f;
    ps->main.startSpeed = 2.0f;
    ps->Emit(50);
    for (auto& p : ps->particles()) {
        EXPECT_LE(Vector3::Distance(p.position, {10, 0, 0}), 0.5f + 1e-4f);
        EXPECT_NEAR(p.velocity.magnitude(), 2, 1e-3f);
    }
    ps->Clear();
    ps->shape.shapeType = ParticleSystemShapeType::Cone;
    // The speed of 2 set above still applies and gives each velocity a direction to measure. The
    // limit uses 10.5 degrees to leave room for rounding.
    ps->shape.angle = 10;
    ps->Emit(50);
    for (auto& p : ps->particles())  // along the object's forward, within the cone
        EXPECT_GT(Vector3::Dot(p.velocity.normalized(), Vector3::forward()), std::cos(10.5f * Mathf::Deg2Rad));
}

TEST_F(ParticleSystemTest, LiveParticlesCanBeReadAndWritten) {
    ParticleSystem* ps = Make();
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    Particle p;
    p.position = {0, 10, 0};
    p.startLifetime = p.remainingLifetime = 2;
    std::vector<Particle> in(3, p);
    in[2].remainingLifetime = 0;  // dead: gone at the next step
    ps->SetParticles(in);
    EXPECT_EQ(ps->particleCount(), 3);
    // Half a second takes the lifetime from 2 to 1.5. Under a gravity of 9.81 it also gives a
    // speed of about 4.9 and a fall of about 1.2, so the limits of 4 and 1 leave room for the way
    // steps are integrated.
    ps->Simulate(0.5f);
    std::vector<Particle> out;
    ASSERT_EQ(ps->GetParticles(out), 2);
    EXPECT_NEAR(out[0].remainingLifetime, 1.5f, 1e-3f);
    EXPECT_LT(out[0].position.y, 10 - 1.0f);  // fell under gravity
    EXPECT_LT(out[0].velocity.y, -4.0f);
}

TEST_F(ParticleSystemTest, PlayOnAwakeAndPause) {
    ParticleSystem* ps = Make(true);
    EXPECT_TRUE(ps->isPlaying());
    Frames(10);
    int n = ps->particleCount();
    EXPECT_GT(n, 0);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    Frames(30);
    // An equal count after 30 paused frames means that nothing was emitted and nothing died.
    EXPECT_EQ(ps->particleCount(), n);
    ps->Play();
    Frames(30);
    EXPECT_GT(ps->particleCount(), n);
}
