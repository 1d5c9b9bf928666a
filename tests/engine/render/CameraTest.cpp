/*
 * Checks how cameras are found and ordered, how they map points between world, screen and
 * viewport, and which objects they show. Each test places cameras with MakeCamera in the scene
 * that the shared engine fixture provides. Projection is mostly checked by going there and back: a
 * world point becomes a screen point, and that becomes a world point or a ray again. The ray tests
 * use their own box intersection, so they need no physics. Visibility is read after a frame has
 * run, because rendering is what updates it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Slab test of a ray against a box; distance or -1.
float Hit(const Ray& r, const Bounds& b) {
    // t0 and t1 bound the part of the ray inside all slabs so far. Starting t0 at 0 rejects boxes
    // behind the origin, and gives 0 for a ray that starts inside.
    float t0 = 0, t1 = 1e9f;
    for (int i = 0; i < 3; ++i) {
        float o = i == 0 ? r.origin.x : i == 1 ? r.origin.y : r.origin.z;
        float d = i == 0 ? r.direction.x : i == 1 ? r.direction.y : r.direction.z;
        float mn = i == 0 ? b.min().x : i == 1 ? b.min().y : b.min().z;
        float mx = i == 0 ? b.max().x : i == 1 ? b.max().y : b.max().z;
        // The ray runs parallel to this pair of faces, so dividing by d would be meaningless. It
        // can only hit if its origin already lies between them.
        if (std::fabs(d) < 1e-9f) {
            if (o < mn || o > mx) return -1;
            continue;
        }
        // Distances to the two faces, swapped when the ray runs the other way. From z = -10 along
        // +z, a box from -0.5 to 0.5 gives 9.5 and 10.5, and t0 becomes 9.5.
        float a = (mn - o) / d, c = (mx - o) / d;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return -1;
    }
    return t0;
}

}  // namespace

class CameraTest : public testing_support::EngineTest {
protected:
    // The default tag is the one Camera::main() looks for, so a camera that should not be the main
    // one needs another tag.
    Camera* MakeCamera(Vector3 pos, Vector3 lookAt, const char* tag = "MainCamera") {
        GameObject* go = GameObject::Create("Camera");
        go->tag = tag;
        go->transform->SetPosition(pos);
        go->transform->LookAt(lookAt);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainCameraIsFoundByTagAndCamerasRenderByDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* ui = MakeCamera({0, 0, -10}, {}, "Untagged");
    // The camera with the higher depth is created first, so plain creation order would give the
    // wrong first entry below.
    ui->depth = 5;
    Camera* main = MakeCamera({0, 0, -10}, {});
    main->depth = -1;
    EXPECT_EQ(Camera::main(), main);
    ASSERT_EQ(Camera::allCamerasCount(), 2);
    EXPECT_EQ(Camera::allCameras()[0], main);
    // Changing depth on a live camera must reorder the list without any further call.
    main->depth = 10;
    EXPECT_EQ(Camera::allCameras()[0], ui);
    main->SetEnabled(false);
    // The other camera is still enabled but has a different tag, so it does not step in as main.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

TEST_F(CameraTest, WorldToScreenRoundTripsInPerspectiveOrthoAndViewports) {
    Camera* cam = MakeCamera({1, 4, -8}, {0, 1, 0});
    struct Case {
        bool ortho;
        Rect viewport;
    };
    // The last case is an off-centre viewport: the right half of the screen, from a quarter to
    // three quarters of its height. It catches a conversion that forgets the viewport's offset.
    for (Case c : {Case{false, {0, 0, 1, 1}}, Case{true, {0, 0, 1, 1}}, Case{false, {0.5f, 0.25f, 0.5f, 0.5f}}}) {
        cam->orthographic = c.ortho;
        cam->rect = c.viewport;
        for (Vector3 w : {Vector3(0, 1, 0), Vector3(2, 0, 3), Vector3(-1.5f, 2.5f, -2)}) {
            Vector3 s = cam->WorldToScreenPoint(w);
            // z carries the depth in front of the camera. ScreenToWorldPoint needs it to choose
            // one point along the line through the pixel.
            EXPECT_GT(s.z, 0);
            Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(back.x, w.x, 1e-3f);
            EXPECT_NEAR(back.y, w.y, 1e-3f);
            EXPECT_NEAR(back.z, w.z, 1e-3f);
        }
    }
    // The point looked at is the viewport's centre; screen pixels are from the bottom-left.
    cam->orthographic = false;
    // The loop leaves its last viewport set, and the centre is compared with half the full screen
    // size below.
    cam->rect = Rect(0, 0, 1, 1);
    Vector3 centre = cam->WorldToScreenPoint({0, 1, 0});
    EXPECT_NEAR(centre.x, Screen::width() / 2.0f, 0.01f);
    EXPECT_NEAR(centre.y, Screen::height() / 2.0f, 0.01f);
    Vector3 above = cam->WorldToScreenPoint({0, 2, 0});
    EXPECT_GT(above.y, centre.y);
    Vector3 v = cam->ViewportToWorldPoint({0.5f, 0.5f, 5});
    Vector3 expect = cam->transform->position() + cam->transform->forward() * 5;
    EXPECT_NEAR(Vector3::Distance(v, expect), 0, 1e-4f);
}

TEST_F(CameraTest, RayThroughAScreenPointHitsTheObjectDrawnThere) {
    Camera* cam = MakeCamera({0, 6, -9}, {0, 0, 0});
    GameObject* left = CreatePrimitive(PrimitiveType::Cube, "Left");
    left->transform->SetPosition({-2, 0.5f, 0});
    GameObject* right = CreatePrimitive(PrimitiveType::Sphere, "Right");
    right->transform->SetPosition({2, 0.5f, 1});
    GameObject* objs[] = {left, right};
    for (GameObject* target : objs) {
        Vector3 s = cam->WorldToScreenPoint(target->transform->position());
        Ray ray = cam->ScreenPointToRay(s);
        GameObject* best = nullptr;
        float bestT = 1e9f;
        for (GameObject* o : objs) {
            // The sphere is tested by its bounding box too, which is enough because the ray aims
            // at its centre.
            float t = Hit(ray, o->GetComponent<MeshRenderer>()->bounds());
            // The nearest box wins, so an object standing in front of the target would be noticed.
            // The check for t >= 0 drops the -1 of a miss.
            if (t >= 0 && t < bestT) bestT = t, best = o;
        }
        EXPECT_EQ(best, target) << target->name;
        // Rays start on the near plane.
        EXPECT_NEAR(Vector3::Dot(ray.origin - cam->transform->position(), cam->transform->forward()),
                    cam->nearClipPlane, 1e-4f);
    }
    // A screen point meets the ground plane where the world point was.
    Vector3 hit;
    ASSERT_TRUE(cam->ScreenPointToPlane(cam->WorldToScreenPoint({1, 0, 2}), Plane(Vector3::up(), Vector3()), hit));
    EXPECT_NEAR(Vector3::Distance(hit, {1, 0, 2}), 0, 1e-3f);
    // The static form looks the camera up by object name, and "Camera" is what MakeCamera calls
    // it. An unknown name returns false.
    EXPECT_TRUE(Camera::ScreenPointToPlane("Camera", {10, 10, 0}, Plane(Vector3::up(), Vector3()), hit));
    EXPECT_FALSE(Camera::ScreenPointToPlane("NoSuchCamera", {10, 10, 0}, Plane(Vector3::up(), Vector3()), hit));
    // Looking level, the ray above the horizon never meets the ground.
    cam->transform->SetRotation(Quaternion::identity());
    EXPECT_FALSE(cam->ScreenPointToPlane({270, 900, 0}, Plane(Vector3::up(), Vector3()), hit));
}

TEST_F(CameraTest, CullingByLayerAndFrustumDecidesVisibility) {
    MakeCamera({0, 2, -10}, {0, 0, 0});
    GameObject* seen = CreatePrimitive(PrimitiveType::Cube, "Seen");
    GameObject* behind = CreatePrimitive(PrimitiveType::Cube, "Behind");
    // The camera stands at z = -10 and looks towards the origin, so this cube is about 20 units
    // behind it.
    behind->transform->SetPosition({0, 0, -30});
    GameObject* hiddenLayer = CreatePrimitive(PrimitiveType::Cube, "Layer5");
    hiddenLayer->layer = 5;
    // Clears bit 5 and keeps all other layers. The Layer5 cube is left at the same place as Seen,
    // so the mask alone can hide it.
    Camera::main()->cullingMask = ~(1 << 5);
    Frames(1);
    EXPECT_TRUE(seen->GetComponent<MeshRenderer>()->isVisible());
    EXPECT_FALSE(behind->GetComponent<MeshRenderer>()->isVisible());
    EXPECT_FALSE(hiddenLayer->GetComponent<MeshRenderer>()->isVisible());
    seen->GetComponent<MeshRenderer>()->SetEnabled(false);
    // isVisible holds the outcome of the last rendered frame, so another one is needed after the
    // change.
    Frames(1);
    EXPECT_FALSE(seen->GetComponent<MeshRenderer>()->isVisible());
}

TEST_F(CameraTest, RenderTargetSizesTheViewport) {
    Camera* cam = MakeCamera({0, 0, -5}, {});
    cam->targetTexture = std::make_shared<RenderTexture>(200, 100);
    // Half of the 200 pixel width and the full height give 100 by 100, hence an aspect of 1. The
    // point straight ahead then lands at x = 50, whatever size the screen has.
    cam->rect = Rect(0, 0, 0.5f, 1);
    EXPECT_EQ(cam->pixelWidth(), 100);
    EXPECT_EQ(cam->pixelHeight(), 100);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 50, 1e-3f);
}
