#pragma once
// UIMainScreen: the main menu: one card (UIPlayMode) per mini-game of the scene list, built one per frame the
// first time InitData runs and redrawn in place afterwards. It also unlocks the next published game when a
// round is won, and announces it ("... is UNLOCKED"). The game core's screen manager shows and hides it.
//
// A build or refresh runs as a routine on the menu; a second InitData while one runs is dropped, and a build
// cut short by a hide resumes with the next missing card, so no game ever gets two cards.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "foundation/UIAnimation.h"

class UIPlayMode;

class UIMainScreen : public engine::Behaviour {
public:
    using Callback = std::function<void()>;
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    // ---- settings (the scene's) ----
    engine::GameObject* uiPlayMode = nullptr;       // the card template; deactivated before building
    engine::Transform* playListTrasform = nullptr;  // the cards' parent
    std::map<std::string, SpritePtr> thumbnails;    // the games' pictures by SceneData::thumbnail

    // ---- state ----
    std::vector<engine::Ref<UIPlayMode>> playModeList;  // the built cards, in list order; never removed
    bool isInit = false;                                // the first build has finished
    UIAnimation* anim = nullptr;                        // the menu's own show / hide

    static UIMainScreen* Instance();
    static UIAnimStatus Status();  // IsHide without a menu
    // Shows the menu (onCompleted once shown). Without a menu both callbacks run at once, so the start-up
    // never waits on a screen that does not exist.
    static void Show(Callback onStart = {}, Callback onCompleted = {});
    static void Hide();
    // The picture of a game, or null.
    static SpritePtr Thumbnail(const std::string& key);

    // Builds the cards the first time, redraws them afterwards; dropped while a build or refresh runs.
    void InitData();
    bool IsBusy() const { return pass_.IsRunning(); }
    // For controls: plays the game with that scene id (the first game with an id when unknown), only in Idle.
    void PlayClick(const std::string& sceneName);
    void FillData() {}
    // On Complete: unlocks the published game after the current one and announces it.
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Build();
    engine::Routine Refresh();
    static inline engine::Ref<UIMainScreen> instance_;
    engine::Coroutine pass_;
    size_t nextToBuild_ = 0;  // position in the scene list of the next card the build makes
};
