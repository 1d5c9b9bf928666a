#pragma once
// The heads-up display of a mini-game round: the round display of the game's kind, the buff buttons and,
// on request, the score. A mini-game scene's builder calls it once:
//
//   RoundHud hud = BuildRoundHud(RoundHudKind::RedLight, {EventID::OnUISpeedBuff, EventID::OnUIShieldBuff});
//
// It makes its own screen-space canvas ("RoundHud", under the main scene's screens, portrait, laid out on a
// 360x640 reference so the display's rich-text sizes read as they were written) in the active scene, so it
// goes with the round's scene when that unloads.
//
// Kinds (one per scene; the kind decides who lowers GamerManager::TotalPlayer on deaths):
//   Clock        UICountDownBase: round clock with a draining ring, players left set through SetTotalPlayer
//                by the gamers or the referee that count the deaths (kill-all, keep-alive, bomb arena, arena).
//   RedLight     UIInfo: green / red light sign, light fill, red-light warning, the referee's clock, the
//                sniper target row and kill-time panel (hidden until a kill phase); lowers on every death.
//   GlassBridge  UIInfoGrass: turn line ("YOUR TURN", "PLAYER n", "CHECKING..."), turn fill; lowers.
//   RightChoice  UIInfoRightChoice: light line ("GO GREEN", "STOP"), light fill; lowers.
//   TugOfWar     UIInfoTugOfWar: the round clock only (no players-left line).
// Buffs: one button per request id (103..113), bottom right, upwards in the order given; each id must be a
// buff of the scene's BuffManager, or the video plays and nothing starts.
// Actions: big round buttons side by side at the bottom centre, each posting its bus id (no payload) when tapped
// (the glass bridge's left and right).
#include <string>
#include <vector>

#include "foundation/EventID.h"

namespace engine {
class GameObject;
}
class UICountDownBase;
class UIButtonBuff;
class UIScore;
class UIButtonRaiseEvent;

// An action button of the HUD.
struct RoundHudAction {
    enum class Arrow { None, Left, Right };
    EventID eventID = EventID::None;  // posted on a tap
    std::string caption;              // under the button
    Arrow arrow = Arrow::None;        // the symbol on it
};

enum class RoundHudKind { Clock, RedLight, GlassBridge, RightChoice, TugOfWar };

struct RoundHud {
    engine::GameObject* canvas = nullptr;  // the HUD's own canvas object
    UICountDownBase* display = nullptr;    // the kind's display (cast to UIInfo etc. for its own widgets)
    std::vector<UIButtonBuff*> buffs;      // in the order of the ids given
    UIScore* score = nullptr;              // only with withScore
    std::vector<UIButtonRaiseEvent*> actions;  // in the order given
};

RoundHud BuildRoundHud(RoundHudKind kind, const std::vector<EventID>& buffs = {}, bool withScore = false,
                       const std::vector<RoundHudAction>& actions = {});
