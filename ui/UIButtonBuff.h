#pragma once
// UIButtonBuff: an in-round button that buys one buff for a rewarded video. A tap in Play (online) asks the ad
// facade for a video (placement "Ingame", item = the buff's id name); on Success it posts the buff's request id
// on the bus, where the round's BuffManager starts the buff, and shows its notice. While the buff runs the
// button takes no taps and a radial fill drains with the time left; the buff's start and end, and every entry
// into Play, bring the button back.
//
//   idle (taps) --tap in Play, Success--> buff running (no taps, fill 1 - process) --OnBuffDeActive--> idle
#include <functional>
#include <memory>
#include <string>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventID.h"
#include "services/AdsManager.h"

class UIButtonBuff : public engine::Behaviour {
public:
    // ---- settings (the scene's) ----
    EventID activeByEventId = EventID::OnUISpeedBuff;  // the request id posted and followed, 103..113
    std::string noticeMessenger = "Buff is acive!";    // the notice after a bought buff
    engine::Button* btn = nullptr;
    engine::GameObject* processObject = nullptr;  // the progress display, shown while the buff runs
    engine::Image* processImage = nullptr;        // filled image: the time left
    engine::Image* iconImage = nullptr;

    // The ad facade's doors; tests give their own answers.
    using VideoRequest =
        std::function<void(std::function<void(AdEvent)>, const std::string& placement, const std::string& item)>;
    static inline VideoRequest showVideoReward = &AdsManager::ShowVideoReward;
    static inline std::function<bool()> isConnected = &AdsManager::IsConnected;

    // The tap: only in Play; offline: "No Internet Connection!".
    void ActiveBuff();
    void ChangeSprite(std::shared_ptr<engine::Sprite> sprite);  // the icon; none keeps it

    void OnBuffActiveHandle(const std::any& obj);    // std::shared_ptr<MessageBuff>
    void OnBuffUpdateHandle(const std::any& obj);    // std::shared_ptr<MessageBuff>
    void OnBuffDeActiveHandle(const std::any& obj);  // std::shared_ptr<MessageBuff>
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ResetView();  // taps again, progress hidden, fill 0
    bool Mine(const std::any& obj) const;
};
