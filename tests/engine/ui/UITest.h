#pragma once
// A canvas on a known screen, and helpers to build and poke UI.
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace ui_test {

using namespace engine;

class UITest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UISystem::SetScreenSize(1080, 1920);
        canvasGo = CreateUIObject("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        scaler = canvasGo->AddComponent<CanvasScaler>();
    }
    // An object under `parent` (the canvas by default) with anchors at the centre.
    RectTransform* Box(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        GameObject* go = CreateUIObject(name, parent ? parent : canvasGo->transform);
        RectTransform* rt = GetRect(go);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }
    Image* ImageBox(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        return Box(name, pos, size, parent)->gameObject->AddComponent<Image>();
    }
    // Screen pixels of a canvas point (the canvas origin is bottom-left).
    Vector2 Screen(Vector2 canvasPoint) { return canvasPoint * canvas->scaleFactor(); }
    Vector2 Center(RectTransform* rt) { return Screen(rt->CanvasRect().center()); }
    void Click(Vector2 screen, int id = 0) {
        EventSystem::PointerDown(id, screen);
        EventSystem::PointerUp(id, screen);
    }
    void Drag(int id, Vector2 from, Vector2 to, int steps = 6) {
        EventSystem::PointerDown(id, from);
        for (int i = 1; i <= steps; ++i) {
            EventSystem::PointerMove(id, Vector2::Lerp(from, to, (float)i / steps));
            Frames(1);
        }
        EventSystem::PointerUp(id, to);
    }
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
};

}  // namespace ui_test
