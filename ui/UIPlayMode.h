#pragma once
// UIPlayMode: one mini-game card of the main menu: its picture, name, counts or unlock hint, lock and
// completion marks. A tap plays an unlocked game; on a locked one it opens the message box that offers the game
// still to be beaten, or (by the settings) an unlock by rewarded video.
#include <memory>
#include <string>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "services/AdsManager.h"

class UIPlayMode : public engine::Behaviour {
public:
    // ---- settings (the card template's) ----
    engine::Image* thumb = nullptr;
    engine::Text* gameName = nullptr;
    engine::Text* gameDescription = nullptr;
    engine::GameObject* imageLocked = nullptr;    // the lock mark
    engine::GameObject* imageComplete = nullptr;  // the completion mark
    engine::Button* playButton = nullptr;
    engine::Button* playAdButton = nullptr;  // optional

    // ---- state ----
    std::shared_ptr<SceneData> data;  // the game the card stands for

    // Binds and draws the card; the first game (index 0) is always unlocked, in its record too.
    void FillData(std::shared_ptr<SceneData> value);
    // Starts the card's game, only in Idle.
    void Play();
    // The tap on the card.
    void OnClick();
    // The locked box's "Watch AD": unlocks and plays on Success.
    void UnlockByVideo();
    // playAdButton: plays the game on Success, without unlocking it.
    void PlayByVideo();
    // The answers of the two videos.
    void OnUnlockVideo(AdEvent result);
    void OnPlayVideo(AdEvent result);

protected:
    void Start() override;

private:
    void RequestVideo(const std::string& placement, const std::string& item, void (UIPlayMode::*answer)(AdEvent));
};

// Upper case of ASCII letters (names and titles of the menu).
std::string ToUpperText(std::string s);
