// The vertex gradient: ends of the mesh get the gradient's ends, the offset and the three blends.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "foundation/UIGradient.h"
#include "support/UIRootFixture.h"

using namespace engine;

namespace {

// Each Build makes a new panel and points image at it, so Ends reads the panel built last. A test
// that needs an earlier panel's colours has to read them before building again.
class Gradients : public testing_support::UIRootTest {
protected:
    UIGradient* Build(UIGradient::Type type, UIGradient::Blend blend, float offset = 0) {
        GameObject* go = CreateUIObject("Panel", root->transform);
        GetRect(go)->SetSizeDelta({200, 100});
        image = go->AddComponent<Image>();
        // Mid grey lets the blends be told apart: Add rises above 0.5, Multiply falls to or stays
        // at 0.5, and Override ignores it.
        image->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
        auto* g = go->AddComponent<UIGradient>();
        g->gradientType = type;
        g->blendMode = blend;
        g->_offset = offset;
        g->effectGradient = UIGradient::Set(Color(1, 0, 0), Color(0, 0, 1));
        return g;
    }
    // The colours of the lowest and the highest vertices along the gradient.
    std::pair<Color, Color> Ends(bool vertical) {
        const VertexHelper& m = image->GetMesh();
        const UIVertex* lo = &m.vertices[0];
        const UIVertex* hi = lo;
        for (const UIVertex& v : m.vertices) {
            float a = vertical ? v.position.y : v.position.x;
            if (a < (vertical ? lo->position.y : lo->position.x)) lo = &v;
            if (a > (vertical ? hi->position.y : hi->position.x)) hi = &v;
        }
        return {lo->color, hi->color};
    }
    Image* image = nullptr;
};

TEST_F(Gradients, OverrideGivesTheEndsTheGradientsFirstAndLastColours) {
    Build(UIGradient::Type::Vertical, UIGradient::Blend::Override);
    auto [bottom, top] = Ends(true);
    EXPECT_EQ(bottom, Color(1, 0, 0));
    EXPECT_EQ(top, Color(0, 0, 1));

    UIGradient* h = Build(UIGradient::Type::Horizontal, UIGradient::Blend::Override);
    auto [left, right] = Ends(false);
    EXPECT_EQ(left, Color(1, 0, 0));
    EXPECT_EQ(right, Color(0, 0, 1));
    // The right end reads the gradient at 1 - 0.5 = 0.5, half way between red and blue. The left
    // end would read it at -0.5, which is held at the first colour.
    h->SetOffset(0.5f);  // every place shifts down the gradient; below 0 reads its start
    auto [left2, right2] = Ends(false);
    EXPECT_EQ(left2, Color(1, 0, 0));
    EXPECT_EQ(right2, Color::Lerp(Color(1, 0, 0), Color(0, 0, 1), 0.5f));
}

TEST_F(Gradients, AddAndMultiplyBlendIntoTheVertexColours) {
    UIGradient* g = Build(UIGradient::Type::Vertical, UIGradient::Blend::Add);
    auto [bottom, top] = Ends(true);
    // Red on grey gives 0.5 + 1 = 1.5, and the two alphas give 1 + 1 = 2: sums are not clamped to
    // 1.
    EXPECT_EQ(bottom, Color(1.5f, 0.5f, 0.5f, 2));
    g->SetBlendMode(UIGradient::Blend::Multiply);
    auto [bottomM, topM] = Ends(true);
    // Blue times grey per channel: 0.5 * 0, 0.5 * 0, 0.5 * 1, and alpha 1 * 1. No frame passes
    // after SetBlendMode, so GetMesh must already reflect the new mode.
    EXPECT_EQ(topM, Color(0, 0, 0.5f, 1));
    EXPECT_EQ(g->BlendColor(Color(0.2f, 0.2f, 0.2f), Color(0.5f, 1, 0)), Color(0.1f, 0.2f, 0, 1));
}

TEST_F(Gradients, TheGradientsEndsAndAMeshWithoutExtent) {
    UIGradient* g = Build(UIGradient::Type::Vertical, UIGradient::Blend::Override);
    EXPECT_EQ(g->colorFirst(), Color(1, 0, 0));
    EXPECT_EQ(g->colorLast(), Color(0, 0, 1));
    // A gradient without keys answers white at both ends, so callers need no check for an empty
    // one.
    g->SetEffectGradient(ColorGradient{});
    EXPECT_EQ(g->colorFirst(), Color::white());
    EXPECT_EQ(g->colorLast(), Color::white());
    UIGradient fresh;
    EXPECT_EQ(fresh.colorFirst(), Color::FromBytes(165, 0, 75)) << "the default gradient";
    EXPECT_EQ(fresh.colorLast(), Color::FromBytes(200, 25, 25));

    // A flat line has no extent along y: its start everywhere, never a division by zero.
    VertexHelper line;
    line.AddVert({0, 5}, Color::white(), {0, 0});
    line.AddVert({10, 5}, Color::white(), {1, 0});
    g->SetEffectGradient(UIGradient::Set(Color(0, 1, 0), Color(1, 0, 1)));
    g->ModifyMesh(line);
    EXPECT_EQ(line.vertices[0].color, Color(0, 1, 0));
    EXPECT_EQ(line.vertices[1].color, Color(0, 1, 0));
}

}  // namespace
