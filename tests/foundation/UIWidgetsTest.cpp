/*
 * Checks the toast, the stored toggle, counting texts, graphic tweens, the size helper and small
 * transform, colour and sprite helpers. The timed tests start an effect, advance simulated time to
 * just before or after an expected moment and read the result. Some state is static or stored and
 * outlives a single object: the toast's flags and instance, the preferences and the last played
 * sound. Tests that depend on it set it first. Components that read their fields as they start up
 * are added inside a ConstructionScope, so that the fields are filled in by then.
 */
#include "engine/core/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"
#include "foundation/TextExtend.h"
#include "foundation/TransformExtend.h"
#include "foundation/UIPerfectToast.h"
#include "foundation/UIToggle.h"
#include "gameplay/audio/SoundManager.h"
#include "support/UIRootFixture.h"
#include "support/game/QuietSound.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::UIRootTest;

namespace {

// Builds a toast around a child label for each test. The two flags are static and would carry a
// toast left unfinished by one test into the next, so SetUp clears them first. The toast is added
// inside a ConstructionScope because it checks textMes as it starts up; without the label it would
// not become the instance.
class PerfectToastTest : public UIRootTest {
protected:
    void SetUp() override {
        UIRootTest::SetUp();
        UIPerfectToast::isAnimation = false;
        UIPerfectToast::waitAnimationDone = false;
        GameObject* go = CreateUIObject("PerfectToast", root->transform);
        GameObject* label = CreateUIObject("Text", go->transform);
        text = label->AddComponent<Text>();
        text->SetColor(Color::yellow());
        // The toast takes this height as its beginTranY, so the value has to be set before the
        // component is added.
        GetRect(label)->SetAnchoredY(300);
        ConstructionScope scope(go);
        toast = go->AddComponent<UIPerfectToast>();
        toast->textMes = text;
        toast->textMesRectTransform = GetRect(label);
    }
    float z() { return GetRect(text)->localZ(); }
    Text* text = nullptr;
    UIPerfectToast* toast = nullptr;
};

}  // namespace

TEST_F(PerfectToastTest, ZoomShowsComeInStayAndLeave) {
    ASSERT_EQ(UIPerfectToast::instance(), toast);
    EXPECT_EQ(text->text(), "");
    EXPECT_FLOAT_EQ(toast->beginTranY, 300);
    toast->Show("3");
    EXPECT_FLOAT_EQ(z(), -500);
    EXPECT_EQ(text->color().r, Color::yellow().r);  // (0,0,0,0) keeps the text's own colour
    // The default toast takes 0.375 s to come in, stays 1.125 s and takes 0.375 s to leave. The
    // extra frames in these waits cover the steps where one part ends and the next begins.
    Seconds(0.375f + 1.0f / 60);
    EXPECT_NEAR(z(), 0, 1e-3f);
    EXPECT_NEAR(text->alpha(), 1, 1e-3f);
    Seconds(1.0f);
    EXPECT_NEAR(z(), 0, 1e-3f);  // stays 1.125 s
    // One second of the stay has passed, so 0.125 s of it remain before the 0.375 s of leaving.
    Seconds(0.125f + 0.375f + 2.0f / 60);
    EXPECT_NEAR(z(), -500, 1e-3f);
    EXPECT_NEAR(text->alpha(), 0, 1e-3f);
    EXPECT_FALSE(UIPerfectToast::isAnimation);

    // Two shows 0.2 s apart: the second enters from the smaller depth; after a toast has left, from -500.
    toast->Show("2", 1, false, Color::red());
    // At 0.2 s the first toast is still on screen, so the second replaces its text and enters from
    // -150 instead of -500.
    Seconds(0.2f);
    toast->Show("1", 1, false, Color::red());
    EXPECT_FLOAT_EQ(z(), -150);
    EXPECT_EQ(text->text(), "1");
    Seconds(2.0f);
    EXPECT_FALSE(UIPerfectToast::isAnimation);
    // The flag is false again, so this show counts as a fresh one and starts from the full depth.
    toast->Show("ACTION", 1, false, Color::red());
    EXPECT_FLOAT_EQ(z(), -500);
}

TEST_F(PerfectToastTest, AWaitingToastCannotBeReplacedUntilItHasLeft) {
    // The true argument makes this toast hold its place: the show at 0.5 s is ignored, not queued,
    // and its text never appears. The show at 1.5 s finds the toast gone and is accepted.
    toast->Show("GOOD JOB", 1, true, Color::green());
    Seconds(0.5f);
    toast->Show("WRONG TARGET", 1, false, Color::red());
    EXPECT_EQ(text->text(), "GOOD JOB");
    Seconds(1.0f);
    toast->Show("NEXT", 1, false, Color::red());
    EXPECT_EQ(text->text(), "NEXT");
}

