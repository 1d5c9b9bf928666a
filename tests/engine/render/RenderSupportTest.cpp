// Quality levels, screen and device info, look-at constraints, 2D batching, fonts and captures, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/LookAtConstraint.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SystemInfo.h"
#include "engine/render/TextMesh.h"
#include "engine/render/internal/Device.h"
#include "engine/render/internal/Draw2DBatch.h"
#include "support/EngineFixture.h"

using namespace engine;

// Adds nothing to EngineTest but its own suite name. Tests that create objects or step frames use
// it, while the FontTest cases are plain TESTs because they work on a FontAtlas directly.
class RenderSupportTest : public testing_support::EngineTest {};

// Walks a table of expected settings. The last row asks for level 7 and repeats the values of
// level 3, so a request past the top must clamp: min(7, 3) = 3.
TEST_F(RenderSupportTest, QualityLevelsApplyTheirRows) {
    struct Row {
        int level;
        float scale;
        ShadowQuality shadows;
        int aa, shadowInterval;
    } rows[] = {{0, 0.7f, ShadowQuality::Disable, 0, 1},
                {1, 0.8f, ShadowQuality::HardOnly, 0, 2},
                {2, 0.9f, ShadowQuality::All, 0, 2},
                {3, 1.0f, ShadowQuality::All, 1, 1},
                {7, 1.0f, ShadowQuality::All, 1, 1}};
    for (auto& r : rows) {
        QualitySettings::SetQualityLevel(r.level);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), std::min(r.level, 3));
        EXPECT_FLOAT_EQ(QualitySettings::resolutionScalingFixedDPIFactor, r.scale);
        EXPECT_EQ(QualitySettings::shadows, r.shadows);
        EXPECT_EQ(QualitySettings::antiAliasing, r.aa);
        EXPECT_EQ(QualitySettings::shadowUpdateInterval, r.shadowInterval);
    }
    EXPECT_STREQ(QualitySettings::names()[3], "Ultra");
    // The settings are static and outlive the loop, so level 2 is put back rather than leaving the
    // clamped level 3 behind.
    QualitySettings::SetQualityLevel(2);
}

TEST_F(RenderSupportTest, ScreenAndDeviceInfoOnTheNullDevice) {
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    // Orientation is derived from the shape of the screen: 540 x 960 is taller than wide and gives
    // Portrait, while 1280 x 720 gives LandscapeLeft. With no insets set, the safe area is the
    // full new size.
    Screen::SetResolution(1280, 720);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1280, 720));
    // Size and device description are global state, so this test sets both back by hand, here and
    // on its last line.
    Screen::SetResolution(540, 960);
    EXPECT_FALSE(RenderPipeline::hasDevice());
    SystemInfo::SetNullDevice("Test GPU", "Tests", "1.2", 768);
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Test GPU");
    EXPECT_EQ(SystemInfo::graphicsDeviceVendor(), "Tests");
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), 768);
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
    SystemInfo::SetNullDevice("Null Device", "elimination", "Null 1.0", 1024);
}

TEST_F(RenderSupportTest, SafeAreaInsetsFollowResizesAndClamp) {
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));  // desktop: the whole screen
    // The first and third insets come off the height, the second and fourth off the width. The
    // rectangle starts at (fourth, third) = (10, 68) and measures 540 - 10 - 0 = 530 by 960 - 88 -
    // 68 = 804.
    Screen::SetSafeAreaInsets(88, 0, 68, 10);
    EXPECT_EQ(Screen::safeArea(), Rect(10, 68, 530, 804));
    // The insets are stored apart from the screen size, so a resize applies the same ones again:
    // 1080 - 10 = 1070 and 1920 - 156 = 1764.
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(Screen::safeArea(), Rect(10, 68, 1070, 1764));
    Screen::SetSafeAreaInsets(2000, -5, 0, 0);  // taller than the screen; negative counts as none
    // 1920 - 2000 would be negative, so the height stops at 0. The -5 is taken as 0 and leaves the
    // width at the full 1080 instead of widening it.
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 0));
    Screen::SetResolution(540, 960);
    Screen::SetSafeAreaInsets(0, 0, 0, 0);
}

