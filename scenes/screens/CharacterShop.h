#pragma once
// The character shop: the popup (PopupCharacter) on a canvas of its own, with its grid and its 3D preview, a
// render texture of the model turning on a podium in a studio far from every scene; the shop button and a strip
// of cards (CharacterScrollView, mode Main) on the menu; a strip of video-priced characters (mode EndGame) on the
// result screen's lose panel; the card art: a photograph of each character's model, taken once at start; and the
// saving of a new character in use as soon as it is chosen.
namespace engine {
class GameObject;
}

// Builds it under `uiRoot`; `menuCanvas` is BuildMenuScreen's, `resultScreen` BuildResultScreen's (either may be
// null: that screen then gets no strip).
void BuildCharacterShop(engine::GameObject* uiRoot, engine::GameObject* menuCanvas, engine::GameObject* resultScreen);
