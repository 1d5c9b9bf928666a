// Particles drawn in the UI: quads at the system's canvas-unit positions mapped into the graphic's rectangle, the
// cameras skipping the system while the graphic draws it, and the mesh emptied once the last particle is gone.
#include "UITest.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIParticleRenderer.h"

using namespace engine;

namespace {

// Sets up a particle system outside the canvas and a graphic that draws it. Put supplies the
// particles and Quad reads back where the graphic drew them, both in canvas units, so tests can
// compare the two directly.
class UIParticles : public ui_test::UITest {
protected:
    void SetUp() override {
        // The base set-up creates the canvas that Box needs as a parent.
        UITest::SetUp();
        GameObject* go = GameObject::Create("Coins");
        ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // With no emission, the particles from Put are the only ones, which keeps the quad counts
        // exact.
        ps->emission.rateOverTime = MinMaxCurve(0);
        RectTransform* view = Box("View", {0, 0}, {0, 0});
        view->StretchToParent();
        draw = view->gameObject->AddComponent<UIParticleRenderer>();
        draw->SetSystem(ps);
    }
    void Put(std::vector<Vector2> at, float life = 2) {
        std::vector<Particle> list;
        for (Vector2 p : at) {
            Particle q;
            q.position = {p.x, p.y, 5};
            // Both lifetimes start equal, so each particle begins at full age left.
            q.startLifetime = q.remainingLifetime = life;
            q.startSize = 40;
            list.push_back(q);
        }
        ps->SetParticles(list);
        // The system has to run for the particles to age and die.
        ps->Play();
    }
    // The centre of the n-th quad in canvas units.
    Vector2 Quad(int n) {
        const VertexHelper& m = draw->GetMesh();
        Vector2 c{0, 0};
        // The average of a quad's four corners is its centre; at() throws if the mesh has no such
        // quad.
        for (int k = 0; k < 4; ++k) c += m.vertices.at(n * 4 + k).position;
        // Mesh positions are local to the graphic, so they are converted to canvas units and do
        // not depend on where its rectangle sits.
        return draw->rectTransform()->LocalToCanvas().Apply(c * 0.25f);
    }
    ParticleSystem* ps = nullptr;
    UIParticleRenderer* draw = nullptr;
};

TEST_F(UIParticles, EachParticleIsAQuadWhereItStandsInCanvasUnits) {
    Put({{100, 200}, {900, 1700}});
    Frames(1);
    const VertexHelper& m = draw->GetMesh();
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.indices.size(), 12u);
    EXPECT_NEAR(Vector2::Distance(Quad(0), {100, 200}), 0, 0.01f);
    EXPECT_NEAR(Vector2::Distance(Quad(1), {900, 1700}), 0, 0.01f);
    // Vertices 0 and 2 are opposite corners, so their x difference is the full width.
    float w = m.vertices[2].position.x - m.vertices[0].position.x;
    EXPECT_NEAR(w, 40, 0.01f) << "the particle's size in canvas units";

    // A rectangle placed elsewhere draws the same points.
    draw->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    draw->rectTransform()->SetSizeDelta({300, 300});
    // The rectangle's centre is now (420, 1040), so the local positions must change for the quad
    // to stay at (900, 1700).
    draw->rectTransform()->SetAnchoredPosition({-120, 80});
    Frames(1);
    EXPECT_NEAR(Vector2::Distance(Quad(1), {900, 1700}), 0, 0.01f);
}

TEST_F(UIParticles, TheCamerasSkipTheSystemOnlyWhileTheGraphicDrawsIt) {
    // SetSystem in the set-up has already taken the system away from the cameras.
    EXPECT_FALSE(ps->drawnByCameras);
    GameObject* cam = GameObject::Create("Camera");
    cam->AddComponent<Camera>();
    Put({{0, 0}});
    Frames(1);
    EXPECT_EQ(ps->DrawMesh()->triangleCount(), 0) << "no 3D quad";
    draw->SetEnabled(false);
    // The flag follows the graphic's enabled state at once, with no frame in between.
    EXPECT_TRUE(ps->drawnByCameras);
    draw->SetEnabled(true);
    EXPECT_FALSE(ps->drawnByCameras);

    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<ParticleSystem>();
    draw->SetSystem(second);
    EXPECT_TRUE(ps->drawnByCameras) << "the system let go is drawn by the cameras again";
    EXPECT_FALSE(second->drawnByCameras);
}

TEST_F(UIParticles, TheMeshEmptiesWhenTheLastParticleDies) {
    Put({{500, 500}}, 0.05f);
    // One frame must be shorter than the 0.05 second life, and the six frames in total long enough
    // to outlast it.
    Frames(1);
    EXPECT_EQ(draw->GetMesh().vertices.size(), 4u);
    Frames(5);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(draw->GetMesh().vertices.empty());
}

}  // namespace
