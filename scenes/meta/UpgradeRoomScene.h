#pragma once
// The upgrade room "99_UpgradeRoom": three rooms side by side (living room, kitchen, gym), each with five pieces
// of furniture to buy in order, under a camera that pans with one finger and flies into a room when it is
// touched; each room's purchase buttons float over its next item and its progress over its marker. The menu's
// house button leads in; the overlay over the room leads back to the menu.
namespace engine {
class GameObject;
}

struct UpgradeRoomScene {
    static constexpr const char* SceneName = "99_UpgradeRoom";
};

void RegisterUpgradeRoomScene(int buildIndex);
// The ways in and out: the menu's button (on `menuCanvas`, BuildMenuScreen's) and the overlay's back button
// (under `upgradeScreen`, the flow manager's upgrade-room overlay).
void BuildUpgradeRoomWays(engine::GameObject* menuCanvas, engine::GameObject* upgradeScreen);
