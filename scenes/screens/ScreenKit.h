#pragma once
// Building blocks of the game's screens: the palette, rounded panels, labels, pill buttons and the toast icons,
// all generated, so the screens look finished without art.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

namespace screenkit {

namespace palette {
inline const engine::Color ink = engine::Color::FromBytes(38, 28, 64);
inline const engine::Color night = engine::Color::FromBytes(24, 18, 44);
inline const engine::Color pink = engine::Color::FromBytes(255, 59, 120);
inline const engine::Color mint = engine::Color::FromBytes(38, 200, 140);
inline const engine::Color gold = engine::Color::FromBytes(255, 196, 46);
inline const engine::Color sky = engine::Color::FromBytes(64, 156, 255);
inline const engine::Color red = engine::Color::FromBytes(238, 64, 64);
inline const engine::Color paper = engine::Color::FromBytes(250, 247, 255);
inline const engine::Color mist = engine::Color::FromBytes(226, 220, 240);
}  // namespace palette

struct Kit {
    std::shared_ptr<engine::Sprite> round, pill, circle, shadow;
    static const Kit& Get();
};

engine::RectTransform* Node(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 pos, engine::Vector2 size);
engine::RectTransform* Stretch(const std::string& name, engine::Transform* parent);
engine::Image* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                     engine::Vector2 size, engine::Color c, const std::shared_ptr<engine::Sprite>& sprite);
engine::Text* Label(engine::Transform* parent, const std::string& text, float size, engine::Color c,
                    engine::TextAnchor align, bool bold = false);
void DropShadow(engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size);
// A pill button with a darker lip under it; `caption` receives the label.
engine::Button* PillButton(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 pos, engine::Vector2 size, engine::Color c, engine::Text** caption);

// A round icon button with a bold caption under it, as the menu's ways in (gift, settings) are drawn.
engine::Button* MenuButton(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 pos, std::shared_ptr<engine::Sprite> icon, engine::Text** caption);
// An on/off switch: a pill track that fills while on and a knob that slides; the toggle is on the track.
engine::Toggle* Switch(engine::Transform* parent, const std::string& name, engine::Vector2 anchor, engine::Vector2 pos,
                       engine::Color on);
// A horizontal slider: a track, a fill from the left and a round handle.
engine::Slider* SliderBar(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 pos, engine::Vector2 size, engine::Color fill);
// Makes a label follow the chosen language: it shows the text of `key` from the loaded table.
engine::Text* Localize(engine::Text* label, const std::string& key, bool upperCase = false);

// A screen or popup that fades in and out as a whole (a canvas group on `go`), registered as `nav`.
UIAnimation* FadingScreen(engine::GameObject* go, UIAnimation::NavigationType nav);

// Toast icons: a coloured disc with a white symbol.
enum class Glyph { Loading, Info, Error, Unlock, Tip, Back, Speed, Eye, Shield, Clock, Target, Throw, Play, Cross };
std::shared_ptr<engine::Sprite> Icon(Glyph glyph, engine::Color disc, int size = 128);
// A disc with a symbol of a screen's own in `ink`: its signed distance at p, in units of the disc's radius.
std::shared_ptr<engine::Sprite> Icon(const std::function<float(engine::Vector2)>& symbol, engine::Color disc,
                                     int size = 128, engine::Color ink = engine::Color::white());
// Distance from p to the segment a-b (for symbols).
float SegmentDistance(engine::Vector2 p, engine::Vector2 a, engine::Vector2 b);
// Signed distance to a five-pointed star, point up, of outer and inner radius (for symbols).
float StarDistance(engine::Vector2 p, float outer, float inner);
// The game's coin: a gold disc with a ring and a star (made once).
const std::shared_ptr<engine::Sprite>& CoinIcon();

}  // namespace screenkit
