// One real rendering through SDL's offscreen driver (EGL, no X server): a lit cube on a floor, checked by pixels.
// Skipped only when no OpenGL 3.3 context can be made on this machine at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/EngineModules.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The weights add up to 1, so a grey keeps its own value: 0.8 in each channel gives 0.8. Lit and
// shadowed spots can then be compared by ratio.
float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Starts the engine with a real render device for each test and shuts it down afterwards. Each
// test must look at gpu_ first and skip when there is no device.
class RenderPixelTest : public ::testing::Test {
protected:
    // The order matters: the window size has to be set before the render module is installed,
    // which uses it. The size is put back afterwards, yet Screen still reports the 180 x 320 it
    // was installed with.
    void SetUp() override {
        // The last argument, 0, keeps a driver already set in the environment, so a run can choose
        // another one.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetLevel(LogLevel::Warning);
        Engine::Init(EngineConfig{});
        WindowSettings::width = 180;
        WindowSettings::height = 320;
        InstallInputModule(false);
        // Failing to get a context is an accepted outcome here, so the console is muted for this
        // one call and the result is kept in gpu_.
        Log::SetConsole(false);
        gpu_ = InstallRenderModule(false);
        Log::SetConsole(true);
        WindowSettings::width = 540;
        WindowSettings::height = 960;
    }
    void TearDown() override {
        Engine::Shutdown();
        // The quality level is static and outlives the engine, so a test that lowered it would
        // otherwise affect the next one.
        QualitySettings::SetQualityLevel(2);
    }
    // Requests the capture first and then runs the one frame that writes it, so the file is there
    // to load. Each call thus advances the engine by a frame, and the RenderPipeline counters read
    // afterwards describe that frame. The result is null if nothing could be loaded, which callers
    // must check.
    std::shared_ptr<Texture2D> Shot(const std::string& name) {
        std::string path = ::testing::TempDir() + name;
        ScreenCapture::CaptureScreenshot(path);
        Engine::Frame();
        return Texture2D::LoadFromFile(path);
    }
    // Screen points and texture rows both count from the bottom left, so no flip is needed. The
    // fraction is cut off and z is ignored.
    Color At(const Texture2D& img, Vector3 screen) { return img.GetPixel((int)screen.x, (int)screen.y); }
    bool gpu_ = false;
};

