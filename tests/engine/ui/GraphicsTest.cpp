/*
 * Checks the meshes, text runs and draw list that images and texts produce from their settings.
 * Tests build a graphic with the UITest helpers, change it and read GetMesh or the line counts
 * back, often with no frame in between. Many settings are plain fields, so a dirty call usually
 * follows such a write. The canvas group test must run a frame first, because it reads what the
 * whole canvas emitted.
 */
#include "UITest.h"

namespace ui_test {

namespace {
// Adds up half the absolute cross product of two edges per triangle. Winding therefore does not
// matter, but overlapping triangles count twice, so a doubled patch shows up as too much area.
float Area(const VertexHelper& vh) {
    float a = 0;
    // Adding 2 to i, instead of subtracting it from the unsigned size, avoids wrap-around on an
    // empty mesh.
    for (size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
        Vector2 p = vh.vertices[vh.indices[i]].position, q = vh.vertices[vh.indices[i + 1]].position,
                r = vh.vertices[vh.indices[i + 2]].position;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}
}  // namespace

TEST_F(UITest, FilledImagesCoverTheirFraction) {
    Image* img = ImageBox("Fill", {0, 0}, {200, 100});
    img->SetType(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        float amount;
        float area;
    };
    // The whole box is 200 x 100 = 20000, so an amount of 0.25 expects 5000.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0.25f, 5000},
        {Image::FillMethod::Vertical, 0.5f, 10000},
        // Radial fills go by angle: on this 2:1 box the quarters and halves are exact.
        {Image::FillMethod::Radial360, 0.25f, 5000},
        {Image::FillMethod::Radial360, 0.5f, 10000},
        {Image::FillMethod::Radial360, 0.75f, 15000},
        {Image::FillMethod::Radial360, 0.0f, 0},
        {Image::FillMethod::Radial360, 1.0f, 20000},
    };
    for (const Case& c : cases) {
        img->SetFillMethod(c.method);
        img->SetFillAmount(c.amount);
        EXPECT_NEAR(Area(img->GetMesh()), c.area, 1.0f) << (int)c.method << " " << c.amount;
    }
    // On a square every eighth is an eighth of the area.
    GetRect(img)->SetSizeDelta({100, 100});
    // The fill method is still Radial360 from the last case; 7/8 of 100 x 100 is 8750.
    img->SetFillAmount(0.875f);
    EXPECT_NEAR(Area(img->GetMesh()), 8750, 1.0f);
    // Radial from the top, clockwise, a quarter: the top-right quadrant.
    img->fillOrigin = 2;
    img->SetFillAmount(0.25f);
    img->SetVerticesDirty();
    // Vertex positions are relative to the pivot at the box's centre, so the top-right quadrant
    // has no negative coordinates beyond rounding.
    for (const UIVertex& v : img->GetMesh().vertices) {
        EXPECT_GE(v.position.x, -0.01f);
        EXPECT_GE(v.position.y, -0.01f);
    }
}

TEST_F(UITest, SlicedImageKeepsCornersAndGeneratedSpritesAreRounded) {
    auto sprite = Sprites::RoundedRect(32);
    ASSERT_TRUE(sprite->hasBorder());
    const UITexture& tex = *sprite->texture;
    EXPECT_EQ(tex.rgba[3], 0);  // the very corner is outside the rounding
    // Pixels are four bytes with alpha last, so this index reads the alpha of the centre pixel.
    EXPECT_EQ(tex.rgba[((size_t)(tex.height / 2) * tex.width + tex.width / 2) * 4 + 3], 255);
    Image* img = ImageBox("Panel", {0, 0}, {500, 300});
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    const VertexHelper& m = img->GetMesh();
    EXPECT_EQ(m.vertices.size(), 9u * 4);
    // The bottom-left corner quad keeps the border's size in canvas units.
    EXPECT_NEAR(m.vertices[2].position.x - m.vertices[0].position.x, sprite->border.x, 0.01f);
    // The nine patches have to tile the panel without gaps or overlap to reach 150000.
    EXPECT_NEAR(Area(m), 500 * 300, 1.0f);
    auto circle = Sprites::Circle(64);
    EXPECT_EQ(circle->texture->rgba[3], 0);
}

TEST_F(UITest, MeshModifiersRewriteVertexColours) {
    Image* img = ImageBox("Bar", {0, 0}, {100, 100});
    auto* g = img->gameObject->AddComponent<Gradient>();
    g->from = Color::red();
    g->to = Color::blue();
    g->SetDirty();
    const VertexHelper& m = img->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].color, Color::red());   // bottom-left
    EXPECT_EQ(m.vertices[1].color, Color::blue());  // top-left
    auto* o = img->gameObject->AddComponent<Outline>();
    o->effectColor = Color::black();
    const VertexHelper& m2 = img->GetMesh();
    // The image's own 4 vertices plus four outline copies of 4 make 20.
    EXPECT_EQ(m2.vertices.size(), 20u);
    // The outline copies are drawn first, under the original.
    EXPECT_EQ(m2.vertices[m2.indices[0]].color, Color::black());
    EXPECT_EQ(m2.vertices[m2.indices[m2.indices.size() - 1]].color.a, 1.0f);
    o->SetEnabled(false);
    EXPECT_EQ(img->GetMesh().vertices.size(), 4u);
}

