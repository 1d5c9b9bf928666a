/*
 * Checks how materials are shared between renderers, how named properties reach the fields the
 * shaders read, and how a texture keeps and encodes its pixels on the CPU. The material tests
 * create primitives or materials on the engine fixture, while the texture test runs without it.
 * Sharing depends on call order: edits to a shared material reach its users until material() is
 * called on one of them, which gives that renderer its own copy, and SetMaterial puts it back to
 * sharing.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

using namespace engine;

class MaterialTest : public testing_support::EngineTest {};

TEST_F(MaterialTest, SharedChangesReachEveryUserUntilARendererTakesItsOwnCopy) {
    auto shared = Material::Create(Color::red());
    auto* a = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    a->sharedMaterial = b->sharedMaterial = shared;

    shared->color = Color::green();
    EXPECT_EQ(a->effectiveMaterial().color, Color::green());
    EXPECT_EQ(b->effectiveMaterial().color, Color::green());

    Material* own = a->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(own->color, Color::green());  // copied from the shared one
    EXPECT_EQ(a->material(), own);          // the same instance afterwards
    own->color = Color::blue();
    EXPECT_EQ(b->effectiveMaterial().color, Color::green());
    shared->color = Color::white();  // the instance no longer follows the shared material
    EXPECT_EQ(a->effectiveMaterial().color, Color::blue());
    EXPECT_EQ(a->sharedMaterial.get(), own);  // like the original: the instance becomes the shared material

    // Assigning a material ends the instanced state, so the next material() call has to make a
    // fresh copy instead of handing out the shared object.
    a->SetMaterial(shared);
    EXPECT_FALSE(a->hasInstancedMaterial());
    EXPECT_NE(a->material(), shared.get());
}

TEST_F(MaterialTest, RendererWithoutMaterialCopiesTheDefaultNotChangesIt) {
    auto* r = CreatePrimitive(PrimitiveType::Sphere)->GetComponent<MeshRenderer>();
    r->material()->color = Color::red();
    EXPECT_EQ(Material::defaultMaterial()->color, Color::white());
}

TEST_F(MaterialTest, NamedPropertiesAndTheShaderInputs) {
    Material m;
    m.SetColor("_Color", Color::yellow());
    EXPECT_EQ(m.color, Color::yellow());
    m.SetColor("_EmissionColor", Color(0.2f, 0, 0, 1));
    EXPECT_EQ(m.emission(), Color(0.2f, 0, 0, 1));
    m.SetFloat("_Rim", 0.6f);
    m.SetFloat("_Glossiness", 0.3f);  // unknown to the shaders: kept
    EXPECT_FLOAT_EQ(m.rim(), 0.6f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.3f);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    // A name that was never set reads as 0 rather than failing.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0);
    auto tex = std::make_shared<Texture2D>(2, 2);
    m.SetTexture("_MainTex", tex);
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    m.SetTextureScale("_MainTex", {2, 2});
    EXPECT_EQ(m.mainTexture, tex);
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.5f, 0));
    // An alpha below 1 given to Create is enough to pick transparent blending.
    EXPECT_EQ(Material::Create(Color(1, 1, 1, 0.5f))->blendMode, BlendMode::Transparent);
}

TEST(TextureTest, PixelsAreBottomUpAndSurviveAPngRoundTrip) {
    Texture2D t(3, 2, Color::black());
    t.SetPixel(0, 0, Color::red());    // bottom-left
    t.SetPixel(2, 1, Color::blue());   // top-right
    t.SetPixel(9, 9, Color::green());  // outside: ignored
    auto png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    auto back = Texture2D::LoadFromMemory(png.data(), png.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->GetPixel(0, 0), Color::red());
    // This also guards the write at (9, 9): clamped to the edge it would land on (2, 1) and turn
    // the blue pixel green.
    EXPECT_EQ(back->GetPixel(2, 1), Color::blue());
    EXPECT_EQ(back->GetPixel(1, 0), Color::black());

    testing_support::LogCapture log;
    Log::SetConsole(false);
    EXPECT_FALSE(Texture2D::LoadFromFile("/nonexistent/file.png"));
    uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_FALSE(Texture2D::LoadFromMemory(junk, 4));
    Log::SetConsole(true);
    // One message for the missing file and one for the four junk bytes; the capture counts them
    // although the console is muted.
    EXPECT_EQ(log.Count("[Texture]"), 2);
}