TEST_F(RenderPixelTest, LitCubeAndItsShadowAtHighQualityOnly) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    ASSERT_TRUE(RenderPipeline::hasDevice());
    EXPECT_EQ(Screen::width(), 180);

    GameObject* camGo = GameObject::Create("Camera");
    camGo->tag = "MainCamera";
    camGo->transform->SetPosition({4, 3, 0.5f});
    // The view runs along X, so Z goes across the picture. The shadow is cast along Z and
    // therefore lies beside the cube instead of hiding behind it.
    camGo->transform->LookAt(Vector3(0, 0.3f, 0.5f));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
    cam->farClipPlane = 60;
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadowStrength = 1;
    sun->transform->SetEulerAngles({35, 0, 0});  // travels down and towards +Z: the shadow falls behind the cube
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    auto floorMat = Material::Create(Color(0.8f, 0.8f, 0.8f));
    // With the rim term at 0 the floor samples differ by light and shadow alone.
    floorMat->SetFloat("_Rim", 0);
    floor->GetComponent<MeshRenderer>()->sharedMaterial = floorMat;
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
    cube->transform->SetPosition({0, 0.5f, 0});
    cube->GetComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color(0.9f, 0.1f, 0.1f));

    // The camera stays where it is, so these points are projected once and hold for all the shots
    // below.
    Vector3 cubeTop = cam->WorldToScreenPoint({0, 1, 0});
    // The sun drops at 35 degrees, so an edge 1 high throws its shadow 1 / tan 35 = 1.43 along Z.
    // From the cube's far face at 0.5 the shadow reaches about 1.93, which covers z = 1.0, while z
    // = -1.6 lies on the sunny side.
    Vector3 shadowed = cam->WorldToScreenPoint({-0.2f, 0, 1.0f});
    Vector3 lit = cam->WorldToScreenPoint({-0.2f, 0, -1.6f});
    Vector3 sky = Vector3(2, (float)Screen::height() - 2, 0);

    QualitySettings::SetQualityLevel(2);
    auto high = Shot("render_high.png");
    ASSERT_TRUE(high);
    ASSERT_EQ(high->width(), 180);
    Color top = At(*high, cubeTop);
    EXPECT_GT(top.r, 0.5f) << top.ToString();
    EXPECT_LT(top.g, 0.35f) << top.ToString();
    EXPECT_LT(top.b, 0.35f) << top.ToString();
    Color bg = At(*high, sky);
    EXPECT_NEAR(bg.r, 0.1f, 0.02f);
    EXPECT_NEAR(bg.b, 0.3f, 0.02f);
    Color floorLit = At(*high, lit), floorShadow = At(*high, shadowed);
    EXPECT_GT(Luma(floorLit), 0.5f) << floorLit.ToString();
    EXPECT_LT(Luma(floorShadow), Luma(floorLit) * 0.8f) << floorShadow.ToString() << " vs " << floorLit.ToString();
    // The floor and the cube account for two draws; anything beyond them has to come from
    // elsewhere in the frame, such as the shadow pass.
    EXPECT_GT(RenderPipeline::drawCalls(), 2);

    // Nothing moved: the shadow map is kept (fewer draws) and the shadow stays. A moved caster's shadow follows
    // within the level's redraw interval.
    int drawsFresh = RenderPipeline::drawCalls();
    auto kept = Shot("render_kept.png");
    ASSERT_TRUE(kept);
    EXPECT_LT(RenderPipeline::drawCalls(), drawsFresh);
    EXPECT_LT(Luma(At(*kept, shadowed)), Luma(At(*kept, lit)) * 0.8f);
    // The far face is now at z = -2.1 and the shadow ends near -0.67, so it covers z = -1.6 and
    // leaves z = 1.0.
    cube->transform->SetPosition({0, 0.5f, -2.6f});  // now its shadow falls where the floor was lit
    // Runs a full interval before the shot, so that the shadow map has been redrawn at least once
    // since the move.
    for (int i = 0; i < QualitySettings::shadowUpdateInterval; ++i) Engine::Frame();
    auto moved = Shot("render_moved.png");
    ASSERT_TRUE(moved);
    EXPECT_LT(Luma(At(*moved, lit)), Luma(floorLit) * 0.8f) << At(*moved, lit).ToString();
    // The spot that was in shadow must come back to the brightness the lit floor had in the first
    // shot.
    EXPECT_NEAR(Luma(At(*moved, shadowed)), Luma(floorLit), 0.06f) << At(*moved, shadowed).ToString();
    // Back to the start, so that in the next shot a shadow, if one were drawn, would fall on the
    // first sample point again.
    cube->transform->SetPosition({0, 0.5f, 0});

    QualitySettings::SetQualityLevel(0);
    auto low = Shot("render_low.png");
    ASSERT_TRUE(low);
    Color lowLit = At(*low, lit), lowShadow = At(*low, shadowed);
    // Without shadows both spots are plain lit floor and must be nearly equal.
    EXPECT_NEAR(Luma(lowShadow), Luma(lowLit), 0.04f) << lowShadow.ToString() << " vs " << lowLit.ToString();
    EXPECT_GT(At(*low, cubeTop).r, 0.5f);
}

