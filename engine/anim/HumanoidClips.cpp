/*
 * Builds animation clips from formulas and hand-set poses, and wires them into state machines for
 * the characters, guards, doll and needle. Pose functions write bone keys through a small
 * authoring helper, which can mirror a pose to the other side. The finished clips go into one
 * library, filled on first use and looked up by name, and the controller functions fetch from it.
 * Each controller is also built once and then shared by its callers. Angles are in degrees and key
 * times in seconds, while the phase given to looping motions runs from 0 to 1.
 */
#include "engine/anim/HumanoidClips.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/anim/HumanoidRig.h"

namespace engine {

namespace {

using B = HumanBone;
constexpr float kTau = 6.2831853f;

// Authoring helper: keys by bone, optionally mirrored left to right.
struct Maker {
    std::shared_ptr<AnimationClip> clip;
    // When set, poses written for one side come out on the other, so a pose function is written
    // once and never needs to test the side itself.
    bool mirror = false;
    void Rot(B b, float t, Vector3 e) {
        // A reflection in the body's left-right plane swaps the paired bones, keeps pitch (X) and
        // reverses yaw and roll (Y, Z). A spine yaw of -15 becomes 15, and a left arm roll of -5
        // becomes a right arm roll of 5.
        if (mirror) {
            b = MirrorBone(b);
            e = {e.x, -e.y, -e.z};
        }
        clip->Rotate(BoneIndex(b), t, e);
    }
    // Position is keyed for the hips alone; other bones only rotate. Under mirroring just the
    // sideways part changes sign, so height and depth stay as written.
    void Hips(float t, Vector3 offset) {
        if (mirror) offset.x = -offset.x;
        clip->Move(BoneIndex(B::Hips), t, offset);
    }
};

using CycleFn = std::function<void(Maker&, float t, float phase)>;

// A clip sampled from a function of the phase (0..1) at `samples` evenly spaced keys.
std::shared_ptr<AnimationClip> Cycle(const std::string& name, float length, bool loop, int samples, const CycleFn& fn,
                                     bool mirror = false) {
    Maker m{std::make_shared<AnimationClip>(name, length, loop), mirror};
    // A looping clip leaves out the key at phase 1, because that pose equals phase 0 and would
    // hold for one step. With 12 samples the last key sits at 11/12 of the length. A clip that
    // plays once gets the extra key, so its final pose is really reached: 11 samples give 12 keys.
    int keys = loop ? samples : samples + 1;
    for (int i = 0; i < keys; ++i) {
        // The division needs samples above zero. Looping functions must give the same pose at
        // phase 0 and 1, which is why their sines use whole numbers of cycles; a fraction would
        // make the loop jump.
        float p = (float)i / samples;
        // The callback gets both clocks: seconds for motions timed against an event, phase for
        // motions that scale with the clip length. It runs during this call, so what it captures
        // need not outlive it.
        fn(m, p * length, p);
    }
    return m.clip;
}

// The shift counts in cycles, not radians, so 0.25 turns the sine into a cosine: S(0, 1, 0.25) is
// 1.
float S(float p, float cycles = 1, float shift = 0) { return std::sin(kTau * (p * cycles + shift)); }
float C(float p, float cycles = 1, float shift = 0) { return std::cos(kTau * (p * cycles + shift)); }
float Bump(float p, float center, float width) {  // smooth 0..1..0 around center
    // The width is the half-width and must not be zero. With center 0.5 and width 0.35 the result
    // is 1 at 0.5, one half at 0.325, and 0 up to 0.15 and from 0.85 on.
    float d = std::fabs(p - center) / width;
    return d >= 1 ? 0 : 0.5f + 0.5f * std::cos(3.14159265f * d);
}
float Ramp(float t, float a, float b) {  // smooth 0 → 1 between a and b
    // The clamp comes before the cubic, which would leave the 0..1 range for inputs outside it.
    // The two ends must differ, or this divides by zero. Halfway between a and b the result is
    // 0.5, and the slope is flat at both ends, so motion starts and stops softly.
    float u = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// Arms hang a little away from the body at rest.
void RestArms(Maker& m, float t, float lx = 0, float rx = 0, float spread = 8) {
    // Negative Z lifts the left arm outwards and positive Z the right one, so one spread value
    // serves both with opposite signs. Negative X swings an arm forward, and lx and rx set that
    // per side.
    m.Rot(B::LeftUpperArm, t, {lx, 0, -spread});
    m.Rot(B::RightUpperArm, t, {rx, 0, spread});
    m.Rot(B::LeftLowerArm, t, {-10, 0, 0});
    m.Rot(B::RightLowerArm, t, {-10, 0, 0});
}

// Keys the legs straight. Poses that bend them call this first and write their own keys afterwards
// for the same time, which counts on the later key winning over the earlier one.
void RestLegs(Maker& m, float t) {
    for (B b : {B::LeftUpperLeg, B::RightUpperLeg, B::LeftLowerLeg, B::RightLowerLeg, B::LeftFoot, B::RightFoot})
        m.Rot(b, t, {0, 0, 0});
}

// ---- locomotion ----

ClipRef Walk() {
    return Cycle("Walk", HumanoidClipTimes::Walk, true, 12, [](Maker& m, float t, float p) {
        float s = S(p), c = C(p);
        // Negative X brings a thigh forward. The arms below take the opposite sign from the leg on
        // their side, so the left arm swings back as the left leg goes forward: a quarter into the
        // cycle the left thigh is at -28 and the left arm at 24.
        m.Rot(B::LeftUpperLeg, t, {-28 * s, 0, 0});
        m.Rot(B::RightUpperLeg, t, {28 * s, 0, 0});
        // The cosine is positive while the left thigh is moving forward, so the knee bends up to
        // 40 just as that foot has to clear the ground. The max keeps the supporting leg at a
        // slight bend of 8 instead of letting the knee fold the wrong way.
        m.Rot(B::LeftLowerLeg, t, {8 + 32 * std::max(0.0f, c), 0, 0});
        m.Rot(B::RightLowerLeg, t, {8 + 32 * std::max(0.0f, -c), 0, 0});
        m.Rot(B::LeftFoot, t, {-8 * s, 0, 0});
        m.Rot(B::RightFoot, t, {8 * s, 0, 0});
        m.Rot(B::LeftUpperArm, t, {24 * s, 0, -7});
        m.Rot(B::RightUpperArm, t, {-24 * s, 0, 7});
        // The elbow closes a little more, from -18 to -26, while its arm is in front of the body.
        m.Rot(B::LeftLowerArm, t, {-18 - 8 * std::max(0.0f, -s), 0, 0});
        m.Rot(B::RightLowerArm, t, {-18 - 8 * std::max(0.0f, s), 0, 0});
        // Spine and chest yaw against the hips, and the head turns back again. At full stride that
        // is 6 - 5 - 3 = -2 at the chest and 1 at the head, so the shoulders counter the pelvis
        // while the face stays nearly ahead.
        m.Rot(B::Hips, t, {0, 6 * s, 2 * c});
        m.Rot(B::Spine, t, {3, -5 * s, 0});
        m.Rot(B::Chest, t, {2, -3 * s, 0});
        m.Rot(B::Head, t, {-2, 3 * s, 0});
        // Two bobs per cycle, one for each step: highest when the legs pass each other and lowest
        // when they are spread.
        m.Hips(t, {0, 0.025f * C(p, 2), 0});
    });
}

ClipRef Run() {
    return Cycle("Run", HumanoidClipTimes::Run, true, 12, [](Maker& m, float t, float p) {
        float s = S(p), c = C(p);
        // The extra -10 moves the whole swing forward, giving a range from -60 to 40 instead of an
        // even one, which lifts the knees in front.
        m.Rot(B::LeftUpperLeg, t, {-50 * s - 10, 0, 0});
        m.Rot(B::RightUpperLeg, t, {50 * s - 10, 0, 0});
        m.Rot(B::LeftLowerLeg, t, {25 + 65 * std::max(0.0f, c), 0, 0});
        m.Rot(B::RightLowerLeg, t, {25 + 65 * std::max(0.0f, -c), 0, 0});
        m.Rot(B::LeftFoot, t, {-15 * s, 0, 0});
        m.Rot(B::RightFoot, t, {15 * s, 0, 0});
        m.Rot(B::LeftUpperArm, t, {50 * s, 0, -10});
        m.Rot(B::RightUpperArm, t, {-50 * s, 0, 10});
        m.Rot(B::LeftLowerArm, t, {-75, 0, 0});
        m.Rot(B::RightLowerArm, t, {-75, 0, 0});
        // The trunk leans forward by 8 + 8 + 4 = 20 over hips, spine and chest, and the head tips
        // back by 10 to keep the eyes up.
        m.Rot(B::Hips, t, {8, 10 * s, 0});
        m.Rot(B::Spine, t, {8, -8 * s, 0});
        m.Rot(B::Chest, t, {4, -6 * s, 0});
        m.Rot(B::Head, t, {-10, 5 * s, 0});
        // The absolute value gives two rises per cycle with a sharp low point. Height runs from
        // -0.03 at full spread to 0.02 as the legs pass.
        m.Hips(t, {0, 0.05f * std::fabs(c) - 0.03f, 0});
    });
}

// ---- idles ----

ClipRef Idle(int variant) {
    std::string name = "Idle" + std::to_string(variant);
    return Cycle(name, HumanoidClipTimes::Idle, true, 12, [variant](Maker& m, float t, float p) {
        // Two breaths per loop, shared by the variants so that the chest and the slight rise of
        // the hips move together.
        float breath = S(p, 2);
        // Common ground for the variants: legs, trunk and hips are keyed here, and a case may key
        // them again. The arms and the head are not, so a new case has to key those itself.
        RestLegs(m, t);
        m.Rot(B::Chest, t, {1.5f * breath, 0, 0});
        m.Rot(B::Spine, t, {0, 0, 0});
        m.Rot(B::Neck, t, {0, 0, 0});
        m.Rot(B::Hips, t, {0, 0, 0});
        m.Hips(t, {0, 0.004f * breath, 0});
        switch (variant) {
            // A number without its own case gets the relaxed pose, though the clip is still named
            // after the number passed in.
            default:
            case 0:  // relaxed breathing
                RestArms(m, t, 2 * breath, 2 * breath, 8 + 1.5f * breath);
                m.Rot(B::Head, t, {2 * S(p), 4 * S(p, 1, 0.25f), 0});
                break;
            case 1:  // looks around
                RestArms(m, t);
                m.Rot(B::Head, t, {3, 40 * S(p), 5 * S(p, 2)});
                m.Rot(B::Chest, t, {1.5f * breath, 10 * S(p), 0});
                break;
            case 2:  // arms crossed, tapping a foot
                m.Rot(B::LeftUpperArm, t, {-40, 25, -18});
                m.Rot(B::RightUpperArm, t, {-44, -25, 18});
                m.Rot(B::LeftLowerArm, t, {-95, 55, 0});
                m.Rot(B::RightLowerArm, t, {-95, -55, 0});
                // The max cuts off the downward half of the sine, so the foot lifts and then rests
                // flat between taps. Four taps over 12 keys leave three keys per tap, at 0, about
                // -13 and 0.
                m.Rot(B::RightFoot, t, {-15 * std::max(0.0f, S(p, 4)), 0, 0});
                m.Rot(B::Head, t, {4, 6 * S(p), 4});
                break;
            case 3:  // hands on hips
                m.Rot(B::LeftUpperArm, t, {12, 0, -48});
                m.Rot(B::RightUpperArm, t, {12, 0, 48});
                m.Rot(B::LeftLowerArm, t, {-20, 0, 95});
                m.Rot(B::RightLowerArm, t, {-20, 0, -95});
                m.Rot(B::Chest, t, {-4 + 1.5f * breath, 0, 0});
                m.Rot(B::Head, t, {-6, 10 * S(p), 0});
                break;
            case 4:  // impatient bounce
                RestArms(m, t, 10 * S(p, 4), 10 * S(p, 4), 12);
                // One factor, 0 to 1, drives the dip of the hips, the thighs and the knees, so
                // they bend in step. The knee takes twice the thigh angle with the opposite sign,
                // which keeps the foot about under the hip.
                m.Hips(t, {0, -0.02f * (0.5f + 0.5f * C(p, 4)), 0});
                m.Rot(B::LeftUpperLeg, t, {-6 * (0.5f + 0.5f * C(p, 4)), 0, 0});
                m.Rot(B::RightUpperLeg, t, {-6 * (0.5f + 0.5f * C(p, 4)), 0, 0});
                m.Rot(B::LeftLowerLeg, t, {12 * (0.5f + 0.5f * C(p, 4)), 0, 0});
                m.Rot(B::RightLowerLeg, t, {12 * (0.5f + 0.5f * C(p, 4)), 0, 0});
                m.Rot(B::Head, t, {0, 0, 6 * S(p, 2)});
                break;
            case 5: {  // stretches both arms up
                // The arms rest until 0.15 of the loop, peak at 0.5 with the left one at -158, and
                // are down again at 0.85. The still ends let the loop close without a jump.
                float up = Bump(p, 0.5f, 0.35f);
                m.Rot(B::LeftUpperArm, t, {-20 * up, 0, -8 - 150 * up});
                m.Rot(B::RightUpperArm, t, {-20 * up, 0, 8 + 150 * up});
                m.Rot(B::LeftLowerArm, t, {-10 - 20 * up, 0, 0});
                m.Rot(B::RightLowerArm, t, {-10 - 20 * up, 0, 0});
                m.Rot(B::Chest, t, {-8 * up, 0, 0});
                m.Rot(B::Head, t, {-15 * up, 0, 0});
                break;
            }
            case 6:  // shifts its weight from foot to foot
                RestArms(m, t, 0, 0, 9 + 3 * S(p));
                m.Hips(t, {0.035f * S(p), -0.01f, 0});
                // The pelvis rolls by 5 and each thigh by -5, so the legs stay upright while the
                // body slides sideways over them. The spine takes back 4 of the 5 to keep the
                // trunk nearly level.
                m.Rot(B::Hips, t, {0, 0, 5 * S(p)});
                m.Rot(B::Spine, t, {0, 0, -4 * S(p)});
                m.Rot(B::LeftUpperLeg, t, {0, 0, -5 * S(p)});
                m.Rot(B::RightUpperLeg, t, {0, 0, -5 * S(p)});
                m.Rot(B::Head, t, {0, 0, -3 * S(p)});
                break;
            case 7: {  // scratches its head
                float w = S(p, 6);
                m.Rot(B::LeftUpperArm, t, {0, 0, -8});
                m.Rot(B::LeftLowerArm, t, {-10, 0, 0});
                m.Rot(B::RightUpperArm, t, {-30, 0, 140});
                m.Rot(B::RightLowerArm, t, {-100 + 10 * w, 0, 0});
                m.Rot(B::Head, t, {6, -10, -10 + 2 * w});
                break;
            }
        }
    });
}

// Red-light freeze poses: each row holds one caught-mid-move pose, played with a tremble.
struct Freeze {
    // Signs follow the clips above: a negative thigh goes forward, a positive knee bends, and an
    // arm rises sideways with negative Z on the left and positive Z on the right. The table rows
    // fill these fields by position, so reordering or inserting a field shifts every row.
    float lThigh, rThigh, lKnee, rKnee;  // X
    float lArmX, lArmZ, rArmX, rArmZ;    // shoulders
    float lElbow, rElbow;                // X
    float spineX, spineZ, headX, headY;
    float hipsY;  // metres, down is negative
};
// clang-format off
constexpr Freeze kFreeze[HumanoidClipTimes::FreezePoses] = {
    {-35, 20, 30, 10, 30, -10, -35, 10, -30, -40, 8, 0, 0, 0, -0.02f},       // 1 mid-stride
    {-70, 0, 90, 5, -20, -80, -20, 80, -5, -5, 5, 8, 0, 20, 0},               // 2 on one leg, arms out
    {-10, -10, 20, 20, -170, -10, -170, 10, -5, -5, -8, 0, -15, 0, -0.02f},   // 3 hands up
    {-80, -80, 110, 110, -60, -10, -60, 10, -40, -40, 30, 0, -20, 0, -0.28f}, // 4 crouched
    {30, -20, 60, 10, 40, -20, -90, 20, -10, -30, 20, 0, 10, -20, -0.03f},    // 5 leaning forward
    {0, -60, 5, 70, -10, -120, -10, 120, -20, -20, -5, -10, 0, 10, 0},        // 6 right knee up
    {-25, 25, 15, 15, -80, -20, -80, 20, -80, -80, 10, 0, 5, 0, -0.04f},      // 7 arms forward, sleepwalker
    {-40, 15, 50, 20, 20, -30, -140, 30, -30, -60, 0, 10, -10, 25, -0.03f},   // 8 one hand raised
    {-15, -15, 30, 30, -40, 15, -40, -15, -120, -120, 15, 0, 15, 0, -0.06f},  // 9 hands over mouth
    {-50, 30, 40, 40, 60, -30, 60, 30, -20, -20, 25, 0, -5, 0, -0.08f},       // 10 lunge, arms back
    {10, -10, 10, 10, -100, -90, -10, 10, 0, -10, -10, -15, 0, -30, 0},       // 11 pointing sideways
    {-20, -20, 40, 40, 0, -60, 0, 60, -120, -120, 10, 0, 0, 0, -0.05f},       // 12 chicken wings
    {-60, 40, 60, 50, 45, -25, -60, 25, -20, -50, 18, 5, 0, -10, -0.06f},     // 13 sprinter
    {5, 5, 0, 0, -150, -30, -150, 30, -90, -90, 0, 0, -10, 0, 0},             // 14 hands on head
    {-30, 0, 80, 0, -10, -40, -10, 40, -10, -10, 0, 12, 0, 0, -0.02f},        // 15 flamingo
    {-10, 10, 10, 10, -90, 0, -30, 15, -110, -60, 5, -5, 10, 15, -0.01f},     // 16 shy wave
    {-45, -5, 70, 20, -30, -45, 20, 45, -40, -20, 35, 0, -25, 0, -0.1f},      // 17 tiptoe sneak
    {0, 0, 0, 0, 0, -90, 0, 90, 0, 0, 0, 0, 0, 0, 0},                         // 18 T, stiff as a board
};
// clang-format on

ClipRef FreezePose(int n) {
    // Poses count from 1 while the rows count from 0, so pose 4, the crouch, is row 3. A number
    // below 1 or above FreezePoses would read outside the table.
    const Freeze f = kFreeze[n - 1];
    return Cycle("Freeze" + std::to_string(n), HumanoidClipTimes::Freeze, true, 8, [f, n](Maker& m, float t, float p) {
        // The pose number shifts the phase of the tremble, so figures in different poses that
        // start together do not shake in unison. The amplitudes stay at 1.2 and 0.8 degrees, small
        // enough to leave the pose readable.
        float q = 1.2f * S(p, 3, 0.13f * n), r = 0.8f * S(p, 5, 0.07f * n);  // the wobble of a held breath
        m.Rot(B::LeftUpperLeg, t, {f.lThigh + r, 0, -3});
        m.Rot(B::RightUpperLeg, t, {f.rThigh - r, 0, 3});
        m.Rot(B::LeftLowerLeg, t, {f.lKnee, 0, 0});
        m.Rot(B::RightLowerLeg, t, {f.rKnee, 0, 0});
        // The foot takes back 30 percent of the leg's combined tilt. In the crouch that is -0.3 *
        // (-80 + 110) = -9, which brings the sole closer to level.
        m.Rot(B::LeftFoot, t, {-0.3f * (f.lThigh + f.lKnee), 0, 0});
        m.Rot(B::RightFoot, t, {-0.3f * (f.rThigh + f.rKnee), 0, 0});
        m.Rot(B::LeftUpperArm, t, {f.lArmX + q, 0, f.lArmZ});
        m.Rot(B::RightUpperArm, t, {f.rArmX - q, 0, f.rArmZ});
        m.Rot(B::LeftLowerArm, t, {f.lElbow, 0, 0});
        m.Rot(B::RightLowerArm, t, {f.rElbow, 0, 0});
        m.Rot(B::Spine, t, {f.spineX + 0.5f * r, 0, f.spineZ});
        m.Rot(B::Chest, t, {0.5f * q, 0, 0});
        m.Rot(B::Head, t, {f.headX, f.headY + q, 0});
        m.Rot(B::Hips, t, {0, 0, 0});
        m.Hips(t, {0, f.hipsY, 0});
    });
}

// Seated at a low table: thighs level, shins down, forearms towards the table top, head bowed over the work.
ClipRef Sit() {
    return Cycle("Sit", HumanoidClipTimes::Idle, true, 12, [](Maker& m, float t, float p) {
        // The fidget runs at half the rate of the breathing and starts a fifth of a cycle in, so
        // the two do not peak together.
        float breath = S(p, 2), fidget = S(p, 1, 0.2f);
        m.Rot(B::LeftUpperLeg, t, {-88, 0, -4});
        m.Rot(B::RightUpperLeg, t, {-88, 0, 4});
        // The knee nearly cancels the thigh: -88 + 86 = -2, which leaves the shin close to
        // vertical.
        m.Rot(B::LeftLowerLeg, t, {86, 0, 0});
        m.Rot(B::RightLowerLeg, t, {86, 0, 0});
        m.Rot(B::LeftFoot, t, {0, 0, 0});
        m.Rot(B::RightFoot, t, {0, 0, 0});
        m.Rot(B::Hips, t, {0, 0, 0});
        // Lowers the hips by 0.4 to seat height. The seat is part of the clip, so an object
        // playing it stays at its standing position.
        m.Hips(t, {0, -0.4f + 0.003f * breath, -0.05f});
        m.Rot(B::Spine, t, {10, 0, 0});
        m.Rot(B::Chest, t, {4 + 1.5f * breath, 0, 0});
        m.Rot(B::LeftUpperArm, t, {-42 + 2 * fidget, 0, -12});
        m.Rot(B::RightUpperArm, t, {-42 - 2 * fidget, 0, 12});
        m.Rot(B::LeftLowerArm, t, {-58, 0, 0});
        m.Rot(B::RightLowerArm, t, {-58, 0, 0});
        m.Rot(B::Head, t, {26 + 2 * S(p), 5 * fidget, 0});
    });
}

// ---- victory dances ----

ClipRef Victory(int n) {
    // Seconds per loop, indexed by dance. Dances count from 0, unlike the freeze poses, and n must
    // stay below VictoryDances.
    static constexpr float kLength[HumanoidClipTimes::VictoryDances] = {1.0f, 0.8f, 1.6f, 0.5f, 1.2f, 1.0f, 0.6f};
    // The spin gets 16 keys instead of 12, so neighbouring keys are 22.5 degrees apart rather than
    // 30, and each of its four arm wobbles per loop gets four keys.
    return Cycle("Victory" + std::to_string(n), kLength[n], true, n == 2 ? 16 : 12, [n](Maker& m, float t, float p) {
        // Starts each dance from a neutral body, so a case writes just the parts it moves. The
        // arms are left out here and must be keyed by each case.
        RestLegs(m, t);
        m.Rot(B::Spine, t, {0, 0, 0});
        m.Rot(B::Chest, t, {0, 0, 0});
        m.Rot(B::Head, t, {0, 0, 0});
        m.Rot(B::Hips, t, {0, 0, 0});
        m.Hips(t, {0, 0, 0});
        switch (n) {
            case 0: {  // fist pump
                float pump = 0.5f + 0.5f * S(p, 2);
                // As the pump goes from 0 to 1, the arm rises from 150 to 165 and the elbow opens
                // from -60 to -10, so the fist drives upwards together with the small lift of the
                // hips.
                m.Rot(B::RightUpperArm, t, {-20, 0, 150 + 15 * pump});
                m.Rot(B::RightLowerArm, t, {-60 + 50 * pump, 0, 0});
                m.Rot(B::LeftUpperArm, t, {20, 0, -20});
                m.Rot(B::LeftLowerArm, t, {-90, 0, 0});
                m.Hips(t, {0, 0.04f * pump, 0});
                m.Rot(B::Head, t, {-15, 0, 0});
                break;
            }
            case 1: {  // jumping jacks
                // Runs 0, 1, 0 over the loop, opening arms and legs together. The hips hop twice,
                // once while opening and once while closing: at a quarter of the loop the limbs
                // are half open and the hips are at 0.07, and at the half they are fully open at
                // -0.02.
                float open = 0.5f - 0.5f * C(p);
                m.Rot(B::LeftUpperArm, t, {0, 0, -15 - 150 * open});
                m.Rot(B::RightUpperArm, t, {0, 0, 15 + 150 * open});
                m.Rot(B::LeftLowerArm, t, {-10, 0, 0});
                m.Rot(B::RightLowerArm, t, {-10, 0, 0});
                m.Rot(B::LeftUpperLeg, t, {0, 0, -16 * open});
                m.Rot(B::RightUpperLeg, t, {0, 0, 16 * open});
                m.Hips(t, {0, 0.09f * std::fabs(S(p)) - 0.02f, 0});
                break;
            }
            case 2:  // spins on the spot, arms out
                // One full turn per loop. The last key is at 337.5 degrees, and the loop closes
                // onto 0, which is the same facing as 360.
                m.Rot(B::Hips, t, {0, 360 * p, 0});
                m.Rot(B::LeftUpperArm, t, {0, 0, -80 + 10 * S(p, 4)});
                m.Rot(B::RightUpperArm, t, {0, 0, 80 - 10 * S(p, 4)});
                m.Rot(B::LeftLowerArm, t, {-15, 0, 0});
                m.Rot(B::RightLowerArm, t, {-15, 0, 0});
                m.Rot(B::Head, t, {-10, 0, 8 * S(p, 2)});
                m.Hips(t, {0, 0.03f * S(p, 4), 0});
                break;
            case 3: {  // claps
                // One clap per loop, so at half a second a loop the hands meet twice a second.
                float c = 0.5f + 0.5f * C(p);
                m.Rot(B::LeftUpperArm, t, {-60, 30 * c, -10 - 20 * c});
                m.Rot(B::RightUpperArm, t, {-60, -30 * c, 10 + 20 * c});
                m.Rot(B::LeftLowerArm, t, {-50, 40, 0});
                m.Rot(B::RightLowerArm, t, {-50, -40, 0});
                m.Rot(B::Head, t, {-5 + 5 * c, 0, 0});
                m.Hips(t, {0, -0.02f * c, 0});
                break;
            }
            case 4: {  // both arms up, waving side to side
                float s = S(p);
                // Both arms get +20 * s with the same sign, so they lean to the same side.
                // Opposite signs, as in the jumping jacks, would open and close them instead.
                m.Rot(B::LeftUpperArm, t, {0, 0, -155 + 20 * s});
                m.Rot(B::RightUpperArm, t, {0, 0, 155 + 20 * s});
                m.Rot(B::LeftLowerArm, t, {-15, 0, 20 * s});
                m.Rot(B::RightLowerArm, t, {-15, 0, 20 * s});
                m.Rot(B::Chest, t, {-6, 0, -10 * s});
                m.Rot(B::Hips, t, {0, 0, 5 * s});
                m.Hips(t, {0.03f * s, 0, 0});
                break;
            }
            case 5: {  // disco point
                float s = S(p);
                // Turns the swing of -1..1 into 0..1, so the arm travels from 40 to 160 and the
                // left knee only bends forward from straight, while hips and head still swing to
                // both sides.
                float up = 0.5f + 0.5f * s;
                m.Rot(B::RightUpperArm, t, {-20, 0, 40 + 120 * up});
                m.Rot(B::RightLowerArm, t, {-10, 0, 0});
                m.Rot(B::LeftUpperArm, t, {10, 0, -30});
                m.Rot(B::LeftLowerArm, t, {-100, 0, 0});
                m.Rot(B::Hips, t, {0, 15 * s, 6 * s});
                m.Rot(B::LeftUpperLeg, t, {-10 * up, 0, -5});
                m.Rot(B::LeftLowerLeg, t, {20 * up, 0, 0});
                m.Rot(B::Head, t, {-10 * up, 20 * s, 0});
                m.Hips(t, {0.03f * s, -0.03f * up, 0});
                break;
            }
            case 6: {  // chicken dance
                float f = 0.5f + 0.5f * S(p, 2);
                m.Rot(B::LeftUpperArm, t, {10, 0, -20 - 45 * f});
                m.Rot(B::RightUpperArm, t, {10, 0, 20 + 45 * f});
                m.Rot(B::LeftLowerArm, t, {-140, 0, 0});
                m.Rot(B::RightLowerArm, t, {-140, 0, 0});
                m.Rot(B::LeftUpperLeg, t, {-25 * f, 0, 0});
                m.Rot(B::RightUpperLeg, t, {-25 * f, 0, 0});
                m.Rot(B::LeftLowerLeg, t, {45 * f, 0, 0});
                m.Rot(B::RightLowerLeg, t, {45 * f, 0, 0});
                // The head tips back by as much as the spine bends forward, so the face stays
                // level through the dip.
                m.Rot(B::Spine, t, {15 * f, 0, 0});
                m.Rot(B::Head, t, {-15 * f, 0, 0});
                m.Hips(t, {0, -0.07f * f, 0});
                break;
            }
        }
    });
}

// ---- jumps and falls ----

// A crouch of depth d (0..1).
void Crouch(Maker& m, float t, float d, float armsBack) {
    // Each call keys a complete pose, which lets the jump clips string calls together as
    // keyframes. Depth 0 is standing upright.
    m.Hips(t, {0, -0.17f * d, 0});
    m.Rot(B::LeftUpperLeg, t, {-65 * d, 0, -3});
    m.Rot(B::RightUpperLeg, t, {-65 * d, 0, 3});
    m.Rot(B::LeftLowerLeg, t, {100 * d, 0, 0});
    m.Rot(B::RightLowerLeg, t, {100 * d, 0, 0});
    // Thigh, knee and foot add up to zero at any depth (-65 + 100 - 35), so the soles stay
    // parallel to the ground as the body sinks.
    m.Rot(B::LeftFoot, t, {-35 * d, 0, 0});
    m.Rot(B::RightFoot, t, {-35 * d, 0, 0});
    m.Rot(B::Spine, t, {28 * d, 0, 0});
    m.Rot(B::Chest, t, {5 * d, 0, 0});
    m.Rot(B::Head, t, {-20 * d, 0, 0});
    // Positive values swing the arms behind the body and negative ones bring them forward.
    m.Rot(B::LeftUpperArm, t, {armsBack, 0, -10});
    m.Rot(B::RightUpperArm, t, {armsBack, 0, 10});
    m.Rot(B::LeftLowerArm, t, {-15, 0, 0});
    m.Rot(B::RightLowerArm, t, {-15, 0, 0});
    m.Rot(B::Hips, t, {0, 0, 0});
}

ClipRef JumpPrepare() {
    Maker m{std::make_shared<AnimationClip>("JumpPrepare", HumanoidClipTimes::JumpPrepare, false)};
    Crouch(m, 0, 0, 0);
    Crouch(m, 0.2f, 0.8f, 35);
    // This is the pose the jump clip starts from, same depth and same arm angle. Change both
    // together, or the figure will jerk at the hand-over.
    Crouch(m, 0.35f, 1.0f, 50);
    return m.clip;
}

ClipRef Jump() {
    Maker m{std::make_shared<AnimationClip>("Jump", HumanoidClipTimes::Jump, false)};
    Crouch(m, 0, 1.0f, 50);
    // Take-off: stretched out, arms thrown up.
    float k = HumanoidClipTimes::JumpTakeOff;
    // Keys the same bones as the crouch before it, so no limb is left halfway between two poses.
    // The take-off time has to lie between 0 and the end of the clip.
    m.Hips(k, {0, 0.04f, 0});
    for (B b : {B::LeftUpperLeg, B::RightUpperLeg}) m.Rot(b, k, {10, 0, 0});
    for (B b : {B::LeftLowerLeg, B::RightLowerLeg}) m.Rot(b, k, {5, 0, 0});
    for (B b : {B::LeftFoot, B::RightFoot}) m.Rot(b, k, {30, 0, 0});
    m.Rot(B::Spine, k, {-5, 0, 0});
    m.Rot(B::Chest, k, {0, 0, 0});
    m.Rot(B::Head, k, {-10, 0, 0});
    m.Rot(B::LeftUpperArm, k, {-160, 0, -15});
    m.Rot(B::RightUpperArm, k, {-160, 0, 15});
    m.Rot(B::LeftLowerArm, k, {-10, 0, 0});
    m.Rot(B::RightLowerArm, k, {-10, 0, 0});
    m.Rot(B::Hips, k, {0, 0, 0});
    // Tuck at the top.
    float e = HumanoidClipTimes::Jump;
    // The tuck falls on the clip's last moment, with the legs bent unevenly and the arms already
    // partly spread. The looping descent continues with uneven legs and wide arms.
    m.Hips(e, {0, 0.02f, 0});
    m.Rot(B::LeftUpperLeg, e, {-55, 0, -4});
    m.Rot(B::RightUpperLeg, e, {-35, 0, 4});
    m.Rot(B::LeftLowerLeg, e, {75, 0, 0});
    m.Rot(B::RightLowerLeg, e, {60, 0, 0});
    m.Rot(B::LeftFoot, e, {0, 0, 0});
    m.Rot(B::RightFoot, e, {0, 0, 0});
    m.Rot(B::Spine, e, {10, 0, 0});
    m.Rot(B::Chest, e, {0, 0, 0});
    m.Rot(B::Head, e, {-5, 0, 0});
    m.Rot(B::LeftUpperArm, e, {-120, 0, -35});
    m.Rot(B::RightUpperArm, e, {-120, 0, 35});
    m.Rot(B::LeftLowerArm, e, {-30, 0, 0});
    m.Rot(B::RightLowerArm, e, {-30, 0, 0});
    m.Rot(B::Hips, e, {0, 0, 0});
    return m.clip;
}

ClipRef JumpDown() {
    // Loops because the length of a drop is not known beforehand; the controller leaves it on
    // landing.
    return Cycle("JumpDown", HumanoidClipTimes::JumpDown, true, 8, [](Maker& m, float t, float p) {
        float s = S(p);
        m.Rot(B::LeftUpperLeg, t, {-25 + 8 * s, 0, -4});
        m.Rot(B::RightUpperLeg, t, {-10 - 8 * s, 0, 4});
        m.Rot(B::LeftLowerLeg, t, {30, 0, 0});
        m.Rot(B::RightLowerLeg, t, {20, 0, 0});
        m.Rot(B::LeftFoot, t, {10, 0, 0});
        m.Rot(B::RightFoot, t, {10, 0, 0});
        m.Rot(B::LeftUpperArm, t, {-30, 0, -75 + 12 * s});
        m.Rot(B::RightUpperArm, t, {-30, 0, 75 - 12 * s});
        m.Rot(B::LeftLowerArm, t, {-20, 0, 0});
        m.Rot(B::RightLowerArm, t, {-20, 0, 0});
        m.Rot(B::Spine, t, {8, 0, 0});
        m.Rot(B::Chest, t, {0, 0, 0});
        m.Rot(B::Head, t, {15, 0, 0});
        m.Rot(B::Hips, t, {0, 0, 0});
        m.Hips(t, {0, 0, 0});
    });
}

ClipRef JumpLanding() {
    Maker m{std::make_shared<AnimationClip>("JumpLanding", HumanoidClipTimes::JumpLanding, false)};
    Crouch(m, 0, 0.75f, -20);
    // The crouch has just keyed the upper arms close to the body. These keys at the same time
    // replace them with spread arms, closer to the descent before it, so the order of the calls
    // matters.
    m.Rot(B::LeftUpperArm, 0, {-30, 0, -55});
    m.Rot(B::RightUpperArm, 0, {-30, 0, 55});
    Crouch(m, 0.1f, 0.85f, -25);
    m.Rot(B::LeftUpperArm, 0.1f, {-25, 0, -45});
    m.Rot(B::RightUpperArm, 0.1f, {-25, 0, 45});
    // Ends at depth 0 with the arms down, a plain standing pose from which the blend to locomotion
    // starts.
    Crouch(m, HumanoidClipTimes::JumpLanding, 0, 0);
    return m.clip;
}

ClipRef Fall() {
    return Cycle("Fall", HumanoidClipTimes::Fall, true, 8, [](Maker& m, float t, float p) {
        float s = S(p, 2), c = C(p, 2);
        // Both arms add 25 * c with the same sign, so one is raised while the other drops: at c =
        // 1 they stand at -115 and 165. That makes the flailing alternate instead of flapping
        // evenly.
        m.Rot(B::LeftUpperArm, t, {-40 * s, 0, -140 + 25 * c});
        m.Rot(B::RightUpperArm, t, {40 * s, 0, 140 + 25 * c});
        m.Rot(B::LeftLowerArm, t, {-30 - 20 * c, 0, 0});
        m.Rot(B::RightLowerArm, t, {-30 + 20 * c, 0, 0});
        m.Rot(B::LeftUpperLeg, t, {-40 * s - 15, 0, -8});
        m.Rot(B::RightUpperLeg, t, {40 * s - 15, 0, 8});
        m.Rot(B::LeftLowerLeg, t, {50 + 20 * c, 0, 0});
        m.Rot(B::RightLowerLeg, t, {50 - 20 * c, 0, 0});
        m.Rot(B::LeftFoot, t, {0, 0, 0});
        m.Rot(B::RightFoot, t, {0, 0, 0});
        m.Rot(B::Spine, t, {-15, 0, 5 * s});
        m.Rot(B::Chest, t, {-5, 0, 0});
        m.Rot(B::Head, t, {-25, 10 * s, 0});
        m.Rot(B::Hips, t, {0, 0, 0});
        m.Hips(t, {0, 0, 0});
    });
}

// ---- tug of war (the rope runs past the right side; the mirrored clips hold it on the left) ----

void HoldRope(Maker& m, float t, float lean, float pull) {
    // Lean tips the trunk back and sinks the hips, while pull bends the arms; both are meant for 0
    // to 1. At full lean the spine is at -34 and the chest at -10, and the head comes forward by
    // 22 so it does not fall back with them.
    m.Rot(B::Spine, t, {-12 - 22 * lean, -15, 0});
    m.Rot(B::Chest, t, {-4 - 6 * lean, -10, 0});
    m.Rot(B::Head, t, {10 + 12 * lean, 20, 0});
    // The hips turn by 25, and spine and chest turn back by 15 and 10, so the stance is sideways
    // to the rope while the chest faces front again.
    m.Rot(B::Hips, t, {0, 25, 0});
    m.Rot(B::RightUpperArm, t, {-65 + 35 * pull, 10, 20});
    // The elbow closes from -25 to -80 as the pull grows, drawing the rope in while the upper arm
    // drops.
    m.Rot(B::RightLowerArm, t, {-25 - 55 * pull, 0, 0});
    m.Rot(B::LeftUpperArm, t, {-80 + 30 * pull, -35, -5});
    m.Rot(B::LeftLowerArm, t, {-30 - 50 * pull, 0, 0});
    m.Rot(B::LeftUpperLeg, t, {-35 - 10 * lean, 0, -6});
    m.Rot(B::LeftLowerLeg, t, {25 + 10 * lean, 0, 0});
    m.Rot(B::LeftFoot, t, {10, 0, 0});
    m.Rot(B::RightUpperLeg, t, {20 + 10 * lean, 0, 6});
    m.Rot(B::RightLowerLeg, t, {20 + 15 * lean, 0, 0});
    m.Rot(B::RightFoot, t, {-10, 0, 0});
    m.Hips(t, {0, -0.06f - 0.06f * lean, -0.05f - 0.08f * lean});
}

ClipRef PullIdle(bool left) {
    // The left version differs in its name and in the mirror flag passed to the sampler. Both come
    // from the same pose code, so an edit reaches both sides.
    return Cycle(
        left ? "PullIdleL" : "PullIdle", HumanoidClipTimes::PullIdle, true, 8,
        [](Maker& m, float t, float p) { HoldRope(m, t, 0.35f + 0.08f * S(p), 0.1f + 0.05f * S(p)); }, left);
}

ClipRef Pull(bool left) {
    return Cycle(
        left ? "PullL" : "Pull", HumanoidClipTimes::Pull, false, 11,
        [](Maker& m, float t, float) {
            // Works in seconds: the effort builds up to 0.4, holds until 0.6 and is gone by 1.1.
            // At 0.2 it is one half, giving a lean of 0.675 and a pull of 0.55. With no effort
            // left the pose is lean 0.35 and pull 0.1, the middle of the idle hold, so the return
            // to that clip is smooth.
            float heave = Ramp(t, 0.0f, 0.4f) * (1 - Ramp(t, 0.6f, 1.1f));
            HoldRope(m, t, 0.35f + 0.65f * heave, 0.1f + 0.9f * heave);
        },
        left);
}

ClipRef PullAuto(bool left) {
    return Cycle(
        left ? "PullAutoL" : "PullAuto", HumanoidClipTimes::PullAuto, true, 9,
        [](Maker& m, float t, float p) {
            // The effort swells and fades once per loop and never lets go fully: lean runs from
            // 0.4 to 0.8 and pull from 0.2 to 0.8.
            float heave = 0.5f - 0.5f * C(p);
            HoldRope(m, t, 0.4f + 0.4f * heave, 0.2f + 0.6f * heave);
        },
        left);
}

// ---- weapon layers: upper body only ----

void GunArms(Maker& m, float t, float recoil) {
    // Recoil of 1 lifts the right arm by another 12 and bends the chest back by 6. Keys go to the
    // arms, the right hand and the chest; hips and legs have none, which leaves walking and
    // jumping to the base layer.
    m.Rot(B::RightUpperArm, t, {-80 - 12 * recoil, 0, 12});
    m.Rot(B::RightLowerArm, t, {-15 + 10 * recoil, 0, 0});
    m.Rot(B::RightHand, t, {0, 0, 0});
    m.Rot(B::LeftUpperArm, t, {-70 - 10 * recoil, 30, -10});
    m.Rot(B::LeftLowerArm, t, {-45, 0, 0});
    m.Rot(B::Chest, t, {-6 * recoil, 0, 0});
}

ClipRef GunHold() {
    return Cycle("GunHold", 1.0f, true, 4, [](Maker& m, float t, float p) { GunArms(m, t, 0.05f * S(p)); });
}

ClipRef GunAttack() {
    auto c = Cycle("GunAttack", HumanoidClipTimes::GunAttack, false, 9, [](Maker& m, float t, float) {
        // The bump alone would begin 0.15 s before the shot, so it is held at zero until then. At
        // the shot it is already at about 0.85, it peaks 0.05 s later and has faded 0.25 s after
        // the shot, giving a sharp kick and a soft return.
        float kick = t < HumanoidClipTimes::GunShot ? 0.0f : Bump(t, HumanoidClipTimes::GunShot + 0.05f, 0.2f);
        GunArms(m, t, kick);
    });
    // The event uses the same constant as the recoil, so the effect and the visible kick stay
    // together when the timing is changed.
    c->AddEvent(HumanoidClipTimes::GunShot, "AttackHit");
    return c;
}

void MeleeArms(Maker& m, float t, float raise, float twist) {
    // Raise 0 is the ready pose, 1 is above the head, and values below 0 carry on past ready: -0.2
    // puts the upper arm at -16 and the elbow at -100.
    m.Rot(B::RightUpperArm, t, {-40 - 120 * raise, 0, 20 - 10 * raise});
    m.Rot(B::RightLowerArm, t, {-90 + 50 * raise, 0, 0});
    m.Rot(B::RightHand, t, {0, 0, 0});
    m.Rot(B::LeftUpperArm, t, {-20 + 10 * raise, 0, -20});
    m.Rot(B::LeftLowerArm, t, {-60, 0, 0});
    // The forward or backward bend fades out as the arm goes up, so the wind-up is a pure twist.
    // At the strike, raise -0.2 and twist -0.8 give a pitch of -9.6 and a yaw of -20.
    m.Rot(B::Chest, t, {10 * (1 - raise) * twist, 25 * twist, 0});
}

ClipRef MeleeHold() {
    return Cycle("MeleeHold", 1.2f, true, 4, [](Maker& m, float t, float p) { MeleeArms(m, t, 0.05f * S(p), 0); });
}

ClipRef MeleeAttack() {
    Maker m{std::make_shared<AnimationClip>("MeleeAttack", HumanoidClipTimes::MeleeAttack, false)};
    // Starts and ends in the neutral ready pose, which is also the middle of the hold clip.
    // MeleeHit has to stay between the neighbouring keys at 0.15 and 0.42, or the strike would
    // fall out of sequence.
    MeleeArms(m, 0, 0, 0);
    MeleeArms(m, 0.15f, 1.0f, 0.6f);                          // wound up above the head
    MeleeArms(m, HumanoidClipTimes::MeleeHit, -0.2f, -0.8f);  // struck down and across
    MeleeArms(m, 0.42f, -0.3f, -0.9f);
    MeleeArms(m, HumanoidClipTimes::MeleeAttack, 0, 0);
    m.clip->AddEvent(HumanoidClipTimes::MeleeHit, "AttackHit");
    return m.clip;
}

void ThrowArms(Maker& m, float t, float back, float twist) {
    // Positive values draw the arm behind the body and negative ones bring it over to the front.
    // The absolute value lowers the sideways lift in both directions: 0.9 gives X 34 and Z 44, and
    // -1 gives X -80 and Z 40.
    m.Rot(B::RightUpperArm, t, {-20 + 60 * back, 0, 80 - 40 * std::fabs(back)});
    // The elbow opens only on the forward half, from -90 to -50 at release; during the wind-up it
    // stays bent.
    m.Rot(B::RightLowerArm, t, {-90 + 40 * std::max(0.0f, -back), 0, 0});
    m.Rot(B::RightHand, t, {0, 0, 0});
    m.Rot(B::LeftUpperArm, t, {-50 - 20 * back, 0, -25});
    m.Rot(B::LeftLowerArm, t, {-40, 0, 0});
    m.Rot(B::Chest, t, {-8 * back, 30 * twist, 0});
}

ClipRef ThrowHold() {
    return Cycle("ThrowHold", 1.0f, true, 4, [](Maker& m, float t, float p) { ThrowArms(m, t, 0.05f * S(p), 0); });
}

ClipRef ThrowAttack() {
    Maker m{std::make_shared<AnimationClip>("ThrowAttack", HumanoidClipTimes::ThrowAttack, false)};
    ThrowArms(m, 0, 0, 0);
    ThrowArms(m, 0.25f, 0.9f, 0.7f);                              // wound back
    // ThrowRelease has to lie between 0.25 and 0.5, the keys around it. The event below uses the
    // same constant, so it fires as the arm comes over.
    ThrowArms(m, HumanoidClipTimes::ThrowRelease, -1.0f, -0.6f);  // arm over the top: release
    ThrowArms(m, 0.5f, -1.3f, -0.9f);                             // follow-through
    ThrowArms(m, HumanoidClipTimes::ThrowAttack, 0, 0);
    m.clip->AddEvent(HumanoidClipTimes::ThrowRelease, "AttackHit");
    return m.clip;
}

// ---- the guard ----

void GuardPose(Maker& m, float t, float aim, float recoil, float breath) {
    // Port arms (rifle across the chest) blended to shouldered.
    m.Rot(B::RightUpperArm, t, {-20 - 65 * aim - 10 * recoil, 0, 25 - 15 * aim});
    // Aim mixes the two stances linearly: at 0 the elbow is folded to -95, at 1 it is nearly
    // straight at -15. Values between give the raising motion, so idling, aiming and firing share
    // this one pose.
    m.Rot(B::RightLowerArm, t, {-95 + 80 * aim + 8 * recoil, 0, 0});
    m.Rot(B::RightHand, t, {0, 0, 0});
    m.Rot(B::LeftUpperArm, t, {-35 - 45 * aim - 8 * recoil, 20 + 15 * aim, -15});
    m.Rot(B::LeftLowerArm, t, {-80 + 40 * aim, 30 - 20 * aim, 0});
    m.Rot(B::Chest, t, {1.5f * breath - 5 * recoil, 0, 0});
    m.Rot(B::Spine, t, {0, 0, 0});
    m.Rot(B::Head, t, {8 * aim, 0, 0});
    m.Rot(B::Hips, t, {0, 0, 0});
    m.Rot(B::LeftUpperLeg, t, {-8 * aim, 0, -6});
    m.Rot(B::RightUpperLeg, t, {6 * aim, 0, 6});
    for (B b : {B::LeftLowerLeg, B::RightLowerLeg}) m.Rot(b, t, {5 * aim, 0, 0});
    // Recoil pushes the whole body back by up to 2 cm, and breathing moves it by 4 mm.
    m.Hips(t, {0, 0.004f * breath, -0.02f * recoil});
}

ClipRef GuardIdle() {
    return Cycle("GuardIdle", 2.4f, true, 8, [](Maker& m, float t, float p) { GuardPose(m, t, 0, 0, S(p, 2)); });
}

ClipRef GuardAim() {
    // Breathing is cut to 0.3 and runs once per loop instead of twice, so the rifle hardly moves
    // while aiming.
    return Cycle("GuardAim", 1.6f, true, 8, [](Maker& m, float t, float p) { GuardPose(m, t, 1, 0, 0.3f * S(p)); });
}

ClipRef GuardFire() {
    auto c = Cycle("GuardFire", HumanoidClipTimes::GuardFire, false, 14, [](Maker& m, float t, float) {
        // The clip starts with the rifle across the chest and shoulders it within the first
        // quarter second. It does not lower it again, so the figure ends still aiming.
        float aim = Ramp(t, 0.0f, 0.25f);
        // Zero until the shot, as in the hand-weapon attack; the bump would otherwise start 0.14 s
        // early. It reads about 0.88 at the shot, peaks 0.04 s later and ends 0.22 s after the
        // shot.
        float recoil = t < HumanoidClipTimes::GuardShot ? 0.0f : Bump(t, HumanoidClipTimes::GuardShot + 0.04f, 0.18f);
        GuardPose(m, t, aim, recoil, 0);
    });
    c->AddEvent(HumanoidClipTimes::GuardShot, "Ins_OnGunFire");
    return c;
}

// ---- the doll (the head is left to the round) ----

void DollBody(Maker& m, float t, float sway, float twist, float arms) {
    // The spine leans against the hips, 2 one way and 1.5 back for a sway of 1, so the body rocks
    // at the waist while the top stays close to upright. A head key added here would compete with
    // the code that turns the head.
    m.Rot(B::Hips, t, {0, 0, 2 * sway});
    m.Rot(B::Spine, t, {0, 10 * twist, -1.5f * sway});
    m.Rot(B::Chest, t, {0, 15 * twist, 0});
    m.Rot(B::LeftUpperArm, t, {-6 * arms, 0, -10 - 6 * arms});
    m.Rot(B::RightUpperArm, t, {-6 * arms, 0, 10 + 6 * arms});
    m.Rot(B::LeftLowerArm, t, {-25 - 10 * arms, 0, 0});
    m.Rot(B::RightLowerArm, t, {-25 - 10 * arms, 0, 0});
    RestLegs(m, t);
}

ClipRef DollIdle() {
    return Cycle("DollIdle", 3.0f, true, 8,
                 [](Maker& m, float t, float p) { DollBody(m, t, S(p), 0, 0.3f * S(p, 2)); });
}

ClipRef DollSing() {
    return Cycle("DollSing", 1.5f, true, 8, [](Maker& m, float t, float p) {
        // Twice the idle sway, with a slight twist in time with it. The arms stay between 0.4 and
        // 1.2, so they are held out a little throughout and beat twice per loop, as the dip of the
        // hips does.
        DollBody(m, t, 2 * S(p), 0.15f * S(p), 0.8f + 0.4f * S(p, 2));
        m.Hips(t, {0, -0.015f * (0.5f + 0.5f * C(p, 2)), 0});
    });
}

ClipRef DollTurn() {
    return Cycle("DollTurn", HumanoidClipTimes::DollTurn, false, 8, [](Maker& m, float t, float) {
        // Counted in seconds: the body twists with the turn, is furthest round at 0.45 (spine 10,
        // chest 15) and is straight again at 0.9.
        float k = Bump(t, 0.45f, 0.45f);
        DollBody(m, t, 0, k, 0.5f * k);
    });
}

ClipRef DollWatch() {
    // The sway is a fifth of the idle one, 0.4 degrees at the hips, so the doll looks almost
    // frozen while it watches.
    return Cycle("DollWatch", 2.0f, true, 4, [](Maker& m, float t, float p) { DollBody(m, t, 0.2f * S(p), 0, 0); });
}

// ---- the needle (bone 0) ----

ClipRef NeedleUp() {
    auto c = std::make_shared<AnimationClip>("NeedleUp", 1.2f, true);
    // Four keys at 0, 0.3, 0.6 and 0.9 s; as in the other loops, the end is left out because it
    // equals the start. Bone 0 is addressed directly, since the needle has no human bones to
    // mirror.
    for (int i = 0; i < 4; ++i) {
        float p = i / 4.0f;
        c->Rotate(0, p * 1.2f, {12 + 2 * S(p), 0, 2 * C(p)});
        c->Move(0, p * 1.2f, {0, 0.02f * S(p), 0});
    }
    return c;
}

ClipRef NeedleDown() {
    auto c = std::make_shared<AnimationClip>("NeedleDown", HumanoidClipTimes::NeedleDown, false);
    c->Rotate(0, 0, {12, 0, 0}).Rotate(0, HumanoidClipTimes::NeedleDown, {18, 0, 0});
    // Nearly the whole stroke is done at the hit, and the last centimetre sinks in by 0.25 s.
    // NeedleHit therefore has to come before 0.25.
    c->Move(0, 0, {0, 0, 0}).Move(0, HumanoidClipTimes::NeedleHit, {0, -0.11f, 0}).Move(0, 0.25f, {0, -0.12f, 0});
    c->AddEvent(HumanoidClipTimes::NeedleHit, "OnDown", 3);
    return c;
}

ClipRef NeedlePress(bool shaking) {
    auto c = std::make_shared<AnimationClip>(shaking ? "NeedleShake" : "NeedlePress", 0.3f, true);
    for (int i = 0; i < 6; ++i) {
        float p = i / 6.0f;
        float a = shaking ? 6.0f : 0.4f;
        // Trembles around a pitch of 18 and a height of -0.12, where the downward stroke ends, so
        // the hand-over between the two does not jump. The shaking version swings 15 times as far
        // as the steady one, 6 against 0.4.
        c->Rotate(0, p * 0.3f, {18 + a * 0.5f * S(p, 2), 0, a * S(p)});
        c->Move(0, p * 0.3f, {shaking ? 0.004f * S(p, 3) : 0.0f, -0.12f, 0});
    }
    return c;
}

// ---- the library ----

struct Library {
    // The transparent comparison lets a lookup use a string view directly, without first making a
    // string.
    std::map<std::string, ClipRef, std::less<>> clips;
    ClipRef Add(ClipRef c) {
        // The clip's own name is the key, so a second clip with the same name would replace the
        // first. The clip must not be null.
        clips[c->name] = c;
        return c;
    }
};

Library& Clips() {
    // Filled once, on the first lookup, and never freed, so clips remain available even while
    // other static objects are being destroyed. A clip builder must not look up another clip by
    // name: that would enter this initialisation again before it is finished.
    static Library* lib = [] {
        auto* l = new Library;
        l->Add(Walk());
        l->Add(Run());
        for (int i = 0; i < HumanoidClipTimes::IdleVariants; ++i) l->Add(Idle(i));
        for (int i = 1; i <= HumanoidClipTimes::FreezePoses; ++i) l->Add(FreezePose(i));
        l->Add(Sit());
        for (int i = 0; i < HumanoidClipTimes::VictoryDances; ++i) l->Add(Victory(i));
        for (auto c : {JumpPrepare(), Jump(),       JumpDown(),         JumpLanding(),    Fall(),        GunHold(),
                       GunAttack(),   MeleeHold(),  MeleeAttack(),      ThrowHold(),      ThrowAttack(), GuardIdle(),
                       GuardAim(),    GuardFire(),  DollIdle(),         DollSing(),       DollTurn(),    DollWatch(),
                       NeedleUp(),    NeedleDown(), NeedlePress(false), NeedlePress(true)})
            l->Add(c);
        for (bool left : {false, true}) {
            l->Add(PullIdle(left));
            l->Add(Pull(left));
            l->Add(PullAuto(left));
        }
        return l;
    }();
    return *lib;
}

ClipRef Get(std::string_view name) {
    auto& c = Clips().clips;
    auto it = c.find(name);
    // An unknown name gives null instead of an error. The controllers pass the result straight on,
    // so the names they use must match the builders' names exactly.
    return it == c.end() ? nullptr : it->second;
}

MotionRef Sided(const char* right, const char* left) {
    // LeftRight at 0 plays the right-hand clip and at 1 the mirrored one, so one state serves both
    // sides of the rope.
    return Motion::Blend("LeftRight", {{0, Get(right)}, {1, Get(left)}});
}

}  // namespace

ClipRef HumanoidClip(std::string_view name) { return Get(name); }

std::shared_ptr<AnimatorController> CharacterAnimatorController() {
    // Built on the first call and shared from then on, so a change made through the returned
    // pointer reaches the other users too.
    static std::shared_ptr<AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Character";
        c->AddBool("isFalling").AddTrigger("Idle").AddFloat("IdleType").AddFloat("IdleRand").AddFloat("Speed");
        c->AddTrigger("Jump").AddTrigger("JumpForce").AddBool("IsJumpDown").AddBool("IsGrounded").AddTrigger("Fall");
        c->AddTrigger("Victory").AddFloat("VictoryType").AddTrigger("PullIdle").AddTrigger("Pull");
        c->AddBool("AutoPull").AddFloat("LeftRight").AddBool("WeaponMelee").AddBool("WeaponGun");
        c->AddBool("WeaponThrow").AddTrigger("Attack");

        // Idle poses: "IdleType" 1..18 picks a freeze pose, 19 the seated one, 0 falls back to the "IdleRand"
        // variant.
        std::vector<ClipRef> idles;
        // The order of this list is part of the contract: idle variants first, then the freeze
        // poses, then the seated clip. Type 1 plus the offset of IdleVariants - 1 lands on the
        // first freeze pose, and type 19 on the seated clip right after the 18 poses.
        for (int i = 0; i < HumanoidClipTimes::IdleVariants; ++i) idles.push_back(Get("Idle" + std::to_string(i)));
        for (int i = 1; i <= HumanoidClipTimes::FreezePoses; ++i) idles.push_back(Get("Freeze" + std::to_string(i)));
        idles.push_back(Get("Sit"));
        auto idle = Motion::Select("IdleType", idles, HumanoidClipTimes::IdleVariants - 1, "IdleRand", 0);
        std::vector<ClipRef> dances;
        for (int i = 0; i < HumanoidClipTimes::VictoryDances; ++i) dances.push_back(Get("Victory" + std::to_string(i)));

        AnimatorLayer& base = c->AddLayer("Base");
        // At Speed 0 the idle selection plays alone, at 0.35 the full walk and at 1 the full run,
        // with mixtures in between: 0.175 is half idle and half walk.
        int move = base.AddState("Locomotion", Motion::Blend("Speed", {Motion::Child{0, idle},
                                                                       Motion::Child{0.35f, Motion::Clip(Get("Walk"))},
                                                                       Motion::Child{1, Motion::Clip(Get("Run"))}}));
        int victory = base.AddState("Victory", Motion::Select("VictoryType", dances));
        int prepare = base.AddState("JumpPrepare", Motion::Clip(Get("JumpPrepare")));
        int jump = base.AddState("Jump", Motion::Clip(Get("Jump")));
        int down = base.AddState("JumpDown", Motion::Clip(Get("JumpDown")));
        int landing = base.AddState("JumpLanding", Motion::Clip(Get("JumpLanding")));
        int fall = base.AddState("Fall", Motion::Clip(Get("Fall")));
        int pullIdle = base.AddState("PullIdle", Sided("PullIdle", "PullIdleL"));
        int pull = base.AddState("Pull", Sided("Pull", "PullL"));
        int pullAuto = base.AddState("PullAuto", Sided("PullAuto", "PullAutoL"));
        base.defaultState = move;

        base.AddAnyStateTransition(victory).If("Victory").Duration(0.2f);
        base.AddAnyStateTransition(fall).If("Fall").Duration(0.15f);
        base.AddAnyStateTransition(prepare).If("Jump").Duration(0.1f);
        // Skips the preparing crouch and goes straight to the take-off, from whatever state is
        // active.
        base.AddAnyStateTransition(jump).If("JumpForce").Duration(0.1f);
        // Allowed to re-enter itself, so a second pull during a heave starts the heave again.
        base.AddAnyStateTransition(pull).If("Pull").Duration(0.1f).ToSelf();
        base.AddAnyStateTransition(pullIdle).If("PullIdle").Duration(0.2f);
        base.AddTransition(prepare, jump).ExitTime(1).Duration(0.05f);
        base.AddTransition(jump, down).If("IsJumpDown").Duration(0.15f);
        // A jump that touches ground before the descent begins lands directly, without passing
        // through the falling loop.
        base.AddTransition(jump, landing).If("IsGrounded").Duration(0.05f);
        base.AddTransition(down, landing).If("IsGrounded").Duration(0.05f);
        base.AddTransition(landing, move).ExitTime(1).Duration(0.15f);
        // A trigger left over from an earlier motion state must not end a fall.
        base.AddTransition(fall, move).If("Idle").IfNot("isFalling").Duration(0.2f);
        // The states that Idle ends at once. Falling is missing because it has the stricter way
        // out above, and a victory dance is not ended by Idle either.
        for (int s : {prepare, jump, down, landing, pullIdle, pull, pullAuto})
            base.AddTransition(s, move).If("Idle").Duration(0.2f);
        // A bool rather than a trigger, so the automatic heaving goes on for as long as it is set
        // and returns to the idle hold when cleared.
        base.AddTransition(pullIdle, pullAuto).If("AutoPull").Duration(0.2f);
        base.AddTransition(pullAuto, pullIdle).IfNot("AutoPull").Duration(0.2f);
        // A single pull always comes back to the hold when its clip is over; if automatic pulling
        // is set, the transition above carries on from there.
        base.AddTransition(pull, pullIdle).ExitTime(1).Duration(0.15f);

        struct Weapon {
            const char* layer;
            const char* hold;
            const char* attack;
        };
        // The three layers are built alike, and each reacts to the same Attack trigger. An attack
        // may interrupt itself, so quick repeated attacks restart the clip, and at its end the
        // arms return to the hold.
        for (Weapon w : {Weapon{"Gun", "GunHold", "GunAttack"}, Weapon{"Melee", "MeleeHold", "MeleeAttack"},
                         Weapon{"Throw", "ThrowHold", "ThrowAttack"}}) {
            AnimatorLayer& l = c->AddLayer(w.layer, 0);
            int hold = l.AddState("Hold", Motion::Clip(Get(w.hold)));
            int attack = l.AddState("Attack", Motion::Clip(Get(w.attack)));
            l.AddAnyStateTransition(attack).If("Attack").Duration(0.05f).ToSelf();
            l.AddTransition(attack, hold).ExitTime(1).Duration(0.1f);
        }
        return c;
    }();
    return shared;
}

std::shared_ptr<AnimatorController> GuardAnimatorController() {
    static std::shared_ptr<AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Guard";
        c->AddBool("Aim");
        AnimatorLayer& base = c->AddLayer("Base");
        int idle = base.AddState("Idle", Motion::Clip(Get("GuardIdle")));
        int aim = base.AddState("Aim", Motion::Clip(Get("GuardAim")));
        int fire = base.AddState("Fire", Motion::Clip(Get("GuardFire")));
        // The raise is slightly quicker than the lowering, 0.25 s against 0.3 s. Both follow one
        // bool, so the rifle stays up until Aim is cleared.
        base.AddTransition(idle, aim).If("Aim").Duration(0.25f);
        base.AddTransition(aim, idle).IfNot("Aim").Duration(0.3f);
        base.AddTransition(fire, idle).ExitTime(1).Duration(0.3f);
        return c;
    }();
    return shared;
}

