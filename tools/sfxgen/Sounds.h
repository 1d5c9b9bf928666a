#pragma once
// Recipes of the sound effects: each renders a mono clip at kSoundRate, un-normalised (the generator
// finishes levels, DC and edges). `variant` picks one of a numbered family (1, 2, 3), else it is 0.
#include "tools/sfxgen/Dsp.h"

namespace sfx {

constexpr double kSoundRate = 44100.0;

// Chant of the green phase: exactly this long at pitch 1 (the game plays it at 4.5 / phase length).
constexpr double kGreenLightSeconds = 4.5;
// Red-phase alarm: the game plays it at pitch 2 × its length, so at this length the pitch stays 1.
constexpr double kRedLightSeconds = 0.5;
// The 3-2-1 count: beeps at 0, 1 and 2 s, the start chord at 3 s (the ready count's one-second steps).
constexpr double kCountStep = 1.0;

// UI
Mono Click(int);
Mono ButtonTap(int);
Mono PopupOpen(int);
Mono PopupClose(int);
Mono ToastNotice(int);
Mono ToastError(int);
Mono Type(int);
Mono ScoreLoop(int);
Mono ScoreStop(int);
Mono Unlock(int);
Mono StarCollect(int);
Mono CoinReward(int);
Mono Intro(int);
Mono LoadingIntro(int);
Mono WinJingle(int);
Mono LoseJingle(int);

// Clock and countdowns
Mono TimerTick(int);  // 1 = odd seconds (tick), 0 = even seconds (tock)
Mono TenToOne(int);
Mono ThreeToOne(int);
Mono CountdownBeep(int);
Mono CountdownGo(int);
Mono Whistle(int);

// Crowd
Mono CrowdOohs(int);
Mono CrowdApplause(int);

// Weapons and bodies
Mono GuardGun(int);
Mono RifleShot(int);
Mono PistolShot(int);
Mono MeleeSwing(int);
Mono MeleeHit(int);
Mono ThrowWhoosh(int);
Mono BulletImpact(int);
Mono ShieldHit(int);
Mono BodyFall(int);
Mono Footstep(int);
Mono Jump(int);
Mono Land(int);
Mono CoinPickup(int);
Mono BuffActivate(int);
Mono Reborn(int);
Mono LaserLock(int);

// Mini-games
Mono GreenLight(int);
Mono RedLight(int);
Mono TileSafe(int);
Mono TileWrong(int);
Mono TileArm(int);
Mono GlassWindow(int);
Mono GlassStep(int);
Mono NeedleScratch(int);
Mono NeedleCrack(int);
Mono CandyBreak(int);
Mono CandyCut(int);
Mono MarbleLaunch(int);
Mono MarbleHit(int);
Mono MarbleRoll(int);
Mono MarbleHole(int);
Mono RopeCreak(int);
Mono RopePull(int);
Mono TugMeterStop(int);
Mono BombExplode(int);
Mono BombWarning(int);
Mono BombFall(int);
Mono CellCrumble(int);

// Loop helper: folds a clip rendered `overlap` seconds longer than `loopSeconds` into a seamless loop.
Mono FoldLoop(const Mono& longer, double loopSeconds, double rate);

}  // namespace sfx