// The shadow pass draws a caster outside the view only when its shadow can fall inside it: a pillar beside the
// view still darkens the floor in view, and a cube behind the camera, whose shadow falls away, costs nothing.
TEST_F(RenderPixelTest, ACasterOutsideTheViewCastsIntoItAndOneThatCannotIsLeftOut) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    GameObject* camGo = GameObject::Create("Camera");
    camGo->tag = "MainCamera";
    camGo->transform->SetPosition({6, 4, 1});
    // The view runs along X again, so objects can be put outside it by moving them along Z, the
    // way the shadows fall.
    camGo->transform->LookAt(Vector3(0, 0, 1));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 60;
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadowStrength = 1;
    sun->transform->SetEulerAngles({35, 0, 0});  // down and towards +Z
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->transform->SetLocalScale({4, 1, 4});
    auto floorMat = Material::Create(Color(0.8f, 0.8f, 0.8f));
    floorMat->SetFloat("_Rim", 0);
    floor->GetComponent<MeshRenderer>()->sharedMaterial = floorMat;
    GameObject* pillar = CreatePrimitive(PrimitiveType::Cube, "Pillar");
    // The pillar is 3 high with its far face at z = -3.5. At 35 degrees its shadow is 3 / tan 35 =
    // 4.28 long and ends near z = 0.78, so z = 0 is dark and z = 2.5 is lit.
    pillar->transform->SetPosition({0, 1.5f, -4});
    pillar->transform->SetLocalScale({1, 3, 1});
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
    // True when none of the eight corners of the object's unit box, scaled and moved but not
    // rotated, falls inside the viewport. It therefore fits only unrotated objects like the two
    // used here.
    auto outOfView = [&](GameObject* go) {
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) {
                    Vector3 corner = go->transform->position() + Vector3::Scale({x, y, z}, go->transform->localScale());
                    Vector3 vp = cam->WorldToViewportPoint(corner);
                    // The z test is needed because a point behind the camera can also project to x
                    // and y between 0 and 1.
                    if (vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1 && vp.z > 0) return false;
                }
        return true;
    };
    const int cubeTriangles = cube->GetComponent<MeshFilter>()->sharedMesh->triangleCount();
    // Each measured frame turns the sun a little, so the shadow map is redrawn and its casters counted.
    float tilt = 35;
    // The tilt adds up across calls, so the sun differs from the frame before each time. A step of
    // 0.01 degrees is too small to change which casters matter, which keeps the counts comparable.
    auto frameTriangles = [&] {
        tilt += 0.01f;
        sun->transform->SetEulerAngles({tilt, 0, 0});
        Engine::Frame();
        return RenderPipeline::triangles();
    };
    QualitySettings::SetQualityLevel(2);
    // Set after the level, which brings its own interval. With 1, no measured frame has to wait
    // for its shadow redraw.
    QualitySettings::shadowUpdateInterval = 1;

    cube->transform->SetPosition({12, 0.5f, 1});  // behind the camera
    ASSERT_TRUE(outOfView(pillar));
    ASSERT_TRUE(outOfView(cube));
    Vector3 shadowed = cam->WorldToScreenPoint({0, 0, 0});  // under the pillar's shadow
    Vector3 lit = cam->WorldToScreenPoint({0, 0, 2.5f});
    auto shot = Shot("render_off_view_caster.png");
    ASSERT_TRUE(shot);
    EXPECT_LT(Luma(At(*shot, shadowed)), Luma(At(*shot, lit)) * 0.8f)
        << At(*shot, shadowed).ToString() << " vs " << At(*shot, lit).ToString();

    const int withCubeBehind = frameTriangles();
    cube->SetActive(false);
    // Taking the cube away changes nothing, so it was drawn neither into the picture nor into the
    // shadow map.
    EXPECT_EQ(frameTriangles(), withCubeBehind);
    // The same cube beside the view, where its shadow reaches in, is drawn into the shadow pass (only there).
    cube->transform->SetPosition({0, 0.5f, -2.5f});
    cube->SetActive(true);
    ASSERT_TRUE(outOfView(cube));
    // From its far face at z = -2 the shadow reaches about -0.57. Exactly one more cube mesh means
    // a single extra draw: a second one would show up as twice cubeTriangles.
    EXPECT_EQ(frameTriangles(), withCubeBehind + cubeTriangles);
}