TEST_F(UITest, RichTextParsesNestedTagsIntoRuns) {
    std::vector<TextRun> runs;
    // A new run starts at each style change, giving a, b, c, d, e and f. A closing tag restores
    // the style around it, so e is back at size 20 and f is plain white.
    RichText::Parse("a<b>b<color=#FF000080>c<size=50>d</size><i>e</i></color></b>f", true, 20, Color::white(), false,
                    false, runs);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_NEAR(runs[2].color.r, 1, 1e-3f);
    EXPECT_NEAR(runs[2].color.a, 128 / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(runs[3].size, 50);
    EXPECT_TRUE(runs[3].bold);
    EXPECT_TRUE(runs[4].italic);
    EXPECT_NEAR(runs[4].color.g, 0, 1e-3f);
    EXPECT_FLOAT_EQ(runs[4].size, 20);
    EXPECT_EQ(runs[5].text, "f");
    EXPECT_FALSE(runs[5].bold);
    EXPECT_EQ(runs[5].color, Color::white());

    // Malformed or unknown tags stay as typed; a stray closing tag too.
    EXPECT_EQ(RichText::Strip("<size=abc>x</b><u>y</u> 3 < 4"), "<size=abc>x</b><u>y</u> 3 < 4");
    EXPECT_EQ(RichText::Strip("PLAYER LEFT: <size=16>12</size>"), "PLAYER LEFT: 12");
    // The vector still holds six runs here, so expecting one also checks that Parse replaces old
    // content.
    RichText::Parse("<b>x</b>", false, 20, Color::white(), false, false, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
}

TEST_F(UITest, TextWrapsBreaksAndFallsBackForOtherScripts) {
    RectTransform* rt = Box("Label", {0, 0}, {300, 400});
    Text* t = rt->gameObject->AddComponent<Text>();
    t->SetFontSize(40);
    t->SetText("one two three four five");
    EXPECT_GT(t->lineCount(), 1);
    int wrapped = t->lineCount();
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->SetAllDirty();
    EXPECT_EQ(t->lineCount(), 1);
    t->SetText("a\nb\n\nc");
    // The empty line between the two newlines counts: a, b, blank, c.
    EXPECT_EQ(t->lineCount(), 4);
    EXPECT_GT(wrapped, 1);

    // Every script of the game resolves to a real glyph through the fallback chain.
    auto font = Font::Default();
    for (uint32_t cp : {0x41u, 0x416u /* Ж */, 0x1EA1u /* ạ */, 0xD55Cu /* 한 */, 0x4E2Du /* 中 */, 0x3042u /* あ */}) {
        int glyph = 0;
        font->Resolve(cp, glyph);
        // Glyph 0 is a font's missing-character glyph, so a real match is above it.
        EXPECT_GT(glyph, 0) << std::hex << cp;
    }
    t->SetText("Xin chào 한국 中文");
    Frames(1);
    // The count is in characters, while the string's byte size is larger because of the accented
    // and Asian letters.
    EXPECT_EQ(t->characterCount(), Utf8::Length("Xin chào 한국 中文"));
    EXPECT_GT(t->GetMesh().vertices.size(), 0u);

    // Best fit shrinks to fit the box.
    t->SetText("A rather long sentence that will not fit");
    t->horizontalOverflow = HorizontalWrapMode::Wrap;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 200;
    rt->SetSizeDelta({300, 100});
    t->SetAllDirty();
    // The maximum allows 200, so only the 300 x 100 box can push the size below 40.
    EXPECT_LT(t->bestFitSize(), 40);
    EXPECT_GE(t->bestFitSize(), 10);
}

TEST_F(UITest, CanvasGroupAlphaReachesTheDrawList) {
    Image* img = ImageBox("Img", {0, 0}, {100, 100});
    img->SetColor({1, 1, 1, 0.5f});
    canvasGo->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Frames(1);
    const UIDrawList& dl = UISystem::drawList();
    ASSERT_EQ(dl.vertices.size(), 4u);
    // Image alpha and group alpha multiply: 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(dl.vertices[0].color.a, 0.25f, 1e-4f);
    canvasGo->GetComponent<CanvasGroup>()->SetAlpha(0);
    Frames(1);
    // At group alpha 0 the image emits no vertices at all, rather than transparent ones.
    EXPECT_TRUE(UISystem::drawList().vertices.empty());
}

}  // namespace ui_test