// Lights are ranked by intensity over squared distance from the camera, after dropping directional
// lights, disabled ones and those whose range does not reach the view. Several lamps are placed so
// that a missing filter would change the order as well as the count.
TEST_F(RenderSupportTest, LocalLightsInViewStrongestFirst) {
    GameObject* camGo = GameObject::Create("Camera");
    Camera* cam = camGo->AddComponent<Camera>();  // at the origin looking along +Z
    cam->farClipPlane = 100;
    auto add = [](LightType type, Vector3 at, float intensity, float range) {
        GameObject* go = GameObject::Create("Lamp");
        go->transform->SetPosition(at);
        Light* l = go->AddComponent<Light>();
        l->type = type;
        l->intensity = intensity;
        l->range = range;
        return l;
    };
    add(LightType::Directional, {0, 5, 5}, 1, 10);     // the sun is not a local light
    Light* nearDim = add(LightType::Point, {0, 0, 4}, 0.5f, 3);
    Light* far = add(LightType::Point, {0, 0, 40}, 1, 5);
    Light* spot = add(LightType::Spot, {1, 0, 3}, 2, 6);
    // Its weight of 5/400 = 0.0125 would beat the 0.1/9 = 0.011 of the next lamp behind the
    // camera, so it has to be dropped by reach and not by rank. From z = -20 a range of 5 ends at
    // z = -15.
    add(LightType::Point, {0, 0, -20}, 5, 5);           // behind the camera, out of reach
    // From z = -3 a range of 8 extends to z = 5, in front of the camera. Culling on the light's
    // position alone would lose it.
    Light* behindReaching = add(LightType::Point, {0, 0, -3}, 0.1f, 8);  // behind, but its light reaches in
    Light* off = add(LightType::Point, {0, 1, 6}, 9, 5);
    // Left enabled, this lamp would come first: 9 over a squared distance of 37 is about 0.24,
    // against 0.2 for the spot.
    off->SetEnabled(false);
    spot->spotAngle = 60;
    // Turning 90 degrees about X takes the forward axis from +Z to -Y, which is the direction.y of
    // -1 checked below.
    spot->transform->SetEulerAngles({90, 0, 0});  // pointing down
    render_internal::LocalLight out[render_internal::kMaxLocalLights];
    int n = render_internal::GatherLocalLights(*cam, out, render_internal::kMaxLocalLights);
    ASSERT_EQ(n, 4);
    // Weights: spot 2/10, near 0.5/16, behind 0.1/9, far 1/1600.
    EXPECT_EQ(out[0].position, spot->transform->position());
    EXPECT_EQ(out[1].position, nearDim->transform->position());
    EXPECT_EQ(out[2].position, behindReaching->transform->position());
    EXPECT_EQ(out[3].position, far->transform->position());
    // spotAngle is the full cone, so the cosine is that of half of it, 30 degrees, about 0.866.
    // The inner cone is narrower, hence its larger cosine.
    EXPECT_NEAR(out[0].spotOuterCos, std::cos(30 * Mathf::Deg2Rad), 1e-4f);
    EXPECT_GT(out[0].spotInnerCos, out[0].spotOuterCos);
    EXPECT_NEAR(out[0].direction.y, -1, 1e-4f);
    // A cosine cannot fall below -1, so with a limit under that value a cone test passes in every
    // direction and a point light needs no separate case.
    EXPECT_LT(out[1].spotOuterCos, -1);  // a point light has no cone
    EXPECT_NEAR(out[0].color.r, 2, 1e-3f);  // linear colour times intensity
    // Fewer slots keep the strongest.
    ASSERT_EQ(render_internal::GatherLocalLights(*cam, out, 2), 2);
    EXPECT_EQ(out[1].position, nearDim->transform->position());
}