// Under a cover the 3D view is not drawn (the screen is only cleared), except that a new camera is drawn once,
// a slice of its draws a frame, so its first-draw costs are paid behind the cover; uncovered, the whole view is
// back the next frame.
TEST_F(RenderPixelTest, ACoveredSceneDrawsANewCameraOnceInSlices) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform->SetPosition({0, 0, -5});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
    // Unlit, so the middle pixel depends on the material colour and not on a light, which this
    // scene does not have.
    auto red = Material::Create(Color(0.9f, 0.1f, 0.1f), ShadingModel::Unlit);
    // Seven columns by eleven rows make 77 cubes, one of them right at the centre of the view.
    for (int x = -3; x <= 3; ++x)
        for (int y = -5; y <= 5; ++y) {
            GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
            cube->transform->SetPosition({x * 0.3f, y * 0.3f, 0});
            cube->transform->SetLocalScale(Vector3(0.25f, 0.25f, 0.25f));
            cube->GetComponent<MeshRenderer>()->sharedMaterial = red;
        }
    // Half of the 180 x 320 window.
    const Vector3 middle(90, 160, 0);

    RenderPipeline::SetSceneCovered(true);
    std::vector<int> slices;
    // The limit of 20 ends the loop even if drawing never stops, and the size check below then
    // fails. A frame with no triangles marks the end of the slices and is not recorded.
    for (int i = 0; i < 20; ++i) {
        Engine::Frame();
        if (RenderPipeline::triangles() == 0) break;
        slices.push_back(RenderPipeline::triangles());
    }
    EXPECT_GT(slices.size(), 1u) << "77 draws come in more than one slice";
    EXPECT_LT(slices.size(), 20u) << "and the slices end";
    auto covered = Shot("covered.png");
    ASSERT_TRUE(covered);
    EXPECT_EQ(RenderPipeline::triangles(), 0);
    // The camera's own background has a luma of 0.12, so a value below 0.02 shows that not even
    // that colour was drawn under the cover.
    EXPECT_LT(Luma(At(*covered, middle)), 0.02f) << "only cleared";

    RenderPipeline::SetSceneCovered(false);
    auto shown = Shot("uncovered.png");
    ASSERT_TRUE(shown);
    int sliced = 0;
    for (int t : slices) sliced += t;
    // Equal sums mean that no draw was lost between two slices or repeated in the next. The
    // counter still holds the uncovered frame that Shot has just run.
    EXPECT_EQ(sliced, RenderPipeline::triangles()) << "the slices together are the whole view";
    EXPECT_GT(At(*shown, middle).r, 0.5f);
}

TEST_F(RenderPixelTest, ACameraRendersIntoAnOffscreenTarget) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform->SetPosition({0, 0, -5});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 1, 0, 1);
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    quad->transform->SetLocalScale({2, 2, 1});
    quad->GetComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color::blue(), ShadingModel::Unlit);
    std::string path = ::testing::TempDir() + "render_target.png";
    // Renders the one camera straight to a file at a size of its own, with no Engine::Frame call
    // and independent of the window.
    ASSERT_TRUE(ScreenCapture::CaptureCamera(cam, 64, 64, path));
    auto img = Texture2D::LoadFromFile(path);
    ASSERT_TRUE(img);
    // Exact comparison works because the colours are unlit and use only 0 and 1, which survive
    // 8-bit storage unchanged.
    EXPECT_EQ(img->GetPixel(32, 32), Color::blue());
    EXPECT_EQ(img->GetPixel(1, 1), Color::green());
}

