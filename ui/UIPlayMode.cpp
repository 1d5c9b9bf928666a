/*
 * Turns a game's record into a menu card and decides what a tap or a watched video does with it.
 * FillData has to come first, since no game is started from a card without a record. A tap on an
 * unlocked card goes to Play, which looks the game up again by id and loads it; on a locked one it
 * opens a box that offers another game or a video. Both video routes go through RequestVideo and
 * return to the card as a call of one of its methods.
 */
#include "ui/UIPlayMode.h"

#include <algorithm>
#include <cctype>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "ui/PopupMes.h"
#include "ui/UIMainScreen.h"
#include "ui/UIToast.h"

using namespace engine;

std::string ToUpperText(std::string s) {
    // The lambda takes unsigned char because std::toupper is undefined for negative values, which
    // a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::toupper(c); });
    return s;
}

namespace {

void LoadScene(const std::shared_ptr<SceneData>& scene) {
    DataManager::SetCurrentScene(scene);
    // The std::any holds a std::shared_ptr<SceneData>, so whoever unpacks it must cast to exactly
    // that type.
    GameStateManager::LoadGame(std::any(scene));
}

int NextGameType() {
    // Without a loaded config the defaults of a fresh GameConfig decide. OnClick takes 0 as "offer
    // no video".
    if (GameConfig* c = DataManager::GameConfig()) return c->nextGameType();
    return GameConfig{}.nextGameType();
}

}  // namespace

void UIPlayMode::Start() {
    if (playButton) {
        playButton->onClick.RemoveAllListeners();
        playButton->onClick.AddListener([this] { OnClick(); });
    }
    if (playAdButton) playAdButton->onClick.AddListener([this] { PlayByVideo(); });
}

void UIPlayMode::FillData(std::shared_ptr<SceneData> value) {
    data = std::move(value);
    if (!data) return;
    if (thumb)
        if (auto s = UIMainScreen::Thumbnail(data->thumbnail)) thumb->SetSprite(s);
    if (gameName) gameName->SetText(ToUpperText(data->name));
    if (gameDescription) gameDescription->SetText(data->description);
    // This writes to the shared record, not just to the card, so other holders of the record see
    // the game unlocked too.
    if (data->index == 0) data->isUnlocked = true;
    if (data->isUnlocked) {
        if (thumb) thumb->SetAlpha(1.0f);
        if (gameDescription)
            gameDescription->SetText("Play " + std::to_string(data->count) + " - Win " +
                                     std::to_string(data->complete));
        if (imageLocked) imageLocked->SetActive(false);
        if (imageComplete) imageComplete->SetActive(data->complete > 0);
        return;
    }
    if (thumb) thumb->SetAlpha(0.65f);
    ScenesAsset* scenes = DataManager::ScenesAsset();
    // The hint names the game one index lower, while OnClick offers whatever GetScenePrevLock
    // returns. Without such a game the plain description stays.
    std::shared_ptr<SceneData> prev = scenes ? scenes->GetSceneByIndex(data->index - 1) : nullptr;
    if (gameDescription)
        gameDescription->SetText(prev ? "Complete " + ToUpperText(prev->name) + " to unlock" : data->description);
    if (imageLocked) imageLocked->SetActive(true);
    if (imageComplete) imageComplete->SetActive(false);
}

void UIPlayMode::Play() {
    if (!data || GameStateManager::CurrentState() != GameState::Idle) return;
    ScenesAsset* scenes = DataManager::ScenesAsset();
    // What gets loaded is the asset's record with this id, not the card's own pointer; an id the
    // asset lacks ends in an error toast.
    std::shared_ptr<SceneData> s = scenes ? scenes->GetSceneById(data->id) : nullptr;
    if (!s) {
        UIToast::ShowError(data->name + " cannot be found!");
        return;
    }
    LoadScene(s);
}

void UIPlayMode::OnClick() {
    if (!data) return;
    // An empty id marks an announced game. It is tested before the lock, so such a card never
    // opens the locked box.
    if (data->id.empty()) {
        UIToast::ShowNotice(data->name + " is coming...");
        return;
    }
    if (data->isUnlocked) {
        Play();
        return;
    }
    ScenesAsset* scenes = DataManager::ScenesAsset();
    std::shared_ptr<SceneData> prev = scenes ? scenes->GetScenePrevLock() : nullptr;
    if (!prev) return;
    const int t = NextGameType();
    std::string message = "Complete " + ToUpperText(prev->name) + " to unlock";
    if (t != 0) message += "\nCan not wait!\nwatch video to UNLOCK NOW";
    Ref<UIPlayMode> self(this);
    // With game type 0 the action stays empty and its button reads "Later".
    PopupMes::Action watch;
    if (t != 0)
        watch = [self] {
            if (self) self->UnlockByVideo();
        };
    PopupMes::Show(
        ToUpperText(data->name) + " is LOCKED", message, "Play", [prev] { LoadScene(prev); },
        t != 0 ? "Watch AD" : "Later", watch, UIMainScreen::Thumbnail(prev->thumbnail), true);
}

void UIPlayMode::RequestVideo(const std::string& placement, const std::string& item,
                              void (UIPlayMode::*answer)(AdEvent)) {
    Ref<UIPlayMode> self(this);
    // The card may be gone when the answer comes: the outcome is still told.
    AdsManager::ShowVideoReward(
        [self, answer](AdEvent e) {
            if (self)
                (self.get()->*answer)(e);
            else
                AdsManager::ShowNotice(e);
        },
        placement, item);
}

void UIPlayMode::UnlockByVideo() { RequestVideo(gameObject->name, data ? data->id : "", &UIPlayMode::OnUnlockVideo); }

void UIPlayMode::OnUnlockVideo(AdEvent result) {
    if (result == AdEvent::Success && data) {
        // The unlock comes before Play and does not depend on it: if the state is not Idle, no
        // game starts but the record stays unlocked.
        data->isUnlocked = true;
        Play();
    }
    AdsManager::ShowNotice(result);
}

void UIPlayMode::PlayByVideo() { RequestVideo("", "", &UIPlayMode::OnPlayVideo); }

void UIPlayMode::OnPlayVideo(AdEvent result) {
    if (result == AdEvent::Success && data) {
        // Only the "is coming" notice is shown here; the early return skips the video's own
        // notice.
        if (data->id.empty()) {
            UIToast::ShowNotice(data->name + " is coming...");
            return;
        }
        Play();
    }
    AdsManager::ShowNotice(result);
}
