#include "engine/EngineModules.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderPipeline.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// Fingers reach the UI's event system first; a finger pressed on the UI stays the UI's.
void ConnectInputToUi() {
    Input::UiHook hook;
    hook.down = [](const Finger& f) {
        EventSystem::PointerDown(f.index, f.screenPosition);
        return EventSystem::IsPointerOverUI(f.index);
    };
    hook.move = [](const Finger& f) { EventSystem::PointerMove(f.index, f.screenPosition); };
    hook.up = [](const Finger& f) { EventSystem::PointerUp(f.index, f.screenPosition); };
    hook.overGui = [](Vector2 p) { return EventSystem::IsPointerOverGameObject(p); };
    Input::SetUiHook(std::move(hook));
    Input::OnKeyDown += [](KeyCode k) {
        switch (k) {
            case KeyCode::Backspace:
                EventSystem::Key(UIKey::Backspace);
                break;
            case KeyCode::Delete:
                EventSystem::Key(UIKey::Delete);
                break;
            case KeyCode::LeftArrow:
                EventSystem::Key(UIKey::Left);
                break;
            case KeyCode::RightArrow:
                EventSystem::Key(UIKey::Right);
                break;
            case KeyCode::Return:
                EventSystem::Key(UIKey::Enter);
                break;
            case KeyCode::Escape:
                EventSystem::Key(UIKey::Escape);
                break;
            case KeyCode::Tab:
                EventSystem::Key(UIKey::Tab);
                break;
            default:
                break;
        }
    };
    Input::OnTextInput += [](std::string text) { EventSystem::TextInput(text); };
    // The wheel scrolls the scroll view under the pointer (after the fingers of the frame are dispatched).
    Engine::AddSystem(EnginePhase::Input, 10, [] {
        float d = Input::mouseScrollDelta();
        if (d == 0) return;
        Vector3 p = Input::mousePosition();
        EventSystem::Scroll({p.x, p.y}, {0, d});
    });
}

std::vector<ModuleInstaller>& Installers() {
    static std::vector<ModuleInstaller> list;
    return list;
}

}  // namespace

void AddModuleInstaller(ModuleInstaller installer) {
    for (ModuleInstaller i : Installers())
        if (i == installer) return;
    Installers().push_back(installer);
}

// Each module adds its line here.
bool InstallEngineModules(bool headless, bool audioDevice) {
    // Web results and callbacks posted from other threads run first in the frame.
    Engine::AddSystem(EnginePhase::Input, -100, [] { Platform::Pump(); });
    AnimationSystem::Install();
    AudioSystem::Install(!audioDevice);
    Tweens::Install();
    InstallPhysicsModule();
    InstallNavigationModule();
    InstallInputModule(headless);
    const bool drawn = InstallRenderModule(headless);
    UISystem::Install(headless);
    ConnectInputToUi();
    // The layers above: the SDK stand-ins deliver their main-thread events in the input phase.
    for (ModuleInstaller install : Installers()) install(headless);
    return drawn;
}

}  // namespace engine
