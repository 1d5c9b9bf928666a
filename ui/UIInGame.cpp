/*
 * Ties two buttons and a toast to the round's state through two static event sources, joined on
 * enable and left on disable. Each state change decides anew which buttons show, and a tap on back
 * opens a box whose YES calls LoadGame with no argument. PopupBattle takes the same way out from
 * its own button, which locks at the first tap until FillData unlocks it.
 */
#include "ui/UIInGame.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "foundation/EventDispatcher.h"
#include "foundation/UIPerfectToast.h"
#include "gameplay/audio/SoundManager.h"
#include "ui/PopupMes.h"

using namespace engine;

namespace {
void SetShown(Button* b, bool shown) {
    if (b) b->gameObject->SetActive(shown);
}
}  // namespace

void UIInGame::Start() {
    if (backButton) backButton->onClick.AddListener({this, &UIInGame::backButtonOnClick});
}

void UIInGame::OnEnable() {
    // Changes sent while this object was disabled never reached it, so the present state is
    // applied by hand before subscribing.
    OnGameStateChanged(GameStateManager::CurrentState(), GameState::None, {});
    GameStateManager::OnStateChanged += {this, &UIInGame::OnGameStateChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnGameReady, {this, &UIInGame::OnGameReadyHandle});
}

void UIInGame::OnDisable() {
    // Must name the same object and method pairs as OnEnable, or the static lists would go on
    // calling a disabled object.
    GameStateManager::OnStateChanged -= {this, &UIInGame::OnGameStateChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnGameReady, {this, &UIInGame::OnGameReadyHandle});
}

void UIInGame::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::Idle:  // a quit lands on the menu: no dead back button over it
        case GameState::Init:
        case GameState::Ready:
        case GameState::GameOver:
        case GameState::Complete:
            SetShown(playButton, false);
            SetShown(backButton, false);
            break;
        case GameState::Play:
            SetShown(playButton, false);
            SetShown(backButton, true);
            break;
        // A state not listed leaves both buttons as they were.
        default:
            break;
    }
}

void UIInGame::OnGameReadyHandle(const std::any& obj) {
    // The payload must be boxed as exactly int, or any_cast throws.
    const int n = std::any_cast<int>(obj);
    if (n < 0) {
        SoundManager::Play("sfx_three_to_one");
        return;
    }
    if (UIPerfectToast* toast = UIPerfectToast::instance())
        toast->Show(n > 0 ? std::to_string(n) : "ACTION", 1.0f, false, Color(0, 0, 0, 0));
}

void UIInGame::backButtonOnClick() {
    // A tap that lands once the round has left Play opens no box.
    if (GameStateManager::CurrentState() != GameState::Play) return;
    PopupMes::Show(
        "QUIT", "Do you really want to quit?", "NO", nullptr, "YES", [] { GameStateManager::LoadGame(); }, nullptr,
        true);
}

UserData* PopupBattle::user() const { return DataManager::UserData(); }

void PopupBattle::Awake() {
    if (!playBtn) return;
    Ref<Button> b(playBtn);
    playBtn->onClick.AddListener([b] {
        // Locked before the load starts, so a second tap cannot ask for another.
        if (b) b->SetInteractable(false);
        GameStateManager::LoadGame();
    });
}

void PopupBattle::FillData() {
    if (playBtn) playBtn->SetInteractable(true);
}
