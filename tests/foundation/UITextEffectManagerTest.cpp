// Floating UI texts from a pool: the template hidden, a text placed, popped, risen and faded, then pooled again.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "foundation/ObjectPool.h"
#include "foundation/UITextEffectManager.h"
#include "support/UIRootFixture.h"

using namespace engine;

namespace {

class FloatingTexts : public testing_support::UIRootTest {};

TEST_F(FloatingTexts, ATextPopsRisesFadesAndGoesBackToThePool) {
    // Pooled copies of UI objects come from a prefab: the scene's template is one.
    static Prefab floating{"FloatingText", [] {
                               GameObject* t = CreateUIObject("Text");
                               t->AddComponent<Text>();
                               return t;
                           }};
    GameObject* go = CreateUIObject("TextEffects", root->transform);
    Text* templ = Instantiate(floating, go->transform)->GetComponent<Text>();
    UITextEffectManager* fx = nullptr;
    {
        ConstructionScope scope(go);
        fx = go->AddComponent<UITextEffectManager>();
        fx->text = templ;
        fx->initialPoolSize = 3;
        fx->timeAnimation = 1;  // in 1/8 s, held 3/4 s, out 1/8 s
    }
    Frames(1);
    EXPECT_FALSE(templ->gameObject->activeSelf()) << "the template is hidden";
    EXPECT_EQ(ObjectPool::CountPooled(templ), 3);

    Text* t = fx->DoAnimation("+50", Color::yellow(), {300, 800, 0}, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform->parent(), go->transform);
    EXPECT_EQ(t->text(), "+50");
    EXPECT_FLOAT_EQ(t->fontSize(), 28) << "0 takes the default size";
    EXPECT_FLOAT_EQ(t->color().a, 0) << "it fades in from nothing";
    Vector2 start = GetRect(t)->LocalToCanvas().Apply({0, 0});
    EXPECT_NEAR(start.x, 300, 0.01f);
    EXPECT_NEAR(start.y, 800, 0.01f);
    Seconds(0.5f);
    EXPECT_NEAR(t->color().a, 1, 1e-3f);
    EXPECT_NEAR(GetRect(t)->transform->localScale().x, 1, 1e-3f);
    Seconds(0.4f);
    const float risen = GetRect(t)->LocalToCanvas().Apply({0, 0}).y;
    EXPECT_GT(risen, 840) << "rising by moveYOffset (60)";
    EXPECT_LT(risen, 860);
    Seconds(0.15f);
    EXPECT_FALSE(ObjectPool::IsSpawned(t->gameObject)) << "back in the pool once faded";

    // Taken again at once: placed where asked, not carried on by the last rise.
    Text* again = fx->DoAnimation("+5", Color::white(), {300, 800, 0}, 0);
    Seconds(0.1f);
    EXPECT_NEAR(GetRect(again)->LocalToCanvas().Apply({0, 0}).y, 800, 0.01f);

    Text* big = fx->DoAnimation("WOW", Color::white(), {0, 0, 0}, 60);
    EXPECT_FLOAT_EQ(big->fontSize(), 60);
}

}  // namespace