TEST_F(RenderPixelTest, ARenderTextureShowsOnAMaterialAndPointLightsLight) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    // A monitor: a camera sees a blue quad on green into a target, and that target is a texture in the scene.
    auto target = std::make_shared<RenderTexture>(32, 32);
    GameObject* feedGo = GameObject::Create("FeedCamera");
    // The feed's scene stands 100 units away, beyond the main camera's far plane of 20, so the
    // blue quad can reach the final picture only through the target texture.
    feedGo->transform->SetPosition({100, 0, -5});
    Camera* feed = feedGo->AddComponent<Camera>();
    feed->depth = -1;  // before the main camera, which shows its picture
    feed->backgroundColor = Color(0, 1, 0, 1);
    feed->targetTexture = target;
    feed->farClipPlane = 10;
    GameObject* blue = CreatePrimitive(PrimitiveType::Quad);
    blue->transform->SetPosition({100, 0, 0});
    // Small enough to leave the green background around it, which the corner sample relies on.
    blue->transform->SetLocalScale({1, 1, 1});
    blue->GetComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color::blue(), ShadingModel::Unlit);

    GameObject* camGo = GameObject::Create("Camera");
    camGo->tag = "MainCamera";
    camGo->transform->SetPosition({0, 0, -5});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 0, 1);
    cam->farClipPlane = 20;
    GameObject* screen = CreatePrimitive(PrimitiveType::Quad, "Monitor");
    screen->transform->SetPosition({-1, 1, 0});
    screen->transform->SetLocalScale({1.5f, 1.5f, 1});
    // White and unlit, so the texture's colours come through unaltered.
    auto screenMat = Material::Create(Color::white(), ShadingModel::Unlit);
    screenMat->mainTexture = target;
    screen->GetComponent<MeshRenderer>()->sharedMaterial = screenMat;

    // A dark, lit wall with only a red point light near its right half: no sun, no ambient.
    RenderSettings::ambientIntensity = 0;
    GameObject* wall = CreatePrimitive(PrimitiveType::Quad, "Wall");
    wall->transform->SetPosition({0, 0, 1});
    wall->transform->SetLocalScale({8, 8, 1});
    auto wallMat = Material::Create(Color(0.8f, 0.8f, 0.8f));
    wallMat->SetFloat("_Rim", 0);
    wall->GetComponent<MeshRenderer>()->sharedMaterial = wallMat;
    GameObject* lamp = GameObject::Create("Lamp");
    // The lamp is 0.8 in front of the wall, well within its range of 2. The far sample at y = 2 is
    // 3.5 away along the wall alone and must stay dark.
    lamp->transform->SetPosition({1.5f, -1.5f, 0.2f});
    Light* point = lamp->AddComponent<Light>();
    point->type = LightType::Point;
    point->color = Color(1, 0.1f, 0.1f);
    point->intensity = 2;
    point->range = 2;

    auto img = Shot("render_monitor.png");
    // Restored before the first ASSERT, because a failing one leaves the test at once and would
    // carry the zero ambient into later tests.
    RenderSettings::ResetToDefaults();
    ASSERT_TRUE(img);
    Color centre = At(*img, cam->WorldToScreenPoint({-1, 1, 0}));
    // The monitor spans x from -1.75 to -0.25 and y from 0.25 to 1.75, so this point is 0.15
    // inside its top left corner.
    Color corner = At(*img, cam->WorldToScreenPoint({-1.6f, 1.6f, 0}));
    EXPECT_GT(centre.b, 0.8f) << centre.ToString();  // the blue quad, not white
    EXPECT_LT(centre.g, 0.2f) << centre.ToString();
    EXPECT_GT(corner.g, 0.8f) << corner.ToString();  // the feed's green background
    EXPECT_LT(corner.r, 0.2f) << corner.ToString();
    Color nearLamp = At(*img, cam->WorldToScreenPoint({1.5f, -1.5f, 1})), farWall = At(*img, cam->WorldToScreenPoint({1.5f, 2, 1}));
    EXPECT_GT(nearLamp.r, 0.4f) << nearLamp.ToString();
    EXPECT_LT(nearLamp.g, nearLamp.r * 0.5f) << nearLamp.ToString();
    EXPECT_LT(Luma(farWall), 0.03f) << farWall.ToString();  // out of its range: dark
}

TEST_F(RenderPixelTest, AnUnreadableTextureDrawsFromTheGpuAlone) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform->SetPosition({0, 0, -5});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 0, 1);
    auto tex = std::make_shared<Texture2D>(4, 4, Color::green());
    // The texture counts as unreadable from this call on, before any frame has drawn it.
    tex->Apply(true);
    EXPECT_FALSE(tex->isReadable());
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    quad->transform->SetLocalScale({2, 2, 1});
    auto mat = Material::Create(Color::white(), ShadingModel::Unlit);
    mat->mainTexture = tex;
    quad->GetComponent<MeshRenderer>()->sharedMaterial = mat;
    auto img = Shot("render_unreadable.png");
    ASSERT_TRUE(img);
    Color centre = At(*img, cam->WorldToScreenPoint({0, 0, 0}));
    EXPECT_GT(centre.g, 0.9f) << centre.ToString();
    EXPECT_LT(centre.r, 0.1f) << centre.ToString();
    // Checked only after the shot, since drawing the quad is what needs the upload.
    EXPECT_TRUE(tex->pixels32().empty()) << "the CPU copy went with the upload";
    {
        testing_support::LogCapture log;
        Log::SetConsole(false);
        // Each of the three calls logs once and does nothing else: the read gives the clear
        // colour, the write is dropped, and the encoding comes back empty.
        EXPECT_EQ(tex->GetPixel(1, 1), Color::clear());
        tex->SetPixel(1, 1, Color::red());
        EXPECT_TRUE(tex->EncodeToPNG().empty());
        Log::SetConsole(true);
        EXPECT_EQ(log.Count("not readable"), 3);
    }
    // New pixels make it readable again until the next unreadable upload.
    tex->SetPixels32(std::vector<uint8_t>(16 * 4, 255), 4, 4);
    // The new data is 4 x 4 pixels of four bytes, all 255, hence opaque white.
    EXPECT_TRUE(tex->isReadable());
    EXPECT_EQ(tex->GetPixel(1, 1), Color::white());
}