TEST_F(PerfectToastTest, ScaleShowRisesAway) {
    toast->type = UIAnimType::Scale;
    toast->Show("PERFECT", 1, false, Color::white());
    // In Scale mode the label starts at full size within the call and shrinks to 0.5 over 0.25 s,
    // where a zoom would change its depth.
    EXPECT_FLOAT_EQ(GetRect(text)->localScale().x, 1);
    Seconds(0.25f + 1.0f / 60);
    EXPECT_NEAR(GetRect(text)->localScale().x, 0.5f, 1e-3f);
    Seconds(1.0f);
    EXPECT_NEAR(GetRect(text)->anchoredPosition().y, 100, 1e-3f);
    EXPECT_FALSE(UIPerfectToast::isAnimation);
}

TEST_F(UIRootTest, PerfectToastWithoutItsTextIsNotTheInstance) {
    // Cleared first so that the null expected at the end can't be confused with an instance left
    // by another test.
    UIPerfectToast::instance_ = nullptr;
    LogCapture log;
    // Added without a ConstructionScope, so the component starts up at once with textMes unset. It
    // logs the problem and doesn't register itself.
    CreateUIObject("Broken", root->transform)->AddComponent<UIPerfectToast>();
    EXPECT_TRUE(log.Contains("[PerfectToast] textMes NULL"));
    EXPECT_EQ(UIPerfectToast::instance(), nullptr);
}

TEST_F(UIRootTest, UIToggleStoresAndAnswersByObjectName) {
    // The preference key is the object's name, so this value is what the object called "Sound"
    // loads below.
    Preferences::SetInt("Sound", 0);
    GameObject* go = CreateUIObject("Sound", root->transform);
    go->AddComponent<Image>();
    Toggle* t = go->AddComponent<Toggle>();
    UIToggle* saved = nullptr;
    {
        // autoSaveLoad has to be set before the component starts up, since that is when it takes
        // the stored value.
        ConstructionScope scope(go);
        saved = go->AddComponent<UIToggle>();
        saved->autoSaveLoad = true;
    }
    Frames(1);
    EXPECT_FALSE(t->isOn());  // taken from the preference at creation
    t->SetIsOn(true);
    EXPECT_EQ(Preferences::GetInt("Sound", -1), 1);
    // A toggle of the same name without saving still answers the stored value.
    GameObject* other = CreateUIObject("Sound", root->transform);
    Toggle* t2 = other->AddComponent<Toggle>();
    // Off without a notification, so the true read below can have come from the stored preference
    // and not from this toggle's own state.
    t2->SetIsOnWithoutNotify(false);
    UIToggle* reader = other->AddComponent<UIToggle>();
    Frames(1);
    EXPECT_TRUE(reader->isOn());
    EXPECT_TRUE(t2->isOn());
    bool heard = false;
    // heard becomes true when the action receives false, so this checks the value passed as well
    // as the call.
    reader->OnChangedAction([&](bool v) { heard = !v; });
    reader->SetIsOn(false);
    EXPECT_TRUE(heard);
    EXPECT_EQ(Preferences::GetInt("Sound", -1), 1);  // the reader does not save
}

TEST_F(UIRootTest, TextCountsAndDurations) {
    Text* text = CreateUIObject("Count", root->transform)->AddComponent<Text>();
    struct Case {
        int end;
        float seconds;
    };
    for (Case c : {Case{250, 1.5f}, Case{40, 0.4f}, Case{10, 0.25f}}) {
        int done = 0;
        // A time of -1 lets the count choose its own duration: 250 takes 1.5 s, 40 takes 0.4 s and
        // 10 takes 0.25 s. Each is checked 0.05 s before and 0.05 s after that moment.
        TextExtend::DOText(text, 0, c.end, -1, 0, "{0}", nullptr, [&] { ++done; });
        Seconds(c.seconds - 0.05f);
        EXPECT_EQ(done, 0) << c.end;
        Seconds(0.1f);
        EXPECT_EQ(done, 1) << c.end;
        EXPECT_EQ(text->text(), std::to_string(c.end));
    }
    // A second count stops the first where it stands: the first never completes.
    int firstDone = 0, secondDone = 0;
    std::vector<int> changes;
    TextExtend::DOText(text, 0, 1000, 1.0f, 0, "{0:N0}", nullptr, [&] { ++firstDone; });
    Seconds(0.3f);
    TextExtend::DOText(
        text, 5, 5, 0.5f, 0, "x{0}", [&](int v) { changes.push_back(v); }, [&] { ++secondDone; });
    // Kept as a copy, because the label's own text changes when the count ends.
    std::string stood = text->text();
    Seconds(0.3f);
    EXPECT_EQ(text->text(), stood);  // start equals end: nothing shown until the end
    Seconds(0.3f);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(text->text(), "x5");
    // Start and end are both 5, so the value never changes and the change callback is not called,
    // though the completion callback is.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(TextExtend::Format("{0:N0} coins, {0}", 1234567), "1,234,567 coins, 1234567");
}

