/*
 * Builds the fixed list of clips and hands out one shared, read-only copy of it. Two small
 * factories turn each row into an entry, one for mono sounds and one for stereo tracks, and the
 * table builder gathers the rows in a vector. Rows hold recipes as callables, so building the list
 * synthesizes no audio; that happens when a caller invokes the recipe with the entry's variant.
 * The accessor builds the list on its first call and returns the same object from then on.
 */
#include "tools/sfxgen/Manifest.h"

namespace sfx {
namespace {

// Fills the sound half of an entry and leaves `music` empty, so a caller has to look at `kind`
// first: invoking an empty std::function throws std::bad_function_call. The trailing numbers in a
// row are positional, level first and then variant: `-2, 1` means 2 dB down with recipe argument
// 1, while a lone `-3` sets the level and leaves the variant at 0.
Entry S(std::string name, std::function<Mono(int)> recipe, std::string description, double levelDb = 0.0,
        int variant = 0, bool loops = false) {
    Entry e;
    e.name = std::move(name);
    // The kind also picks the folder in RelativePath, so `sfx_click` becomes
    // `Sounds/sfx_click.wav`.
    e.kind = Kind::Sound;
    e.sound = std::move(recipe);
    e.description = std::move(description);
    // Decibels, not a linear factor: by the DbToGain formula -6 is a gain of about 0.50 and +1
    // about 1.12.
    e.levelDb = levelDb;
    // The recipe sees this number and not the name, so a suffix such as `_02` selects nothing by
    // itself; the row must pass the matching variant.
    e.variant = variant;
    // Last of the defaulted parameters, so a looping row has to spell out the variant too, as `-6,
    // 0, true` does for `sfx_score_loop`.
    e.loops = loops;
    return e;
}

// Counterpart of S for tracks, with `sound` left empty. It takes no level or variant: both keep
// their default of 0, the track recipes ignore their int argument, and Song::Finish already sets
// each track's peak to -6 dB.
Entry T(std::string name, std::function<Stereo(int)> recipe, std::string description) {
    Entry e;
    e.name = std::move(name);
    e.kind = Kind::Music;
    e.music = std::move(recipe);
    e.description = std::move(description);
    // Holds for each track because Song mixes notes modulo the loop length, so tails that run past
    // the last bar sound at the start.
    e.loops = true;
    return e;
}

// Names must stay unique within a kind, since the output path is made from the name alone. Lengths
// and tempos in the descriptions are plain text, not computed: `lobby` states 45.7 s because 20
// bars * 4 beats * 60 / 105 BPM = 45.71 s, so a change to a track's Song arguments needs the same
// change here.
std::vector<Entry> Build() {
    // The initializer list copies its entries into the vector, as its elements are const; this
    // costs little because it runs once.
    std::vector<Entry> e = {
        // Names the game code asks for.
        S("sfx_click", Click, "UI click; also the sound switched back on", -3),
        S("sfx_intro", Intro, "launch jingle: marimba run into a bright F major chord", -2),
        S("pellun_intro", LoadingIntro, "loading stinger: rising rush into a low hit and a minor chord", -2),
        S("sfx_timer_1", TimerTick, "clock tick of the last ten seconds, odd seconds (high woodblock, A5)", -2, 1),
        S("sfx_timer_0", TimerTick, "clock tock of the last ten seconds, even seconds (woodblock, E5)", -2, 0),
        S("sfx_ten_to_one", TenToOne, "hurry-up sting at 11 s left: three bell strokes over a swell", -1),
        S("sfx_three_to_one", ThreeToOne, "3-2-1 count: beeps at 0, 1 and 2 s, start chord at 3 s", -1),
        S("sfx_type", Type, "typewriter keys and bell as the final loss is shown", -3),
        S("sfx_gun_4_1", GuardGun, "guard's gunshot, variant 1", 0, 1),
        S("sfx_gun_4_2", GuardGun, "guard's gunshot, variant 2", 0, 2),
        S("sfx_gun_4_3", GuardGun, "guard's gunshot, variant 3", 0, 3),
        S("sfx_destrucion_glass_window", GlassWindow, "glass pane shattering", 0),
        S("sfx_crowd_oohs_01", CrowdOohs, "crowd's falling \"oooh\" at a death", -2, 1),
        S("sfx_crowd_oohs_02", CrowdOohs, "crowd's longer \"ohhh\" at a death", -2, 2),
        S("sfx_crowd_oohs_03", CrowdOohs, "crowd's \"ah-oh\" gasp at a death", -2, 3),
        S("sfx_crowd_applause_01", CrowdApplause, "applause with cheers", -2, 1),
        S("sfx_crowd_applause_02", CrowdApplause, "applause, longer, with cheers", -2, 2),
        S("sfx_crowd_applause_03", CrowdApplause, "applause, longest, with more cheers", -2, 3),
        S("sfx_score_loop", ScoreLoop, "counting tick of a number count-up; loops as a ratchet", -6, 0, true),
        S("sfx_score_stop", ScoreStop, "count-up finished: bell chord", -3),
        S("sfx_unlock", Unlock, "unlock: latch click and a rising bell arpeggio", -2),
        S("sfx_bombexplode", BombExplode, "bomb explosion with debris", 1),
        // Doll of red light / green light.
        S("sfx_green_light", GreenLight, "doll's sung chant, exactly 4.5 s at pitch 1 (played at 4.5 / phase length)",
          0),
        S("sfx_red_light", RedLight, "doll's red-phase scan and alarm beep, exactly 0.5 s", -2),
        // Weapons, bodies and pick-ups.
        S("sfx_rifle_shot", RifleShot, "sniper rifle shot with a long echo", 0),
        S("sfx_pistol_shot", PistolShot, "pistol shot, dry and short", -1),
        S("sfx_melee_swing", MeleeSwing, "melee weapon swing whoosh", -4),
        S("sfx_melee_hit", MeleeHit, "melee hit on a body", -2),
        S("sfx_throw_whoosh", ThrowWhoosh, "thrown weapon flying past", -4),
        S("sfx_bullet_impact", BulletImpact, "bullet hitting ground or body", -3),
        S("sfx_shield_hit", ShieldHit, "hit absorbed by the shield buff", -3),
        S("sfx_body_fall", BodyFall, "body falling to the ground", -3),
        S("sfx_footstep_01", Footstep, "footstep, variant 1", -9, 1),
        S("sfx_footstep_02", Footstep, "footstep, variant 2", -9, 2),
        S("sfx_footstep_03", Footstep, "footstep, variant 3", -9, 3),
        S("sfx_jump", Jump, "jump: short rising tone and air", -5),
        S("sfx_land", Land, "landing thud", -5),
        S("sfx_coin_pickup", CoinPickup, "coin pick-up, two notes", -4),
        S("sfx_coin_reward", CoinReward, "coins pouring into the total on the result screen", -3),
        S("sfx_buff_activate", BuffActivate, "buff switched on: rising arpeggio and sweep", -3),
        S("sfx_reborn", Reborn, "revive: slow bright swell", -3),
        S("sfx_laser_lock", LaserLock, "sniper target locked", -4),
        // Mini-games.
        S("sfx_tile_safe", TileSafe, "a right-choice tile revealed safe: bright marimba fifth", -6),
        S("sfx_tile_wrong", TileWrong, "a right-choice tile revealed wrong: short low buzzer", -7),
        S("sfx_tile_arm", TileArm, "a wrong tile turning deadly: electric zap and snap", -5),
        S("sfx_glass_step", GlassStep, "stepping on a sound glass pane", -4),
        S("sfx_needle_scratch", NeedleScratch, "needle scraping candy, 1.0 s loop", -8, 0, true),
        S("sfx_needle_crack", NeedleCrack, "candy starting to crack under the needle (warning)", -3),
        S("sfx_candy_break", CandyBreak, "candy snapping and crumbling (fail)", -1),
        S("sfx_candy_cut", CandyCut, "a piece of the shape cut free", -4),
        S("sfx_marble_launch", MarbleLaunch, "marble flicked from the launcher", -4),
        S("sfx_marble_hit", MarbleHit, "marble clicking against a marble", -4),
        S("sfx_marble_roll", MarbleRoll, "marble rolling, 1.5 s loop", -8, 0, true),
        S("sfx_marble_hole", MarbleHole, "marble dropping into the hole", -3),
        S("sfx_rope_creak", RopeCreak, "rope creaking under strain", -4),
        S("sfx_rope_pull", RopePull, "team heaving on the rope", -3),
        S("sfx_tug_meter_stop", TugMeterStop, "power meter needle stopped by the tap", -4),
        S("sfx_bomb_warning", BombWarning, "warning marker under a falling bomb: double beep", -4),
        S("sfx_bomb_fall", BombFall, "falling bomb whistle", -5),
        S("sfx_cell_crumble", CellCrumble, "arena cell collapsing", -2),
        // Results, countdowns and UI.
        S("sfx_win_jingle", WinJingle, "win fanfare", -1),
        S("sfx_lose_jingle", LoseJingle, "lose jingle, falling \"wah wah wah waaah\"", -1),
        S("sfx_countdown_beep", CountdownBeep, "one count beep (A5), as in the 3-2-1", -2),
        S("sfx_countdown_go", CountdownGo, "start chord (A6 over A major), as at the end of the 3-2-1", -2),
        S("sfx_whistle", Whistle, "referee's pea whistle", -4),
        S("sfx_button", ButtonTap, "soft button press", -5),
        S("sfx_popup_open", PopupOpen, "popup opens: two rising notes", -5),
        S("sfx_popup_close", PopupClose, "popup closes: two falling notes", -5),
        S("sfx_toast_notice", ToastNotice, "notice toast chime", -4),
        S("sfx_toast_error", ToastError, "error toast: two low bonks", -4),
        S("sfx_star_collect", StarCollect, "star collected: sparkle", -4),
        // Music.
        T("lobby", LobbyTrack, "default track (menu, lobby): bright, F major, 105 BPM, 20 bars, 45.7 s"),
        T("round_1", RoundTrack1, "round track: tense and driving, A minor, 126 BPM, 24 bars, 45.7 s"),
        T("round_2", RoundTrack2, "round track: ticking clock, D minor, 140 BPM, 28 bars, 48.0 s"),
        T("round_3", RoundTrack3, "round track: war drums, E phrygian, 150 BPM, 32 bars, 51.2 s"),
    };
    return e;
}

}  // namespace

// The returned reference stays valid until static objects are destroyed at exit, so callers may
// keep pointers to entries; the vector is const and never reallocates.
const std::vector<Entry>& Entries() {
    // A function-local static is initialized on first use, which lets other static initializers
    // call this in any order, and the language makes concurrent first calls wait for one Build.
    static const std::vector<Entry> entries = Build();
    return entries;
}

}  // namespace sfx
