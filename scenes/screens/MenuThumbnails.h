#pragma once
// The mini-game cards' pictures and the menu's padlock, painted from shapes into textures once per process.
#include <memory>
#include <string>

#include "engine/anim/CharacterModels.h"
#include "engine/ui/UIGeometry.h"

namespace menuart {

// The picture of a mini-game by its scene id ("3_Battle_RedGreen", ...); a neutral picture for any other id.
std::shared_ptr<engine::Sprite> Thumbnail(const std::string& sceneId);
// A character's portrait: head and shoulders in its suit, on a soft backdrop of its trim colour.
std::shared_ptr<engine::Sprite> Portrait(const engine::CharacterLook& look);
// A padlock on a dark disc.
std::shared_ptr<engine::Sprite> Padlock(int size = 160);

}  // namespace menuart