TEST_F(UIRootTest, GraphicPopsFadesAndOffsets) {
    Image* img = CreateUIObject("Icon", root->transform)->AddComponent<Image>();
    int done = 0;
    GraphicExtend::DOScaleInOut(img, 2.0f, [&] { ++done; });
    // The 2 s cover the whole effect: 0.25 s growing to 1, 1.5 s held and 0.25 s shrinking to 0.
    // The next check, at about 1.65 s, still falls in the hold.
    Seconds(0.25f + 1.0f / 60);
    EXPECT_NEAR(img->transform->localScale().x, 1, 1e-3f);
    Seconds(1.4f);
    EXPECT_NEAR(img->transform->localScale().x, 1, 1e-3f);
    Seconds(0.1f + 0.25f + 1.0f / 60);
    EXPECT_NEAR(img->transform->localScale().x, 0, 1e-3f);
    EXPECT_EQ(done, 1);

    GraphicExtend::DOFadeIn(img, 0.2f, 0, 0, 1, [&] { ++done; });
    // The fade sets alpha 0 within the call, before a frame passes.
    EXPECT_EQ(img->alpha(), 0);
    Seconds(0.25f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(img->alpha(), 1);

    RectTransform* rt = GetRect(img);
    GraphicExtend::DOOffsetY(img, 100, 1.0f, 0);
    Seconds(0.5f);
    float stood = rt->anchoredPosition().y;
    float reached = 0;
    // The second offset replaces the first and adds its 100 to the height reached by then, not to
    // the original one. The callback reads the position at the moment the tween ends.
    GraphicExtend::DOOffsetY(img, 100, 0.2f, 0, [&] { reached = rt->anchoredPosition().y; });
    Seconds(0.3f);
    EXPECT_NEAR(reached, stood + 100, 1e-2f);
}

TEST_F(UIRootTest, TextNumberShowsTheEndAtOnceWithTimeZero) {
    testing_support::AddQuietSoundManager();
    GameObject* go = CreateUIObject("Coins", root->transform);
    Text* text = go->AddComponent<Text>();
    auto* n = go->AddComponent<UITextNumber>();
    Frames(1);
    int done = 0;
    // lastPlayed is static, so it is cleared to make sure the name checked below comes from this
    // count.
    SoundManager::lastPlayed.clear();
    // With no time and no delay the count goes straight to 90 by the next frame, and it still
    // plays the stop sound and calls back once.
    n->DOAnimation(10, 90, 0, 0, "{0}", [&] { ++done; });
    Frames(1);
    EXPECT_EQ(text->text(), "90");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_score_stop");
}

TEST_F(UIRootTest, ContentSizeHelperRefitsOverTwoEndsOfFrame) {
    GameObject* go = CreateUIObject("Bubble", root->transform);
    Text* text = go->AddComponent<Text>();
    // Without wrapping, a longer message needs a wider line, so the preferred width grows with the
    // text.
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* fitter = go->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* helper = go->AddComponent<ContentSizeHelper>();
    helper->contentSizeFitter = fitter;
    helper->contentText = text;
    Frames(1);
    std::vector<bool> states;
    text->SetText("A longer message");
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        states.push_back(fitter->enabled());
    }
    // The refit switches the fitter off at the end of one frame and on again at the next. Code
    // that reads the size in between sees the old fit.
    EXPECT_EQ(states, (std::vector<bool>{false, true, true}));
    EXPECT_GT(GetRect(go)->rect().width, 200);

    LogCapture log;
    CreateUIObject("Broken", root->transform)->AddComponent<ContentSizeHelper>();
    Frames(1);
    EXPECT_TRUE(log.Contains("ContentSizeHelper: Broken"));
}