// Traces the constraint from two equal sources to one, then to zero overall weight, then to no
// usable source. A frame is run after each change, before the rotation is read.
TEST_F(RenderSupportTest, LookAtBlendsItsWeightedSources) {
    GameObject* head = GameObject::Create("Head");
    auto* c = head->AddComponent<LookAtConstraint>();
    GameObject* a = GameObject::Create("A");
    a->transform->SetPosition({10, 0, 0});
    GameObject* b = GameObject::Create("B");
    b->transform->SetPosition({0, 0, 10});
    c->AddSource({a->transform, 1});
    // Equal weights aim at the midpoint (5, 0, 5), so forward is about (0.707, 0, 0.707): x equals
    // z and both exceed 0.6.
    c->AddSource({b->transform, 1});
    Frames(1);
    Vector3 f = head->transform->forward();
    EXPECT_NEAR(f.x, f.z, 1e-4f);  // halfway between the two
    EXPECT_GT(f.x, 0.6f);
    // With weight 0 the second source drops out of the blend, and the head turns fully to A on +X.
    c->SetSource(1, {b->transform, 0});
    Frames(1);
    EXPECT_NEAR(head->transform->forward().x, 1, 1e-4f);
    c->weight = 0;  // at rest
    Frames(1);
    EXPECT_NEAR(head->transform->forward().z, 1, 1e-4f);
    c->weight = 1;
    // B is still listed but has weight 0, so losing A leaves a total weight of zero. The result
    // has to be the rest pose along +Z and not a division by that zero.
    Object::Destroy(a);  // its source is gone: rest pose, no crash
    Frames(2);
    EXPECT_NEAR(head->transform->forward().z, 1, 1e-4f);
}

TEST_F(RenderSupportTest, Draw2DBatchesByTextureAndClip) {
    // The counters start at -1, a value no queue can report, so a pass that never ran fails the
    // checks instead of looking like an empty queue.
    int vertices = -1, batches = -1, afterClip = -1;
    Texture2D tex(4, 4);
    // The quads are queued inside an overlay pass, which runs during Frames(1) below. The lambda
    // captures locals by reference, so the counters and the texture must still be alive at that
    // point.
    RenderPipeline::AddOverlayPass(0, [&] {
        Draw2D::Quad(Rect(0, 0, 10, 10), Color::red());
        Draw2D::Quad(Rect(20, 0, 10, 10), Color::green());  // same batch
        Draw2D::Quad(Rect(40, 0, 10, 10), Color::white(), &tex);
        Draw2D::PushClip(Rect(0, 0, 50, 50));
        Draw2D::Quad(Rect(100, 100, 10, 10), Color::white(), &tex);  // clipped away: nothing queued
        // Three quads of four vertices make 12. The fourth lies at (100, 100), outside the 50 x 50
        // clip, and must add nothing.
        afterClip = Draw2D::queuedVertices();
        // Nine patches of four vertices add 36, for 48 in total. The texture is the one used
        // before the clip, but the changed clip forces a new batch.
        Draw2D::NineSlice(Rect(0, 0, 40, 40), &tex, Vector4(1, 1, 1, 1), Color::white(), 4);
        Draw2D::PopClip();
        vertices = Draw2D::queuedVertices();
        batches = Draw2D::queuedBatches();
    });
    Frames(1);
    EXPECT_EQ(afterClip, 12);
    EXPECT_EQ(vertices, 12 + 9 * 4);
    EXPECT_EQ(batches, 3);  // white, texture, texture under the clip
}

// Checks that an amount of 0 queues nothing and that a partial radial fill stays within its
// rectangle and its uv range, corners included.
TEST_F(RenderSupportTest, FilledDrawsOnlyTheAmountAndStaysInside) {
    int full = -1, none = -1;
    bool inside = true;
    RenderPipeline::AddOverlayPass(0, [&] {
        Draw2D::Filled(Rect(0, 0, 100, 100), Color::white(), nullptr, Rect(0, 0, 1, 1), FillMethod::Radial360, 0, 0);
        none = Draw2D::queuedVertices();
        Draw2D::Filled(Rect(10, 20, 100, 50), Color::white(), nullptr, Rect(0, 0, 1, 1), FillMethod::Radial360, 2,
                       0.6f);
        full = Draw2D::queuedVertices();
        // Rect(10, 20, 100, 50) spans x 10 to 110 and y 20 to 70. The small margins absorb
        // rounding where the fill's edge meets the border. Reading the raw vertices has to happen
        // inside the pass, while they are still queued.
        for (const auto& v : draw2d_internal::Vertices())
            inside = inside && v.x >= 10 - 1e-3f && v.x <= 110 + 1e-3f && v.y >= 20 - 1e-3f && v.y <= 70 + 1e-3f &&
                     v.u >= -1e-4f && v.u <= 1 + 1e-4f;
    });
    Frames(1);
    EXPECT_EQ(none, 0);
    EXPECT_GT(full, 6);
    EXPECT_TRUE(inside);
    int w = -1;
    RenderPipeline::AddOverlayPass(1, [&] {
        // A horizontal fill of 0.25 is one plain quad, so exactly 4 vertices are expected.
        // Anything left in the queue from the earlier fills would raise the count.
        Draw2D::Filled(Rect(0, 0, 200, 10), Color::white(), nullptr, Rect(0, 0, 1, 1), FillMethod::Horizontal, 1,
                       0.25f);
        w = Draw2D::queuedVertices();
    });
    Frames(1);
    EXPECT_EQ(w, 4);
}