TEST_F(RenderPixelTest, AFigureSkinnedOnTheGpuLooksLikeItsCpuSkinnedCopy) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    GameObject* camGo = GameObject::Create("Camera");
    camGo->tag = "MainCamera";
    camGo->transform->SetPosition({0, 1.5f, -5});
    camGo->transform->LookAt(Vector3(0, 1, 0));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.1f, 0.1f, 0.3f, 1);
    cam->farClipPlane = 30;
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadowStrength = 1;
    sun->transform->SetEulerAngles({50, 30, 0});
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->GetComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color(0.8f, 0.8f, 0.8f));

    // A body cube on the root bone, an arm cube on a second bone, a vertex of the arm blended across both.
    GameObject* root = GameObject::Create("Figure");
    GameObject* body = GameObject::Create("Body", root->transform);
    GameObject* arm = GameObject::Create("Arm", body->transform);
    // The bone sits at (0.5, 1.5, 0), and the arm cube built below, 1.4 long and centred at x =
    // 1.2, starts at the same x = 0.5. The arm therefore turns about its end and not its middle.
    arm->transform->SetLocalPosition({0.5f, 1.5f, 0});
    auto mesh = std::make_shared<Mesh>("Figure");
    // A copy, so that moving the vertices does not touch the primitive's own mesh. Shifted up by
    // half, the cube stands on the floor.
    Mesh part(*Primitives::Cube());
    part.Transform(Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::identity(), {1, 1, 1}));
    part.SetBoneWeights(std::vector<BoneWeight>(part.vertexCount(), BoneWeight::Rigid(0)));
    mesh->Append(part);
    Mesh armPart(*Primitives::Cube());
    armPart.Transform(Matrix4x4::TRS({1.2f, 1.5f, 0}, Quaternion::identity(), {1.4f, 0.3f, 0.3f}));
    std::vector<BoneWeight> w(armPart.vertexCount(), BoneWeight::Rigid(1));
    // Rigid(1) has already put bone 1 in the first slot, so the vertex is now half arm and half
    // body. This one vertex is what makes the whole mesh a blended one.
    w[0].boneIndex1 = 0, w[0].weight0 = 0.5f, w[0].weight1 = 0.5f;
    armPart.SetBoneWeights(w);
    mesh->Append(armPart);
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = mesh;
    skin->bones = {Ref<Transform>(body->transform), Ref<Transform>(arm->transform)};
    // Taken while the bones are still at rest. This must come before the rotations below: bind
    // poses read from posed bones would cancel the pose out.
    skin->bindposes = {body->transform->worldToLocalMatrix(), arm->transform->worldToLocalMatrix()};
    auto mat = Material::Create(Color(0.9f, 0.2f, 0.1f));
    skin->sharedMaterial = mat;
    // Posed: the arm raised, the figure turned.
    arm->transform->SetLocalRotation(Quaternion::Euler(0, 0, 55));
    // The arm is a child of the body, so this turns it as well, on top of its own rotation.
    body->transform->SetLocalRotation(Quaternion::Euler(0, 20, 0));

    // A blended mesh and a rigid one take different shaders: each looks like its CPU-skinned copy.
    QualitySettings::SetQualityLevel(2);
    // Blended goes first, because the second pass overwrites the only blended vertex and the mesh
    // stays rigid from then on.
    for (bool blended : {true, false}) {
        SCOPED_TRACE(blended ? "blended" : "rigid");
        if (!blended) {
            auto weights = mesh->boneWeights();
            // Append put the arm after the body, so the arm's vertex 0 is found at the body's
            // vertex count.
            weights[part.vertexCount()] = BoneWeight::Rigid(1);
            mesh->SetBoneWeights(weights);
        }
        // The first pass leaves the renderer disabled, so the second has to turn it on again.
        skin->SetEnabled(true);
        for (int i = 0; i < 2; ++i) Engine::Frame();
        int boneCount = 0;
        // Bones handed out for drawing show that the GPU path is in use; without this check the
        // test could compare two CPU-skinned pictures.
        ASSERT_NE(skin->DrawBones(boneCount), nullptr);
        auto gpu = Shot(blended ? "render_skin_gpu.png" : "render_skin_rigid_gpu.png");
        ASSERT_TRUE(gpu);

        auto baked = std::make_shared<Mesh>("Baked");
        // Writes the posed vertices into a plain mesh. The figure's root and the new object both
        // have an untouched transform, so the copy stands in the same place.
        skin->BakeMesh(*baked);
        // Only one of the two may be drawn in the second picture, or the figure would cover any
        // error in its copy.
        skin->SetEnabled(false);
        GameObject* copy = GameObject::Create("Copy");
        copy->AddComponent<MeshFilter>()->sharedMesh = baked;
        copy->AddComponent<MeshRenderer>()->sharedMaterial = mat;
        // One frame more than the interval, so that the shadow map is redrawn with the copy as its
        // caster.
        for (int i = 0; i < QualitySettings::shadowUpdateInterval + 1; ++i) Engine::Frame();
        auto cpu = Shot(blended ? "render_skin_cpu.png" : "render_skin_rigid_cpu.png");
        // Removed at once, so that it is not drawn over the skinned figure in the next pass, and
        // before the ASSERT so that a failure does not skip it.
        Object::DestroyImmediate(copy);
        ASSERT_TRUE(cpu);

        // The raised hand is drawn (the rest pose would leave it empty), and both pictures match, shadow included.
        Vector3 hand = cam->WorldToScreenPoint(arm->transform->TransformPoint({1.3f, 0, 0}));
        // The sample is 1.3 along the arm from its pivot, just short of the tip at 1.4.
        Color atHand = At(*gpu, hand);
        EXPECT_GT(atHand.r, 0.4f) << atHand.ToString();
        EXPECT_LT(atHand.b, atHand.r * 0.5f) << atHand.ToString();
        int differ = 0, figure = 0;
        for (int y = 0; y < gpu->height(); ++y)
            for (int x = 0; x < gpu->width(); ++x) {
                Color a = gpu->GetPixel(x, y), b = cpu->GetPixel(x, y);
                // The three channel differences are added up, so 0.02 in each is about the limit
                // for one pixel.
                if (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.06f) ++differ;
                if (a.r > 0.4f && a.b < a.r * 0.5f) ++figure;
            }
        // Two pictures without the figure would match perfectly, so enough reddish pixels must be
        // present for the comparison to count.
        EXPECT_GT(figure, 300);
        // For 180 x 320 pixels the limit is 57600 / 500 = 115, which leaves room for small
        // differences along edges.
        EXPECT_LT(differ, gpu->width() * gpu->height() / 500) << differ << " pixels differ";
    }
}

