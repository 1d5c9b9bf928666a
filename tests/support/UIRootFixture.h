#pragma once
// A UI root (canvas, scaler and UIManager) on a 1080x1920 screen, with its hooks installed and started.
#include "engine/platform/Preferences.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/UIAnimation.h"
#include "support/EngineFixture.h"
#include "ui/UIManager.h"

namespace testing_support {

class UIRootTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Preferences::DeleteAll();
        engine::UISystem::SetScreenSize(1080, 1920);
        root = engine::CreateUIObject("UIRoot");
        root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::CanvasScaler>();
        manager = root->AddComponent<UIManager>();
        Frames(1);
    }
    // An element under `parent` (the root by default), hidden at start like the scenes' screens.
    UIAnimation* Element(const std::string& name, UIAnimation::NavigationType nav, engine::Transform* parent = nullptr,
                         engine::Vector2 size = {1080, 1920}) {
        engine::GameObject* go = engine::CreateUIObject(name, parent ? parent : root->transform);
        engine::GetRect(go)->SetSizeDelta(size);
        go->AddComponent<engine::Image>();
        auto* a = go->AddComponent<UIAnimation>();
        a->navigation = nav;
        return a;
    }
    engine::GameObject* root = nullptr;
    UIManager* manager = nullptr;
};

}  // namespace testing_support
