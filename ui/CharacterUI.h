#pragma once
// CharacterUI: one card of a character strip (CharacterScrollView). It draws one character of the characters
// asset: its picture, a border tinted by state (in use, owned, locked) and, on a locked one, its price in coins
// ("200$") or in the videos still to watch ("3ADS", then "AD"). The card does not own the character: it is the
// asset's record, shared with every other view of characters.
#include <functional>
#include <memory>
#include <string>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class CharacterUI : public engine::Behaviour {
public:
    using SpritePtr = std::shared_ptr<engine::Sprite>;
    // The picture of a character by its CharacterData::thumbnail key (null: none).
    using ThumbnailLookup = std::function<SpritePtr(const std::string& key)>;

    // ---- settings (the card template's) ----
    engine::Button* button = nullptr;     // the card itself
    engine::Image* thumb = nullptr;       // the character's picture
    engine::Image* thumbBoder = nullptr;  // the border, tinted by state
    engine::Color colorSelected = engine::Color::red();    // the character in use
    engine::Color colorSelect = engine::Color::yellow();   // owned, not in use
    engine::Color colorLock = engine::Color::black();      // locked
    engine::Text* iconAdText = nullptr;    // price of a video-priced character
    engine::Text* iconCashText = nullptr;  // price of a coin-priced character
    ThumbnailLookup thumbnailOf;

    // ---- run time ----
    std::shared_ptr<CharacterData> data;  // the character drawn

    // Draws `value` and keeps it; with null redraws the kept character (nothing without one).
    void FillData(std::shared_ptr<CharacterData> value);
};

// One watched video towards a video-priced character: once its price is paid it is unlocked and put on. True then.
bool PayOneVideo(const std::shared_ptr<CharacterData>& character);