TEST_F(RenderPixelTest, TextDrawsInItsColourFromTheCoverageAtlas) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform->SetPosition({0, 0, -5});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 1, 1);
    auto* text = GameObject::Create("Text")->AddComponent<TextMesh>();
    // A full block fills its cell, so the centre of the bounds is certain to be covered; with a
    // letter it could fall into a gap.
    text->text = "\u2588";  // a full block
    text->characterSize = 2;
    // Red on blue lets both samples be judged on two channels, one that must be high and one that
    // must be low.
    text->color = Color(1, 0, 0, 1);
    // Read after the text and size are set, since both decide the bounds.
    Bounds b = text->bounds();
    auto img = Shot("render_text.png");
    ASSERT_TRUE(img);
    Color inside = At(*img, cam->WorldToScreenPoint(b.center));
    // The right edge is one extent from the centre, so two extents lie half a glyph width outside
    // it.
    Color beside = At(*img, cam->WorldToScreenPoint(b.center + Vector3(b.extents.x * 2, 0, 0)));
    EXPECT_GT(inside.r, 0.9f) << inside.ToString();  // the text's colour, fully covered
    EXPECT_LT(inside.b, 0.1f) << inside.ToString();
    EXPECT_GT(beside.b, 0.9f) << beside.ToString();  // clear coverage: the background
    EXPECT_LT(beside.r, 0.1f) << beside.ToString();
}

}  // namespace
