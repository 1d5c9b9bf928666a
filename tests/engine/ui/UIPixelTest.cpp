// The UI drawn for real through SDL's offscreen driver: canvas scaling, colours, rounded sprites, mask clipping
// and text, checked by pixels of a screenshot. Skipped only where no OpenGL 3.3 context can be made at all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class UIPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetLevel(LogLevel::Warning);
        Engine::Init(EngineConfig{});
        WindowSettings::width = 270;
        WindowSettings::height = 480;
        InstallInputModule(false);
        UISystem::Install(false);
        Log::SetConsole(false);
        gpu_ = InstallRenderModule(false);
        Log::SetConsole(true);
        WindowSettings::width = 540;
        WindowSettings::height = 960;
    }
    void TearDown() override { Engine::Shutdown(); }
    std::shared_ptr<Texture2D> Shot() {
        std::string path = ::testing::TempDir() + "ui_pixels.png";
        Engine::Frame();
        ScreenCapture::CaptureScreenshot(path);
        Engine::Frame();
        return Texture2D::LoadFromFile(path);
    }
    bool gpu_ = false;
};

Image* Box(Transform* parent, Vector2 pos, Vector2 size, Color c) {
    GameObject* go = CreateUIObject("Box", parent);
    GetRect(go)->SetAnchoredPosition(pos);
    GetRect(go)->SetSizeDelta(size);
    Image* img = go->AddComponent<Image>();
    img->SetColor(c);
    return img;
}

}  // namespace

TEST_F(UIPixelTest, CanvasDrawsScaledColouredClippedAndText) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    ASSERT_EQ(Screen::width(), 270);
    GameObject* root = CreateUIObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();  // 1080 wide: a quarter of a pixel per canvas unit
    Image* bg = Box(root->transform, {0, 0}, {0, 0}, Color::white());
    GetRect(bg)->StretchToParent();
    Box(root->transform, {-270, 480}, {400, 400}, Color::red());
    Image* rounded = Box(root->transform, {270, 480}, {400, 400}, Color::blue());
    rounded->SetSprite(Sprites::RoundedRect(40));
    rounded->SetType(Image::Type::Sliced);
    // A green bar inside a 200-wide mask: clipped at the mask's edges.
    Image* mask = Box(root->transform, {0, -300}, {200, 200}, Color::white());
    mask->gameObject->AddComponent<Mask>()->showMaskGraphic = false;
    Box(mask->transform, {0, 0}, {800, 100}, Color::green());
    GameObject* label = CreateUIObject("Label", root->transform);
    GetRect(label)->SetAnchoredPosition({0, -700});
    GetRect(label)->SetSizeDelta({1000, 200});
    Text* t = label->AddComponent<Text>();
    t->SetFontSize(160);
    t->SetColor(Color::black());
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetText("<b>HHHH</b>");

    auto img = Shot();
    ASSERT_TRUE(img);
    // Canvas (x, y) from the bottom-left; pixels are a quarter of that.
    auto px = [&](float x, float y) { return img->GetPixel((int)(x / 4), (int)(y / 4)); };
    Color red = px(540 - 270, 960 + 480);
    EXPECT_GT(red.r, 0.9f);
    EXPECT_LT(red.g, 0.1f);
    Color blue = px(540 + 270, 960 + 480);
    EXPECT_GT(blue.b, 0.9f);
    Color corner = px(540 + 270 - 198, 960 + 480 + 198);  // outside the rounding of the corner
    EXPECT_GT(corner.r, 0.9f) << corner.ToString();
    EXPECT_GT(px(540, 960 - 300).g, 0.9f);
    EXPECT_LT(px(540, 960 - 300).r, 0.1f);
    Color outside = px(540 + 150, 960 - 300);  // the bar goes on here, but the mask ends at 100
    EXPECT_GT(outside.r, 0.9f) << outside.ToString();
    // The text darkens its box somewhere, the box's edge stays white.
    float darkest = 1;
    for (int x = 200; x < 880; x += 4) darkest = std::min(darkest, px((float)x, 960 - 700).r);
    EXPECT_LT(darkest, 0.3f);
    EXPECT_GT(px(60, 960 - 700).r, 0.9f);
}

TEST_F(UIPixelTest, AnImageShowsARenderTargetWithItsClearParts) {
    if (!gpu_) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (SDL offscreen/EGL unavailable)";
    // A camera sees a red quad over its left half, into a target cleared to transparent.
    auto target = std::make_shared<RenderTexture>(64, 64);
    GameObject* camGo = GameObject::Create("Feed");
    camGo->transform->SetPosition({0, 0, -5});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0, 0);
    cam->farClipPlane = 10;
    cam->targetTexture = target;
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad);
    quad->transform->SetPosition({-0.5f, 0, 0});
    quad->transform->SetLocalScale({1, 2, 1});
    quad->GetComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color::red(), ShadingModel::Unlit);

    GameObject* root = CreateUIObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    Image* bg = Box(root->transform, {0, 0}, {0, 0}, Color::blue());
    GetRect(bg)->StretchToParent();
    Image* view = Box(root->transform, {0, 0}, {800, 800}, Color::white());
    view->SetSprite(SpriteOf(target));

    auto img = Shot();
    ASSERT_TRUE(img);
    auto px = [&](float x, float y) { return img->GetPixel((int)(x / 4), (int)(y / 4)); };
    Color left = px(540 - 200, 960), right = px(540 + 200, 960), outside = px(540, 960 + 600);
    EXPECT_GT(left.r, 0.9f) << "the camera's picture in the image: " << left.ToString();
    EXPECT_LT(left.b, 0.1f) << left.ToString();
    EXPECT_GT(right.b, 0.9f) << "the cleared half lets the canvas show: " << right.ToString();
    EXPECT_LT(right.r, 0.1f) << right.ToString();
    EXPECT_GT(outside.b, 0.9f) << outside.ToString();
}
