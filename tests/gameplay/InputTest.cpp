/*
 * Steers the on-screen joystick and checks the direction, speed, touch and tap signals it gives to
 * the game. Most tests call the finger methods on an InputManager directly, one plays a timed
 * script through the Input layer, and the last builds the real stick on a canvas and measures its
 * images in pixels. Results are read through InputManager's static functions and events, so state
 * is shared between tests: fingers are lifted, handlers removed and the screen size restored. The
 * touch panel's relay of pointer events is tested on its own.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/input/TouchPanelEventScript.h"
#include "scenes/content/GameplayContent.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// Without a conversion camera the plane counts 100 pixels per unit.
class Joystick : public gameplay_test::GameplayTest {
protected:
    InputManager* input = nullptr;
    UIAnimation* tutorial = nullptr;
    int downs = 0, ups = 0, taps = 0;
    // Kept as members because the same delegates that SetUp adds must be handed back for removal
    // in TearDown.
    Delegate<void()> onDown = [this] { ++downs; }, onUp = [this] { ++ups; }, onTap = [this] { ++taps; };
    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* hint = GameObject::Create("Tutorial");
        tutorial = hint->AddComponent<UIAnimation>();
        tutorial->Show();
        GameObject* go = GameObject::Create("InputManager");
        ConstructionScope scope(go);
        input = go->AddComponent<InputManager>();
        input->uiTutorial = tutorial;
        InputManager::OnTouchDown += onDown;
        InputManager::OnTouchUp += onUp;
        InputManager::OnTapHandle += onTap;
    }
    // The events are static and outlive the fixture, while the handlers capture `this`. One left
    // behind would count into a destroyed object during a later test.
    void TearDown() override {
        InputManager::OnTouchDown -= onDown;
        InputManager::OnTouchUp -= onUp;
        InputManager::OnTapHandle -= onTap;
        GameplayTest::TearDown();
    }
    // Lands at (200, 200) and moves right by the given plane units, so 0.75 ends at x = 275. The
    // finger stays down; the caller lifts it.
    void Drag(float units) {
        input->FingerDown({200, 200});
        input->FingerUpdate({200 + units * 100, 200}, {units * 100, 0});
    }
};

TEST_F(Joystick, DeadZoneSpeedFloorAndTheKnobHeldOnTheCircle) {
    struct Case {
        float drag, speed;
        // Speed is the drag divided by the stick's radius of 1.5, capped at 1: 0.75 gives 0.5 and
        // 0.35 gives 0.2333. A drag of 0.2 would give 0.133, which falls in the dead zone and
        // counts as 0.
        bool moving;
    } cases[] = {{0.2f, 0, false}, {0.75f, 0.5f, true}, {0.35f, 0.233333f, true}, {3, 1, true}};
    for (const Case& c : cases) {
        Drag(c.drag);
        EXPECT_NEAR(InputManager::Speed(), c.speed, 1e-4f) << c.drag;
        EXPECT_EQ(InputManager::IsMoving(), c.moving) << c.drag;
        EXPECT_LE(InputManager::Director().magnitude(), 1.5f + 1e-4f);
        EXPECT_FLOAT_EQ(InputManager::Director().y, 0.0f);
        input->FingerUp();
    }
    Drag(3);
    EXPECT_NEAR(InputManager::Director().x, 1.5f, 1e-4f) << "held at the stick's radius";
    // The offset is measured from where the finger landed, not from the previous position: 60
    // pixels up give z = 0.6, and the earlier pull to the right is gone.
    input->FingerUpdate({200, 260}, {0, 60});  // up the screen: world depth
    EXPECT_NEAR(InputManager::Director().z, 0.6f, 1e-4f);
    EXPECT_NEAR(InputManager::Director().x, 0.0f, 1e-4f);
    // Only 0.05 units from the landing point. The second argument is the finger's own movement,
    // which TouchDist hands on unchanged even in the dead zone.
    input->FingerUpdate({205, 200}, {5, -60});  // back into the dead zone: speed 0, direction kept
    EXPECT_FLOAT_EQ(InputManager::Speed(), 0.0f);
    EXPECT_NEAR(InputManager::Director().z, 0.6f, 1e-4f);
    EXPECT_EQ(InputManager::TouchDist(), Vector2(5, -60));
    input->FingerUp();
    EXPECT_EQ(InputManager::Director(), Vector3::zero());
    EXPECT_EQ(InputManager::TouchDist(), Vector2());
    EXPECT_FALSE(InputManager::IsOnFingerDown());
}

TEST_F(Joystick, TapsOutsideTheCornerRaiseAndTheFirstTapHidesTheHint) {
    input->FingerTap({50, 100});
    EXPECT_EQ(tutorial->status, UIAnimStatus::IsHide);
    EXPECT_EQ(taps, 0) << "the bottom-left corner";
    // Leaving the corner on one axis is enough: this tap is higher up, the next one further right,
    // and both count.
    input->FingerTap({50, 130});
    input->FingerTap({90, 100});
    EXPECT_EQ(taps, 2);
}

TEST_F(Joystick, HiddenStickIgnoresDragsButStillReportsTouches) {
    InputManager::ShowControl(false);
    Drag(1);
    EXPECT_FLOAT_EQ(InputManager::Speed(), 0.0f);
    input->FingerUp();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(Joystick, ScriptedFingersSteerAndTapThroughTheInputLayer) {
    std::string error;
    // Script times are absolute on the unscaled clock, so they are built from the current time.
    const float t = Time::unscaledTime;
    char script[256];
    // The first touch drags 100 pixels and is held for 0.25 s, which steers. The second lifts
    // after 0.05 s without moving, which makes it a tap.
    std::snprintf(script, sizeof script,
                  "%.3f down 200 200\n%.3f move 300 200\n%.3f up 300 200\n%.3f down 400 400\n"
                  "%.3f up 400 400\n",
                  t + 0.05f, t + 0.1f, t + 0.3f, t + 0.4f, t + 0.45f);
    ASSERT_TRUE(Input::LoadScriptText(script, error)) << error;
    bool steered = false;
    // Forty frames are about 0.67 s, enough to pass the last event at 0.45 s.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        // Latched, because the speed is back at 0 once the first finger lifts.
        steered = steered || InputManager::Speed() > 0.2f;
    }
    EXPECT_TRUE(steered);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
    EXPECT_EQ(taps, 1) << "the second touch was a tap";
}

TEST_F(Joystick, ASecondManagerRemovesItselfAndItsCamera) {
    GameObject* cam = GameObject::Create("SecondCamera");
    Camera* c = cam->AddComponent<Camera>();
    GameObject* go = GameObject::Create("InputManager2");
    {
        ConstructionScope scope(go);
        go->AddComponent<InputManager>()->cameraConvert = c;
    }
    // A Ref turns false when its object is destroyed, whereas the raw pointers would be left
    // dangling by the frame below.
    Ref<GameObject> second = go, camera = cam;
    Frames(1);
    EXPECT_EQ(InputManager::instance.get(), input);
    EXPECT_FALSE(second);
    EXPECT_FALSE(camera);
}

TEST_F(Joystick, ThePanelRelaysPointerAndDragEventsAfterItsOwnEntries) {
    TouchPanelEventScript* panel = GameObject::Create("Panel")->AddComponent<TouchPanelEventScript>();
    std::vector<std::string> order;
    panel->pointerDown.AddPersistentListener([&] { order.push_back("own down"); });
    Delegate<void(Vector3)> down = [&](Vector3 p) { order.push_back("down " + std::to_string((int)p.x)); };
    Delegate<void(Vector3)> begin = [&](Vector3) { order.push_back("begin"); };
    Delegate<void(Vector3)> end = [&](Vector3) { order.push_back("end"); };
    TouchPanelEventScript::OnPointerDownHandle += down;
    TouchPanelEventScript::OnDragBeginHandle += begin;
    TouchPanelEventScript::OnDragEndHandle += end;
    PointerEventData e;
    e.position = Vector2(120, 40);
    panel->OnPointerDown(e);
    panel->OnBeginDrag(e);
    // Lifting the pointer is what raises OnDragEndHandle here; no separate end-of-drag call is
    // made.
    panel->OnPointerUp(e);
    EXPECT_EQ(order, (std::vector<std::string>{"own down", "down 120", "begin", "end"}));
    // These handlers refer to the local `order`, so they must leave the static events before the
    // test returns.
    TouchPanelEventScript::OnPointerDownHandle -= down;
    TouchPanelEventScript::OnDragBeginHandle -= begin;
    TouchPanelEventScript::OnDragEndHandle -= end;
}

// The scene's stick: its images drawn where the finger is, on a canvas that scales with the screen.
class JoystickImages : public gameplay_test::GameplayTest {
protected:
    // The screen size is global to UISystem, so later tests would otherwise run on the last size
    // tried here.
    void TearDown() override {
        UISystem::SetScreenSize((int)screen.x, (int)screen.y);
        GameplayTest::TearDown();
    }
    // Screen pixels of an image's centre.
    static Vector2 CentreOnScreen(InputManager* input, Image* image) {
        // Canvas units times the scale factor give pixels. The factor is taken from the base
        // image's canvas, which fits the knob only as long as both share it.
        const float scale = input->dragAnchorImg->rectTransform()->rootCanvas()->scaleFactor();
        return image->rectTransform()->CanvasRect().center() * scale;
    }
    // Read when the fixture is constructed, before a test changes the size.
    const Vector2 screen = UISystem::ScreenSize();
};

TEST_F(JoystickImages, BaseAndKnobFollowTheFingerOnAnyScreenAndHideWhenItLifts) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{540, 960}, Case{1080, 1920}}) {
        UISystem::SetScreenSize(c.width, c.height);
        InputManager* input = GameplayContent::BuildInputManager();
        Image* base = input->dragAnchorImg.get();
        Image* knob = input->dragPointImg.get();
        ASSERT_TRUE(base && knob);
        EXPECT_FALSE(base->raycastTarget || knob->raycastTarget) << "a finger on the stick is not on the UI";
        // The resting look and place are noted before the first touch, to compare with during the
        // drag and after it.
        const float shownBase = base->alpha(), shownKnob = knob->alpha();
        const Vector2 rest = base->rectTransform()->anchoredPosition();
        const Vector2 start(0.3f * c.width, 0.25f * c.height);
        // The unit is 50 pixels on the 540-wide screen and 100 on the 1080-wide one.
        const float unit = c.width / 10.8f;  // a plane unit is the same share of any screen

        input->FingerDown(start);
        input->FingerUpdate(start + Vector2(0.1f * unit, 0), {});  // inside the dead zone
        EXPECT_FLOAT_EQ(InputManager::Speed(), 0.0f) << c.width;
        EXPECT_LT((CentreOnScreen(input, knob) - (start + Vector2(0.1f * unit, 0))).magnitude(), 0.5f);
        EXPECT_EQ(base->rectTransform()->anchoredPosition(), rest) << "the base waits for a real drag";

        input->FingerUpdate(start + Vector2(0.75f * unit, 0), {});
        EXPECT_NEAR(InputManager::Speed(), 0.5f, 1e-3f) << c.width;
        EXPECT_LT((CentreOnScreen(input, base) - start).magnitude(), 0.5f) << "the base sits where the finger landed";
        EXPECT_FLOAT_EQ(base->alpha(), shownBase);
        EXPECT_FLOAT_EQ(knob->alpha(), shownKnob);

        // On the 540-wide screen the finger is 200 pixels above its start, but the knob stops at
        // 1.5 units, 75 pixels.
        input->FingerUpdate(start + Vector2(0, 4 * unit), {});  // far up: the knob stays on the ring
        EXPECT_LT((CentreOnScreen(input, knob) - (start + Vector2(0, 1.5f * unit))).magnitude(), 0.5f) << c.width;
        // The ring must be at least 3 units across: 150 pixels on the narrow screen, 300 on the
        // wide one.
        EXPECT_GE(base->rectTransform()->CanvasRect().width * base->rectTransform()->rootCanvas()->scaleFactor(),
                  2 * 1.5f * unit)
            << "the ring holds the knob's whole reach";

        input->FingerUp();
        // The images are hidden through their alpha, and both return to the resting place so that
        // the next touch starts from there.
        EXPECT_EQ(base->alpha(), 0.0f);
        EXPECT_EQ(knob->alpha(), 0.0f);
        EXPECT_EQ(base->rectTransform()->anchoredPosition(), rest);
        EXPECT_EQ(knob->rectTransform()->anchoredPosition(), rest);
        // Must go at once: a second InputManager removes itself while the first exists, so the
        // next size would lose its stick.
        Object::DestroyImmediate(input->gameObject);
    }
}

}  // namespace
