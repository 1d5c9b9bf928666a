#pragma once
// The meta game's popups on a canvas of their own over the menu and the result screen: the daily reward (with
// its gift button and badge on the menu), the reward popup, the star-collection reward, the rate popup and the
// feedback form, and the bindings that open them: the daily popup at the first menu of a run with a reward
// waiting, one star for each won round over the result screen, then the rating check.
namespace engine {
class GameObject;
}

// Builds them under `uiRoot`; `menuCanvas` (BuildMenuScreen's) gets the daily button.
void BuildMetaPopups(engine::GameObject* uiRoot, engine::GameObject* menuCanvas);
