/*
 * Fills the menu with cards in paced routines and turns a card's click into a game load. InitData
 * picks Build or Refresh by isInit and keeps the running routine in pass_, which IsBusy reads.
 * DataManager's current scene links the rest: PlayClick sets it, OnGameStateChanged reads it after
 * a win to find the game to unlock, and Refresh reads it to decide on a notice.
 */
#include "ui/UIMainScreen.h"

#include <exception>
#include <stdexcept>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "ui/UIPlayMode.h"
#include "ui/UIToast.h"

using namespace engine;

UIMainScreen* UIMainScreen::Instance() { return instance_.get(); }

void UIMainScreen::Awake() {
    instance_ = this;
    if (!anim) anim = GetComponent<UIAnimation>();
    GameStateManager::OnStateChanged += {this, &UIMainScreen::OnGameStateChanged};
}

void UIMainScreen::OnDestroy() {
    GameStateManager::OnStateChanged -= {this, &UIMainScreen::OnGameStateChanged};
    if (instance_ == this) instance_.reset();
}

UIAnimStatus UIMainScreen::Status() {
    UIMainScreen* m = Instance();
    return m && m->anim ? m->anim->Status() : UIAnimStatus::IsHide;
}

void UIMainScreen::Show(Callback onStart, Callback onCompleted) {
    UIMainScreen* m = Instance();
    if (!m || !m->anim) {
        Log::Warning("[UIMainScreen] instance NULL");
        if (onStart) onStart();
        if (onCompleted) onCompleted();
        return;
    }
    m->anim->Show(std::move(onStart), std::move(onCompleted), true);
}

void UIMainScreen::Hide() {
    UIMainScreen* m = Instance();
    if (m && m->anim) m->anim->Hide();
}

UIMainScreen::SpritePtr UIMainScreen::Thumbnail(const std::string& key) {
    UIMainScreen* m = Instance();
    if (!m) return nullptr;
    // find rather than operator[], which would add an empty entry for an unknown key.
    auto it = m->thumbnails.find(key);
    return it == m->thumbnails.end() ? nullptr : it->second;
}

void UIMainScreen::InitData() {
    // A routine cannot run on a hidden menu; the next show asks again.
    if (IsBusy() || !gameObject->activeInHierarchy()) return;
    // isInit turns true only at the end of Build, so a build that was stopped goes back into
    // Build, not Refresh.
    pass_ = StartCoroutine(isInit ? Refresh() : Build());
}

Routine UIMainScreen::Build() {
    if (uiPlayMode) uiPlayMode->SetActive(false);
    ScenesAsset* scenes = DataManager::ScenesAsset();
    const size_t total = scenes ? scenes->list.size() : 0;
    // The position survives a stopped routine, so a build cut short carries on where it was.
    while (nextToBuild_ < total) {
        // The position moves on before the card is made, so a card that throws is logged and
        // skipped, not retried. playModeList can therefore be shorter than the scene list, and its
        // indexes need not match.
        const size_t i = nextToBuild_++;
        try {
            if (!uiPlayMode) throw std::runtime_error("no card template");
            GameObject* go = Instantiate(uiPlayMode, playListTrasform);
            auto* card = go ? go->GetComponent<UIPlayMode>() : nullptr;
            if (!card) throw std::runtime_error("the card template has no UIPlayMode");
            // Filled while the template is inactive and before SetActive(true), so a card isn't
            // shown without its data.
            card->FillData(scenes->list[i]);
            playModeList.emplace_back(card);
            go->SetActive(true);
        } catch (const std::exception& e) {
            Log::Error(std::string("[UIMainScreen] card ") + std::to_string(i) + ": " + e.what());
        }
        co_await WaitForEndOfFrame{};
    }
    isInit = true;
}

Routine UIMainScreen::Refresh() {
    if (uiPlayMode) uiPlayMode->SetActive(false);
    for (size_t i = 0; i < playModeList.size(); ++i) {
        try {
            UIPlayMode* card = playModeList[i].get();
            // The list holds Refs, so a destroyed card reads null; the throw logs it and the loop
            // goes on to the next card.
            if (!card) throw std::runtime_error("the card is gone");
            card->FillData(card->data);
        } catch (const std::exception& e) {
            Log::Error(std::string("[UIMainScreen] card ") + std::to_string(i) + ": " + e.what());
        }
        co_await WaitForEndOfFrame{};
    }
    std::shared_ptr<SceneData> current = DataManager::CurrentScene();
    // Index 0 gets no notice, nor does a scene whose count is no longer 0.
    if (current && current->index > 0 && current->count == 0 && current->isUnlocked)
        UIToast::ShowNotice(ToUpperText(current->name) + " is UNLOCKED");
}

void UIMainScreen::PlayClick(const std::string& sceneName) {
    // Once the state has left Idle, further clicks do nothing, so a double click can't start a
    // second load.
    if (GameStateManager::CurrentState() != GameState::Idle) return;
    ScenesAsset* scenes = DataManager::ScenesAsset();
    std::shared_ptr<SceneData> scene = scenes ? scenes->GetSceneById(sceneName) : nullptr;
    if (!scene) {
        Log::Error(sceneName + " cannot be found!");
        return;
    }
    DataManager::SetCurrentScene(scene);
    // The any holds a std::shared_ptr<SceneData>, and a receiver must cast to exactly that type.
    // The current scene is set first, so whatever LoadGame triggers can already read it.
    GameStateManager::LoadGame(std::any(scene));
}

void UIMainScreen::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Complete) return;
    ScenesAsset* scenes = DataManager::ScenesAsset();
    std::shared_ptr<SceneData> played = DataManager::CurrentScene();
    if (!scenes || !played) return;
    std::shared_ptr<SceneData> next = scenes->GetNextIndex(played->index);
    // Winning an earlier game again finds its successor unlocked and announces nothing. An
    // unpublished successor ends the search; the one after it isn't tried.
    if (!next || next->isUnlocked || !next->isPublished) return;
    next->isUnlocked = true;
    UIToast::ShowNotice(ToUpperText(next->name) + " is UNLOCKED");
}
