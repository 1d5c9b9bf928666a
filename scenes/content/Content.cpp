/*
 * Turns the constant tables below into the scene, character and configuration assets. Each asset
 * is built on its first request and then handed out as the same changeable object until Reset
 * drops it, so changes made by one caller are seen by the next. The first-use checks take no lock,
 * so calls must not race each other.
 */
#include "scenes/content/Content.h"

#include <memory>

#include "engine/core/Prefab.h"

namespace {

struct GameEntry {
    const char* id;
    const char* name;
    const char* description;
};

// Card order; the first is the first game of a new player.
const GameEntry kGames[] = {
    {"3_Battle_RedGreen", "Red Light, Green Light", "Run when the light is green. Freeze when it turns red!"},
    {"4_Battle_Dalgona", "Dalgona",
     "Pick a tin, then hold and steer the needle along the shape. Lift before the candy cracks!"},
    {"5_Battle_TugOfWar", "Tug of War",
     "Tap as the needle swings through the middle: the closer, the harder your team pulls. Drag the red team "
     "into the drop before the rope drags you in!"},
    {"6_Battle_Marbles", "Marbles",
     "Drag to aim, flick to throw: rest one of your five marbles in the hole before the clock runs out."},
    {"7_Battle_GlassBridge", "Glass Bridge",
     "Jump left or right, row by row: one pane of each pair is fake. Land in your turn!"},
    {"8_Battle_Sniper", "Sniper", "Zoom, aim and shoot every gamer the doll marks before green. Nobody else!"},
    {"9_Battle_KillAll", "Kill All", "Hunt the crowd down before time runs out. Tap to strike; buy a gun or a hammer!"},
    {"10_Battle_KeepAlive", "Keep Alive",
     "Everyone throws at whoever steps into range. Dodge, tap to throw back, and outlast the clock!"},
    {"11_Battle_RightChoice", "Right Choice",
     "Nine tiles light up: stand on a green one before the red light. Fewer are safe each wave."},
    {"12_Battle_Bomb", "Bomb Arena", "Dodge the falling bombs and stay inside the shrinking ring!"},
};

// The position counts: it becomes the index and picks the thumbnail and the model, so "Tomo" gets
// "character_0" and "Character_0". Reordering the names gives them other models.
const char* kCharacters[] = {"Tomo", "Rika", "Benji", "Aya",
                             "Max", "Lia", "Kai", "Noa"};

std::unique_ptr<ScenesAsset> g_scenes;
std::unique_ptr<CharactersAsset> g_characters;
std::unique_ptr<ConfigAsset> g_config;

}  // namespace

// The asset is filled completely before the pointer is set. Each table row goes into `list` and
// `allScenes` at the same position: row 1 becomes "4_Battle_Dalgona" with index 1, the thumbnail
// "thumb_4_Battle_Dalgona" and a locked state.
ScenesAsset& Content::Scenes() {
    if (!g_scenes) g_scenes = std::make_unique<ScenesAsset>([] {
        ScenesAsset a;
        int i = 0;
        for (const GameEntry& g : kGames) {
            auto s = std::make_shared<SceneData>();
            s->id = g.id;
            s->name = g.name;
            s->description = g.description;
            s->index = i;
            s->unlockType = UnlockType::Level;
            s->isUnlocked = i == 0;
            s->isPublished = true;
            s->thumbnail = std::string("thumb_") + g.id;
            a.list.push_back(s);
            a.allScenes.push_back(g.id);
            ++i;
        }
        return a;
    }());
    return *g_scenes;
}

CharactersAsset& Content::Characters() {
    if (!g_characters) g_characters = std::make_unique<CharactersAsset>([] {
        CharactersAsset a;
        int i = 0;
        for (const char* n : kCharacters) {
            auto c = std::make_shared<CharacterData>();
            c->name = n;
            c->index = i;
            c->thumbnail = "character_" + std::to_string(i);
            // Looked up once, while the asset is built, so the character prefabs must be
            // registered before the first call to Characters.
            c->modelPrefab = engine::Prefab::Find("Character_" + std::to_string(i));
            a.list.push_back(c);
            ++i;
        }
        a.UpdateData();  // ids from the names, the price rule, the first one free and selected
        return a;
    }());
    return *g_characters;
}

ConfigAsset& Content::Config() {
    if (!g_config) g_config = std::make_unique<ConfigAsset>([] {
        ConfigAsset a;
        // A new player's first game is red light / green light, not a random one.
        a.gameConfig.playRandomAtStart = 0;
        a.gameConfig.currentVersion = ELIMINATION_BUNDLE_VERSION;
        return a;
    }());
    return *g_config;
}

// References returned earlier by Scenes, Characters or Config dangle after this, so fetch them
// again. The next call to each builds a new asset from the tables.
void Content::Reset() {
    g_scenes.reset();
    g_characters.reset();
    g_config.reset();
}

// Comes straight from the table, so it neither builds the scene asset nor changes on Reset, and
// the reference stays valid. Its order matches the list in Scenes as built.
const std::vector<std::string>& Content::MiniGameIds() {
    static std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const GameEntry& g : kGames) v.push_back(g.id);
        return v;
    }();
    return ids;
}
