/*
 * Stores bone keys per track and turns a clip time into a pose. Rotate and Move insert keys
 * through InsertKey, which keeps each track sorted; Sample wraps or clamps the time, lets Segment
 * find the surrounding keys and blends four neighbours with a Catmull-Rom curve. Authoring has to
 * be finished before the clip is shared, because Sample reads the same vectors.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Segment of `t` in sorted `times`, with the local parameter u in [0, 1).
// Looping tracks treat the last key as followed by the first at `length`.
inline int Segment(const std::vector<float>& times, float t, float length, bool loop, float& u) {
    int n = (int)times.size();
    if (n == 1) {
        u = 0;
        return 0;
    }
    if (!loop && t <= times[0]) {
        u = 0;
        return 0;
    }
    if (!loop && t >= times[n - 1]) {
        // The end of the last real segment: with 4 keys this returns 2 and u 1, which lands on key
        // 3.
        u = 1;
        return n - 2;
    }
    int i = 0;
    while (i + 1 < n && times[i + 1] <= t) ++i;
    float t0 = times[i];
    // Keys at 0.2 and 0.8 in a 1 s loop: time 0.9 lies in the segment 0.8 to 1.2, so u is 0.25.
    float t1 = i + 1 < n ? times[i + 1] : (loop ? times[0] + length : times[i]);
    if (loop && t < times[0]) {  // before the first key: the wrap segment from the last key
        // With the same keys, time 0.1 lies in the segment -0.2 to 0.2, so u is 0.75.
        i = n - 1;
        t0 = times[n - 1] - length;
        t1 = times[0];
    }
    u = t1 > t0 ? (t - t0) / (t1 - t0) : 0;
    return i;
}

// With 4 keys, index -1 becomes 3 in a loop and 0 otherwise. The second modulo is needed because %
// keeps the sign in C++.
inline int Wrap(int i, int n, bool loop) { return loop ? (i % n + n) % n : std::clamp(i, 0, n - 1); }

// Gives p1 at u 0 and p2 at u 1; p0 and p3 only shape the slopes there.
template <class T>
inline T CatmullRom(const T& p0, const T& p1, const T& p2, const T& p3, float u) {
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

// q and -q are the same rotation; picking the sign nearer to ref keeps the blend on the short way
// round.
inline Quaternion Align(Quaternion q, Quaternion ref) {
    return Quaternion::Dot(q, ref) < 0 ? Quaternion{-q.x, -q.y, -q.z, -q.w} : q;
}

inline Quaternion CatmullRomQ(Quaternion p0, Quaternion p1, Quaternion p2, Quaternion p3, float u) {
    p0 = Align(p0, p1);
    p2 = Align(p2, p1);
    // Has to follow the line above, since p2 may just have changed sign.
    p3 = Align(p3, p2);
    float u2 = u * u, u3 = u2 * u;
    float a = -0.5f * u3 + u2 - 0.5f * u, b = 1.5f * u3 - 2.5f * u2 + 1, c = -1.5f * u3 + 2 * u2 + 0.5f * u,
          d = 0.5f * u3 - 0.5f * u2;
    Quaternion q{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y,
                 a * p0.z + b * p1.z + c * p2.z + d * p3.z, a * p0.w + b * p1.w + c * p2.w + d * p3.w};
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The weighted sum is not of unit length; if it cancels out, p1 stands in.
    return len > 1e-6f ? Quaternion{q.x / len, q.y / len, q.z / len, q.w / len} : p1;
}

// Keeps times sorted, as Segment needs, and in step with keys. A second key at the same time
// replaces the first.
template <class Track, class Key>
void InsertKey(Track& tr, float time, const Key& key) {
    auto it = std::lower_bound(tr.times.begin(), tr.times.end(), time);
    size_t at = it - tr.times.begin();
    if (it != tr.times.end() && *it == time) {
        tr.keys[at] = key;
        return;
    }
    tr.times.insert(it, time);
    tr.keys.insert(tr.keys.begin() + at, key);
}

}  // namespace

// A length of zero or less becomes a sixtieth of a second, because Sample divides by it.
AnimationClip::AnimationClip(std::string n, float length, bool loop)
    : name(std::move(n)), length_(length > 0 ? length : 1.0f / 60.0f), loop_(loop) {}

AnimationClip::RotTrack& AnimationClip::Rot(int bone) {
    assert(bone >= 0 && bone < kMaxBones);
    for (auto& t : rot_)
        if (t.bone == bone) return t;
    mask_ |= 1u << bone;
    rot_.push_back({bone, {}, {}});
    // The reference holds only until another track is added, as push_back may move the vector.
    return rot_.back();
}

AnimationClip::PosTrack& AnimationClip::Pos(int bone) {
    assert(bone >= 0 && bone < kMaxBones);
    for (auto& t : pos_)
        if (t.bone == bone) return t;
    mask_ |= 1u << bone;
    pos_.push_back({bone, {}, {}});
    return pos_.back();
}

AnimationClip& AnimationClip::Rotate(int bone, float time, Vector3 e) {
    InsertKey(Rot(bone), std::clamp(time, 0.0f, length_), Quaternion::Euler(e));
    return *this;
}

AnimationClip& AnimationClip::Move(int bone, float time, Vector3 offset) {
    InsertKey(Pos(bone), std::clamp(time, 0.0f, length_), offset);
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, int intParameter) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    e.intParameter = intParameter;
    return AddEvent(e);
}

AnimationClip& AnimationClip::AddEvent(const AnimationEvent& e) {
    // upper_bound places an event after those of equal time, so they keep the order in which they
    // were added.
    auto it = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(it, e);
    return *this;
}

void AnimationClip::Sample(float seconds, Pose& out) const {
    // In a 1 s loop, 2.3 samples at 0.3 and -0.2 at 0.8.
    float t = loop_ ? seconds - std::floor(seconds / length_) * length_ : std::clamp(seconds, 0.0f, length_);
    for (const RotTrack& tr : rot_) {
        float u;
        int n = (int)tr.keys.size();
        int i = Segment(tr.times, t, length_, loop_, u);
        out.bones[tr.bone].rotation =
            n == 1 ? tr.keys[0]
                   : CatmullRomQ(tr.keys[Wrap(i - 1, n, loop_)], tr.keys[i], tr.keys[Wrap(i + 1, n, loop_)],
                                 tr.keys[Wrap(i + 2, n, loop_)], u);
    }
    for (const PosTrack& tr : pos_) {
        float u;
        int n = (int)tr.keys.size();
        int i = Segment(tr.times, t, length_, loop_, u);
        out.bones[tr.bone].position =
            n == 1 ? tr.keys[0]
                   : CatmullRom(tr.keys[Wrap(i - 1, n, loop_)], tr.keys[i], tr.keys[Wrap(i + 1, n, loop_)],
                                tr.keys[Wrap(i + 2, n, loop_)], u);
    }
    // Bits are only added, and bones this clip does not key keep their old content in out.
    out.mask |= mask_;
}

}  // namespace engine