std::shared_ptr<AnimatorController> DollAnimatorController() {
    static std::shared_ptr<AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Doll";
        c->AddBool("Sing").AddTrigger("Turn");
        AnimatorLayer& base = c->AddLayer("Base");
        int idle = base.AddState("Idle", Motion::Clip(Get("DollIdle")));
        int sing = base.AddState("Sing", Motion::Clip(Get("DollSing")));
        int turn = base.AddState("Turn", Motion::Clip(Get("DollTurn")));
        int watch = base.AddState("Watch", Motion::Clip(Get("DollWatch")));
        base.AddTransition(idle, sing).If("Sing").Duration(0.3f);
        // Watching ends through Sing or another Turn. If Sing is still set when the turn finishes,
        // the doll goes straight back to singing, so the caller has to clear it for the watch to
        // last.
        base.AddTransition(watch, sing).If("Sing").Duration(0.3f);
        base.AddTransition(sing, idle).IfNot("Sing").Duration(0.3f);
        base.AddAnyStateTransition(turn).If("Turn").Duration(0.15f);
        // The turn plays to its end before the watch begins; it does not go back to idle by
        // itself.
        base.AddTransition(turn, watch).ExitTime(1).Duration(0.2f);
        return c;
    }();
    return shared;
}

std::shared_ptr<AnimatorController> NeedleAnimatorController() {
    static std::shared_ptr<AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Needle";
        c->AddTrigger("MoveDown").AddTrigger("MoveUp").AddFloat("Warning");
        AnimatorLayer& base = c->AddLayer("Base");
        int up = base.AddState("Up", Motion::Clip(Get("NeedleUp")));
        int down = base.AddState("Down", Motion::Clip(Get("NeedleDown")));
        int press =
            base.AddState("Press", Motion::Blend("Warning", {{0, Get("NeedlePress")}, {1, Get("NeedleShake")}}));
        base.AddAnyStateTransition(down).If("MoveDown").Duration(0.05f);
        base.AddAnyStateTransition(up).If("MoveUp").Duration(0.12f);
        // The press holds after the stroke until MoveUp or a new MoveDown arrives; both are
        // accepted from any state, so the needle can also be lifted in the middle of a stroke.
        base.AddTransition(down, press).ExitTime(1).Duration(0.05f);
        return c;
    }();
    return shared;
}

}  // namespace engine
