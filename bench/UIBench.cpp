// Per-frame cost of the UI toolkit headless: layout, geometry and the draw list of a menu of labelled buttons
// in a scroll view, while a panel slides (which marks the layout dirty every frame). "allocs_per_frame" should
// be 0: meshes and layouts are cached, buffers keep their capacity.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bench/support/BenchSupport.h"
#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

void BM_UIMenu(benchmark::State& state) {
    const int n = (int)state.range(0);
    Log::SetLevel(LogLevel::Warning);
    EngineConfig config;
    Engine::Init(config);
    InstallEngineModules(/*headless=*/true);
    GameObject* root = CreateUIObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    auto sprite = Sprites::RoundedRect(24);
    GameObject* view = CreateUIObject("Scroll", root->transform);
    GetRect(view)->SetSizeDelta({900, 1400});
    view->AddComponent<Image>();
    view->AddComponent<Mask>();
    auto* sr = view->AddComponent<ScrollRect>();
    GameObject* content = CreateUIObject("Content", view->transform);
    GetRect(content)->SetAnchors({0.5f, 1}, {0.5f, 1});
    GetRect(content)->SetPivot({0.5f, 1});
    auto* list = content->AddComponent<VerticalLayoutGroup>();
    list->spacing = 20;
    list->childForceExpandHeight = false;
    content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    sr->content = GetRect(content);
    for (int i = 0; i < n; ++i) {
        GameObject* b = CreateUIObject("Button", content->transform);
        GetRect(b)->SetSizeDelta({800, 120});
        Image* img = b->AddComponent<Image>();
        img->SetSprite(sprite);
        img->SetType(Image::Type::Sliced);
        b->AddComponent<Button>();
        GameObject* l = CreateUIObject("Label", b->transform);
        GetRect(l)->StretchToParent();
        Text* t = l->AddComponent<Text>();
        t->SetText("Mini-game " + std::to_string(i));
        t->SetAlignment(TextAnchor::MiddleCenter);
    }
    GameObject* panel = CreateUIObject("Panel", root->transform);
    panel->AddComponent<Image>();
    DOAnchorPosX(GetRect(panel), 500, 1.0f).SetLoops(-1, LoopType::Yoyo);
    for (int i = 0; i < 3; ++i) Engine::Frame();  // lifecycle, first layout, glyphs
    long long before = AllocationCount();
    for (auto _ : state) Engine::Frame();
    state.counters["allocs_per_frame"] = (double)(AllocationCount() - before) / (double)state.iterations();
    state.counters["vertices"] = (double)UISystem::drawList().vertices.size();
    Engine::Shutdown();
}
BENCHMARK(BM_UIMenu)->Arg(20)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
