/*
 * Sells a buff for a video and mirrors the life of that buff on the button through three bus
 * events. ActiveBuff only posts a request; the look changes when a matching message comes back.
 * Mine filters the messages by event id, so several buttons can listen on the same bus and each
 * follows its own buff.
 */
#include "ui/UIButtonBuff.h"

#include "core/GameStateManager.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/buffs/BuffManager.h"
#include "ui/UIToast.h"

using namespace engine;

void UIButtonBuff::Start() {
    if (btn) btn->onClick.AddListener({this, &UIButtonBuff::ActiveBuff});
}

// Each registration here needs its twin in OnDisable, or a disabled button would keep getting
// events.
void UIButtonBuff::OnEnable() {
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &UIButtonBuff::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffUpdate, {this, &UIButtonBuff::OnBuffUpdateHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &UIButtonBuff::OnBuffDeActiveHandle});
    GameStateManager::OnStateChanged += {this, &UIButtonBuff::OnGameStateChanged};
}

void UIButtonBuff::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &UIButtonBuff::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffUpdate, {this, &UIButtonBuff::OnBuffUpdateHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &UIButtonBuff::OnBuffDeActiveHandle});
    GameStateManager::OnStateChanged -= {this, &UIButtonBuff::OnGameStateChanged};
}

void UIButtonBuff::ActiveBuff() {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    if (!isConnected || !isConnected()) {
        UIToast::ShowNotice("No Internet Connection!");
        return;
    }
    const char* name = BuffManager::BuffName(activeByEventId);
    // The id and the notice are copied so that the callback holds no pointer to this button, which
    // may be gone when the video ends.
    const EventID id = activeByEventId;
    const std::string notice = noticeMessenger;
    showVideoReward(
        [id, notice](AdEvent e) {
            if (e != AdEvent::Success) {
                AdsManager::ShowNotice(e);
                return;
            }
            EventDispatcherExtension::PostEvent(id, id);
            UIToast::ShowNotice(notice);
        },
        "Ingame", name ? name : "");
}

void UIButtonBuff::ChangeSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite && iconImage) iconImage->SetSprite(std::move(sprite));
}

bool UIButtonBuff::Mine(const std::any& obj) const {
    // A payload of another type makes any_cast throw; a null message of the right type just does
    // not match.
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    return msg && msg->eventID == activeByEventId;
}

void UIButtonBuff::OnBuffActiveHandle(const std::any& obj) {
    if (Mine(obj)) ResetView();
}

void UIButtonBuff::OnBuffUpdateHandle(const std::any& obj) {
    if (!Mine(obj)) return;
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (btn) btn->SetInteractable(false);
    if (processObject) processObject->SetActive(true);
    // With process at 0.25 the fill is 0.75.
    if (processImage) processImage->SetFillAmount(1 - msg->process);
}

void UIButtonBuff::OnBuffDeActiveHandle(const std::any& obj) {
    if (Mine(obj)) ResetView();
}

void UIButtonBuff::OnGameStateChanged(GameState current, GameState, const std::any&) {
    // Entering Play clears a running look left over from an earlier round.
    if (current == GameState::Play) ResetView();
}

void UIButtonBuff::ResetView() {
    if (btn) btn->SetInteractable(true);
    if (processObject) processObject->SetActive(false);
    if (processImage) processImage->SetFillAmount(0);
}