TEST(FontTest, TheFallbackChainCoversLatinAndHangul) {
    FontAtlas* f = FontAtlas::Default();
    ASSERT_TRUE(f->valid()) << "DejaVu Sans is missing (fonts-dejavu-core)";
    const GlyphInfo& a = f->Glyph('A', 32);
    EXPECT_TRUE(a.found);
    EXPECT_GT(a.advance, 10);
    EXPECT_GT(a.size.y, 15);
    // Doubling the size should double the width. The tolerance of 1 leaves room for advances that
    // do not scale exactly.
    float w1 = f->MeasureWidth("AAAA", 32), w2 = f->MeasureWidth("AAAA", 64);
    EXPECT_NEAR(w2, w1 * 2, 1);
    EXPECT_GT(f->LineHeight(32), 32);
    // U+D55C (Hangul) comes from Noto Sans CJK when installed.
    std::ifstream noto("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    // The Hangul check depends on an optional font, so it is skipped where the file cannot be
    // opened.
    if (noto) {
        EXPECT_TRUE(f->Glyph(0xD55C, 32).found);
    }
    EXPECT_FALSE(f->Glyph(0x10FFFD, 32).found);  // private use: replaced
    size_t i = 0;
    // 0xC3 opens a two-byte UTF-8 sequence, and the string ends before the second byte. Decoding
    // must give the replacement character U+FFFD instead of reading past the end.
    std::string bad = "\xC3";
    EXPECT_EQ(FontAtlas::NextCodepoint(bad, i), 0xFFFDu);
    i = 0;
    // The payload bits of the three bytes are 1101, 010101 and 011100, which join to 0xD55C. The
    // index is advanced past the whole sequence, from 0 to 3, which is why it was reset above.
    EXPECT_EQ(FontAtlas::NextCodepoint("\xED\x95\x9C", i), 0xD55Cu);
    EXPECT_EQ(i, 3u);
}

// Asking for a glyph settles its metrics and uv but leaves the texture unallocated. The
// beforeUpload hook then creates the atlas and draws the waiting glyphs, and the test calls it by
// hand to stand in for an upload.
TEST(FontTest, GlyphsAreRasterisedOnlyWhenTheAtlasIsUploaded) {
    FontAtlas f({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    ASSERT_TRUE(f.valid()) << "DejaVu Sans is missing (fonts-dejavu-core)";
    GlyphInfo block = f.Glyph(0x2588, 48);  // full block: covers its whole box
    EXPECT_GT(f.MeasureWidth("Hello", 32), 50);
    EXPECT_GT(block.size.x, 20);
    EXPECT_EQ(f.atlas()->width(), 0) << "layout alone must not allocate the atlas";
    ASSERT_TRUE(f.atlas()->beforeUpload);
    f.atlas()->beforeUpload();
    const Texture2D& atlas = *f.atlas();
    ASSERT_EQ(atlas.width(), 2048);
    EXPECT_TRUE(atlas.coverageOnly());
    // The atlas stores coverage alone, so pixels32 holds 2048 x 2048 single bytes here and not
    // four bytes per texel. GetPixel still answers with a full colour.
    EXPECT_EQ(atlas.pixels32().size(), (size_t)2048 * 2048) << "one byte per texel";
    // uv runs from 0 to 1 over the atlas, so multiplying by 2048 gives texel coordinates. A full
    // block is solid at its centre, which makes one sample enough.
    Vector2 mid = block.uv.center() * 2048.0f;
    EXPECT_EQ(atlas.GetPixel((int)mid.x, (int)mid.y), Color::white()) << "the bitmap lands where its uv points";
    // Three texels past the right edge must still be empty, showing that the bitmap does not spill
    // over its uv box.
    Vector2 off = Vector2(block.uv.xMax(), block.uv.center().y) * 2048.0f + Vector2(3, 0);
    EXPECT_EQ(atlas.GetPixel((int)off.x, (int)off.y).a, 0) << "nothing beside it";
    // Glyphs added later reach the same texture on the next upload.
    GlyphInfo later = f.Glyph(0x2588, 96);
    f.atlas()->beforeUpload();
    mid = later.uv.center() * 2048.0f;
    EXPECT_EQ(atlas.GetPixel((int)mid.x, (int)mid.y).a, 1);
}

TEST_F(RenderSupportTest, TextSpriteAndLineBuildTheirGeometry) {
    auto* text = GameObject::Create("T")->AddComponent<TextMesh>();
    text->text = "AB\nC";
    text->anchor = TextAnchor::LowerLeft;
    const Mesh* m = text->DrawMesh();
    // Three visible glyphs give 3 x 4 = 12 vertices, and the line break gives none.
    EXPECT_EQ(m->vertexCount(), 12);
    // Line height is measured at 64 pixels and divided by 64, so two lines are compared in world
    // units. The LowerLeft anchor puts the text above y = 0.
    EXPECT_NEAR(text->size().y, 2 * FontAtlas::Default()->LineHeight(64) / 64, 1e-3f);
    EXPECT_GE(m->bounds().min().y, -1e-3f);
    auto* sprite = GameObject::Create("S")->AddComponent<SpriteRenderer>();
    sprite->sprite = WorldSprite::Create(std::make_shared<Texture2D>(100, 50), {}, {0.5f, 0.5f}, 100, {10, 10, 10, 10});
    // 100 pixels at 100 pixels per unit make the sprite 1 unit wide, and its 50 pixels make it 0.5
    // high. The tile count below rests on these sizes.
    EXPECT_NEAR(sprite->DrawMesh()->bounds().size().x, 1, 1e-4f);
    sprite->drawMode = SpriteDrawMode::Sliced;
    sprite->size = {3, 2};
    // Mode and size are plain fields, so Rebuild is called after changing them and before the mesh
    // is read again. Sliced gives nine quads, 36 vertices, stretched to the width of 3.
    sprite->Rebuild();
    EXPECT_EQ(sprite->DrawMesh()->vertexCount(), 36);
    EXPECT_NEAR(sprite->DrawMesh()->bounds().size().x, 3, 1e-4f);
    sprite->drawMode = SpriteDrawMode::Tiled;
    sprite->Rebuild();
    EXPECT_EQ(sprite->DrawMesh()->vertexCount(), 3 * 4 * 4);  // 3 x 4 tiles of 1 x 0.5
    // Comparing addresses checks that repeated calls return the same material and do not build a
    // new one for each draw.
    EXPECT_EQ(&sprite->effectiveMaterial(), &sprite->effectiveMaterial());
    EXPECT_EQ(sprite->effectiveMaterial().mainTexture, sprite->sprite->texture);

    GameObject* camGo = GameObject::Create("Cam");
    camGo->transform->SetPosition({0, 0, -10});
    Camera* cam = camGo->AddComponent<Camera>();
    auto* line = GameObject::Create("L")->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    line->startWidth = line->endWidth = 0.5f;
    // The line's mesh is prepared for a given camera, so this call comes before DrawMesh. Three
    // points give two vertices apiece, and the two segments between them two triangles apiece.
    line->PrepareDraw(*cam);
    EXPECT_EQ(line->DrawMesh()->vertexCount(), 6);
    EXPECT_EQ(line->DrawMesh()->triangleCount(), 4);
    // The points span 1 in y and the width adds about 0.5. The tolerance covers the slanted end,
    // where half the width set across a 45 degree segment rises about 0.18 and not 0.25.
    EXPECT_NEAR(line->DrawMesh()->bounds().size().y, 1.5f, 0.2f);
}

// A copy of a drawn object is drawn itself, and hiding or destroying either keeps the other in the list.
TEST_F(RenderSupportTest, CopiesOfDrawnRenderersJoinTheListOnTheirOwn) {
    GameObject* original = CreatePrimitive(PrimitiveType::Cube, "Block");
    Renderer* drawn = original->GetComponent<MeshRenderer>();
    // Counts entries instead of just looking for one, so a renderer registered twice would show up
    // as 2.
    auto listed = [](Renderer* r) {
        const auto& all = ActiveRenderers();
        return std::count(all.begin(), all.end(), r);
    };
    ASSERT_EQ(listed(drawn), 1);
    GameObject* copy = Instantiate(original);
    Renderer* twin = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(listed(twin), 1) << "the copy is drawn";
    twin->SetEnabled(false);
    EXPECT_EQ(listed(twin), 0);
    EXPECT_EQ(listed(drawn), 1) << "hiding the copy left the original drawn";
    twin->SetEnabled(true);
    Object::Destroy(original);
    // Destruction is carried out by the frame, so one has to run before the list is checked for
    // the copy and for destroyed renderers.
    Engine::Frame();
    EXPECT_EQ(listed(twin), 1) << "destroying the original left the copy drawn";
    for (Renderer* r : ActiveRenderers()) EXPECT_FALSE(r->IsDestroyed());
}

TEST_F(RenderSupportTest, CapturesWriteSizedPngsOnTheNullDevice) {
    GameObject* camGo = GameObject::Create("Cam");
    Camera* cam = camGo->AddComponent<Camera>();
    std::string path = ::testing::TempDir() + "camera_capture.png";
    ASSERT_TRUE(ScreenCapture::CaptureCamera(cam, 64, 32, path));
    auto img = Texture2D::LoadFromFile(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width(), 64);
    EXPECT_EQ(img->height(), 32);
    // The camera had no target texture before the capture and must not keep one afterwards, or its
    // later frames would go there.
    EXPECT_EQ(cam->targetTexture, nullptr);  // left as it was

    std::string shot = ::testing::TempDir() + "screen_capture.png";
    // Removes a file left by an earlier run, so loading the screenshot below proves that this run
    // wrote it.
    std::remove(shot.c_str());
    ScreenCapture::CaptureScreenshotAt(0.1, shot);
    // The delay of 0.1 s has to fall between the third frame and the eighth: the request is still
    // pending here and gone after five more frames.
    Frames(3);
    EXPECT_EQ(ScreenCapture::pendingCount(), 1);
    Frames(5);
    EXPECT_EQ(ScreenCapture::pendingCount(), 0);
    auto s = Texture2D::LoadFromFile(shot);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width(), Screen::width());
    testing_support::LogCapture log;
    // Both captures below are meant to fail, one on a directory that does not exist and one on a
    // null camera, so console output is off until they are done.
    Log::SetConsole(false);
    EXPECT_FALSE(ScreenCapture::CaptureCamera(cam, 8, 8, "/nonexistent/dir/x.png"));
    EXPECT_FALSE(ScreenCapture::CaptureCamera(nullptr, 8, 8, shot));
    Log::SetConsole(true);
}

// Covers CPU baking, bounds and the choice between CPU and GPU skinning. Weights that point at no
// bone, or that add up to less than 1, must fall back to the root.
TEST_F(RenderSupportTest, SkinnedVerticesFollowTheirBones) {
    GameObject* root = GameObject::Create("Figure");
    GameObject* bone = GameObject::Create("Arm", root->transform);
    GameObject* other = GameObject::Create("Leg", root->transform);
    bone->transform->SetLocalPosition({1, 0, 0});
    auto* r = root->AddComponent<SkinnedMeshRenderer>();
    // Works on a copy of the cube, so the bone weights do not end up on the shared primitive mesh.
    auto mesh = std::make_shared<Mesh>(*Primitives::Cube());
    std::vector<BoneWeight> w(mesh->vertexCount(), BoneWeight::Rigid(0));
    w[0] = BoneWeight::Rigid(-1);  // stays with the root
    w[2].boneIndex1 = 1, w[2].weight0 = 0.25f, w[2].weight1 = 0.75f;
    w[3].weight0 = 0.5f;  // the other half stays with the root
    w[4].boneIndex0 = 7;  // no such bone: stays with the root
    mesh->SetBoneWeights(w);
    r->sharedMesh = mesh;
    r->bones = {Ref<Transform>(bone->transform), Ref<Transform>(other->transform)};
    // Taken while both bones stand in their rest places. Skinning then yields the rest mesh until
    // a bone moves, which the first bake confirms.
    r->bindposes = {bone->transform->worldToLocalMatrix(), other->transform->worldToLocalMatrix()};
    Mesh baked;
    Frames(1);
    r->BakeMesh(baked);
    EXPECT_NEAR(Vector3::Distance(baked.vertices()[1], mesh->vertices()[1]), 0, 1e-5f);
    bone->transform->SetLocalPosition({1, 2, 0});
    other->transform->SetLocalPosition({0, 0, 4});
    Frames(1);
    r->BakeMesh(baked);
    const auto& rest = mesh->vertices();
    struct Case {
        int vertex;
        Vector3 moved;
    } cases[] = {{0, {0, 0, 0}}, {1, {0, 2, 0}}, {2, {0, 0.5f, 3}}, {3, {0, 1, 0}}, {4, {0, 0, 0}}};
    for (const Case& c : cases)
        EXPECT_NEAR(Vector3::Distance(baked.vertices()[c.vertex] - rest[c.vertex], c.moved), 0, 1e-4f) << c.vertex;
    // The cube's top is at 0.5, and the arm lifts it by 2.
    EXPECT_NEAR(r->bounds().max().y, 2.5f, 1e-4f);
    Bounds b = r->bounds();
    b.extents += Vector3(1e-4f, 1e-4f, 1e-4f);
    for (const Vector3& v : baked.vertices()) EXPECT_TRUE(b.Contains(v)) << "blended vertices inside the bounds too";
    // Bad indices leave the GPU out: the CPU checks them and draws its own copy.
    int count = -1;
    EXPECT_EQ(r->DrawBones(count), nullptr);
    EXPECT_NE(r->DrawMesh(), mesh.get());
    EXPECT_NEAR(r->DrawMesh()->vertices()[1].y - rest[1].y, 2, 1e-4f);
    // With index 7 replaced, the GPU path opens up although vertex 0 still uses -1. That index
    // means the root and has its own matrix, while 7 was simply out of range.
    w[4].boneIndex0 = 0;
    mesh->SetBoneWeights(w);
    EXPECT_EQ(r->DrawMesh(), mesh.get()) << "the GPU skins the rest mesh itself";
    ASSERT_NE(r->DrawBones(count), nullptr);
    EXPECT_EQ(count, 3) << "both bones and the root";
    Object::Destroy(bone);  // a lost bone leaves its vertices at rest
    // The destroyed bone is still listed in the renderer, so skinning has to notice the dead
    // reference. Vertex 1 drops back from its lift of 2 to its rest height.
    Frames(2);
    r->BakeMesh(baked);
    EXPECT_NEAR(baked.vertices()[1].y, rest[1].y, 1e-5f);
}

TEST_F(RenderSupportTest, SkinnedBoundsAndVisibilityFollowTheBones) {
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>();
    GameObject* root = GameObject::Create("Figure");
    GameObject* bone = GameObject::Create("Arm", root->transform);
    auto* r = root->AddComponent<SkinnedMeshRenderer>();
    auto mesh = std::make_shared<Mesh>(*Primitives::Cube());
    // Ties the whole mesh to one bone, so moving that bone moves everything drawn while the root
    // stays in the camera's view.
    mesh->SetBoneWeights(std::vector<BoneWeight>(mesh->vertexCount(), BoneWeight::Rigid(0)));
    r->sharedMesh = mesh;
    r->bones = {Ref<Transform>(bone->transform)};
    r->bindposes = {bone->transform->worldToLocalMatrix()};
    Mesh baked;
    // Bounds hold every skinned vertex, turned or moved, and culling reads them: the arm leaving the view hides it.
    struct Pose {
        Vector3 at, euler;
        bool visible;
    } poses[] = {{{0, 0, 0}, {0, 0, 0}, true}, {{0.5f, 1, 0}, {30, 45, 10}, true}, {{0, 0, -30}, {}, false}};
    for (const Pose& p : poses) {
        bone->transform->SetLocalPosition(p.at);
        bone->transform->SetLocalRotation(Quaternion::Euler(p.euler));
        // Visibility is settled while a frame renders, so one must run after the bone moves. In
        // the last pose z = -30 lies behind the camera at z = -10.
        Frames(1);
        EXPECT_EQ(r->isVisible(), p.visible) << p.at.z;
        Bounds b = r->bounds();
        b.extents += Vector3(1e-4f, 1e-4f, 1e-4f);
        r->BakeMesh(baked);
        for (const Vector3& v : baked.vertices()) EXPECT_TRUE(b.Contains(v)) << p.at.y;
        // One box per bone: as tight as the skinned vertices' own box.
        EXPECT_NEAR(Vector3::Distance(b.size(), baked.bounds().size()), 0, 1e-3f);
    }
}