TEST_F(UIRootTest, TransformAndColourHelpers) {
    Transform* t = GameObject::Create("T")->transform;
    t->SetLocalEulerAngles({0, 0, -30});
    EXPECT_NEAR(TransformExtend::GetLocalRotation(t).z, -30, 1e-3f);
    // The 2D angle is given in the range from 0 to 360, so -30 reads as 360 - 30 = 330, while
    // GetLocalRotation keeps the sign.
    EXPECT_NEAR(TransformExtend::GetLocalRotation2D(t), 330, 1e-3f);
    EXPECT_EQ(TransformExtend::ClearChild(t), t);
    TransformExtend::SetLocalY(t, 5);
    TransformExtend::AddLocalY(t, 2);
    EXPECT_FLOAT_EQ(t->localPosition().y, 7);

    struct AlphaCase {
        Color got;
        float alpha;
    };
    Color c{0.2f, 0.4f, 0.6f, 0.3f};
    // Negative alphas give fully opaque, 128 is taken as a byte and becomes 128 / 255, and 0.25 is
    // used as it is. The colour's own alpha of 0.3 is replaced each time and green stays as it
    // was.
    for (AlphaCase a :
         {AlphaCase{ColorExtend::SetAlpha(c, -1), 1}, AlphaCase{ColorExtend::SetAlpha(c, -0.5f), 1},
          AlphaCase{ColorExtend::SetAlpha(c, 128), 128 / 255.0f}, AlphaCase{ColorExtend::SetAlpha(c, 0.25f), 0.25f}}) {
        EXPECT_FLOAT_EQ(a.got.a, a.alpha);
        EXPECT_FLOAT_EQ(a.got.g, 0.4f);
    }
    EXPECT_EQ(ColorExtend::ConverterColor(Color::red(), 255), "FF0000FF");
    EXPECT_EQ(ColorExtend::ConverterColor({1, 1, 1, 0}, 0), "FFFFFF00");
    EXPECT_EQ(ColorExtend::ConvertStringColor("hi", Color::blue()), "<color=#0000FFFF>hi</color>");
    EXPECT_EQ(VectorExtend::Multi(Vector3{1, 2, 3}, Vector3{2, 3, 4}), Vector3(2, 6, 12));

    auto* shape = GameObject::Create("Shape")->AddComponent<ShapeTransform>();
    Transform* anchor = GameObject::Create("A")->transform;
    anchor->SetLocalPosition({1, 2, 3});
    shape->posList = {anchor, nullptr};
    Transform* moved = GameObject::Create("M")->transform;
    Transform* untouched = GameObject::Create("U")->transform;
    std::vector<Transform*> list{moved, untouched, GameObject::Create("Extra")->transform};
    // Positions are paired by index. The null slot leaves its transform where it is, and the third
    // transform has no slot to pair with. The shape is returned for chaining, even when the list
    // is null.
    EXPECT_EQ(shape->SetChildPos(&list), shape);
    EXPECT_EQ(moved->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(untouched->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(shape->SetChildPos(nullptr), shape);
}

TEST_F(UIRootTest, SpriteSizesSwitchTheDrawMode) {
    auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    sr->drawMode = SpriteDrawMode::Sliced;
    SpriteRendererExtend::SetSizeX(sr, 3);
    EXPECT_EQ(sr->drawMode, SpriteDrawMode::Sliced);
    EXPECT_FLOAT_EQ(sr->size.x, 3);
    sr->drawMode = SpriteDrawMode::Tiled;
    // Setting both sizes turns Tiled into Sliced, while setting Y on a Simple sprite below turns
    // it into Tiled. The width of 2 set here survives that later call.
    SpriteRendererExtend::SetSize(sr, 2, 5);
    EXPECT_EQ(sr->drawMode, SpriteDrawMode::Sliced);
    EXPECT_EQ(sr->size, Vector2(2, 5));
    sr->drawMode = SpriteDrawMode::Simple;
    SpriteRendererExtend::SetSizeY(sr, 4);
    EXPECT_EQ(sr->drawMode, SpriteDrawMode::Tiled);
    EXPECT_EQ(sr->size, Vector2(2, 4));

    // A gradient colour tween on the renderer's own material, starting from the colour at `from`.
    auto* mr = GameObject::Create("Mesh")->AddComponent<MeshRenderer>();
    ColorGradient g{{{0, Color::black()}, {1, Color::white()}}};
    // The tween runs over the part of the gradient from 0.5 to 1 in 1 s. Half way from black to
    // white is 0.5 grey, which is both returned and put on the material before a frame passes.
    Color start = ColorExtend::DOColor(mr, g, 1.0f, 0.5f, 1.0f);
    EXPECT_NEAR(start.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mr->material()->color.r, 0.5f, 1e-4f);
    Seconds(1.1f);
    EXPECT_NEAR(mr->material()->color.r, 1.0f, 1e-4f);
}
