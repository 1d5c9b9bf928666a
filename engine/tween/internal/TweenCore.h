#pragma once
// Internals of the tween engine, shared by its translation units. Game code never includes this.
//
// A TweenCore keeps the timing (delay, position, cycles) and the callbacks; subclasses know the value:
// Startup() reads the start value, Apply(cycle, time) writes the value at `time` seconds into loop `cycle`.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine::detail {

struct TweenCore {
    virtual ~TweenCore() = default;

    // ---- identity ----
    const void* target = nullptr;
    std::shared_ptr<Life> targetLife;  // set when the target is an engine Object
    bool hasLife = false;
    TweenId id;

    // ---- settings ----
    float duration = 0;  // one cycle, seconds
    float delay = 0;
    int loops = 1;  // -1 endless
    LoopType loopType = LoopType::Restart;
    Ease ease = TweenDefaults::ease;
    float overshoot = 1.70158f;
    EaseFunction customEase;
    bool unscaled = TweenDefaults::update == UpdateType::Unscaled;
    bool autoKill = TweenDefaults::autoKill;
    bool relative = false;

    // ---- state ----
    bool active = true;  // false once killed
    bool playing = true;
    bool complete = false;
    bool inSequence = false;  // driven by a sequence, not by the frame loop
    bool delayDone = false;
    bool startupDone = false;  // start values read
    bool startFired = false;
    double delayElapsed = 0;
    double position = 0;  // seconds after the delay, all cycles
    int completedCycles = 0;
    unsigned version = 0;  // bumped by Restart/Rewind/Complete/Kill so a running step can tell

    // ---- callbacks ----
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // ---- value hooks ----
    virtual void Startup() {}
    virtual void Apply(int cycle, float time) {}
    virtual bool MakeFrom(bool relative) { return false; }  // false: this kind has no From()
    virtual void OnRewind() {}                              // back to the start (sequences reset their parts)
    virtual bool IsSequence() const { return false; }

    // ---- helpers ----
    bool TargetAlive() const { return !hasLife || (targetLife && targetLife->object != nullptr); }
    bool Endless() const { return loops < 0; }
    // Whole length after the delay (infinity when endless).
    double FullDuration() const;
    // Linear progress 0..1 at `time` seconds into `cycle` (yoyo cycles run backwards).
    float RawProgress(int cycle, float time) const;
    // The same through the ease.
    float Progress(int cycle, float time) const;
    // Cycles whose change adds up (incremental loops) before `cycle`.
    int Increments(int cycle) const { return loopType == LoopType::Incremental ? cycle : 0; }
};

// A timeline of parts (tweens or callbacks). Parts move only when the playhead reaches them; each keeps its
// last local position (-1: untouched in this cycle) so a finished part never overwrites a later one.
struct SequenceCore : TweenCore {
    struct Entry {
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        float at = 0;      // start on the timeline, seconds
        float length = 0;  // the part's whole length
        float lastPos = -1;
        bool fired = false;
    };
    std::vector<Entry> entries;  // in the order they were added; fixed once the sequence starts
    float lastStart = 0;         // where Join puts the next part
    int lastCycle = 0;
    float lastPos = 0;

    void Apply(int cycle, float time) override;
    void OnRewind() override;
    bool IsSequence() const override { return true; }

    bool CanEdit() const;
    void Add(const std::shared_ptr<TweenCore>& part, float at, bool prepend);
    void AddCallback(std::function<void()> fn, float at);
    void Shift(float seconds);
    void MovePart(Entry& e, float local);
    void ResetParts();
};

// Runs a callback slot, logging and swallowing what it throws (the slot may be replaced from inside).
void Fire(std::function<void()>& slot, const char* name);
// Runs Startup() once (guarded); false if it threw and the tween was killed.
bool EnsureStartup(TweenCore& t);
// Writes the value (guarded); false if the value code threw and the tween was killed.
bool SafeApply(TweenCore& t, int cycle, float time);

// Kills a tween (and the parts of a sequence); OnKill runs unless silent.
void KillTree(TweenCore& t, bool fireCallbacks);
// Registers a new core with the frame loop and returns its handle.
Tween Register(std::shared_ptr<TweenCore> core);

// A typed value between a getter and a setter. Arithmetic comes from ValueOps<T>.
template <class T>
struct ValueOps {
    static T Change(T a, T b) { return b - a; }
    static T Offset(T start, T offset) { return start + offset; }
    static T At(T start, T change, float k) { return start + change * k; }
};

template <class T>
struct ValueTween : TweenCore {
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{}, start{}, change{};

    void Startup() override {
        start = getter();
        T end = relative ? ValueOps<T>::Offset(start, endValue) : endValue;
        change = ValueOps<T>::Change(start, end);
    }
    void Apply(int cycle, float time) override {
        setter(ValueOps<T>::At(start, change, (float)Increments(cycle) + Progress(cycle, time)));
    }
    bool MakeFrom(bool fromRelative) override {
        T current = getter();
        start = fromRelative ? ValueOps<T>::Offset(current, endValue) : endValue;
        change = ValueOps<T>::Change(start, current);
        startupDone = true;
        setter(start);
        return true;
    }
};

template <>
struct ValueOps<int> {
    static int Change(int a, int b) { return b - a; }
    static int Offset(int start, int offset) { return start + offset; }
    static int At(int start, int change, float k) { return (int)std::lround(start + (double)change * k); }
};

// Quaternions: the change is a rotation applied after the start; k beyond 1 keeps turning.
template <>
struct ValueOps<Quaternion> {
    static Quaternion Change(Quaternion a, Quaternion b) { return Quaternion::Inverse(a) * b; }
    static Quaternion Offset(Quaternion start, Quaternion offset) { return start * offset; }
    static Quaternion At(Quaternion start, Quaternion change, float k) {
        // As an angle about an axis, so k scales the turn (any number of incremental cycles).
        if (change.w < 0) change = {-change.x, -change.y, -change.z, -change.w};
        Vector3 v(change.x, change.y, change.z);
        float s = v.magnitude();
        if (s < 1e-7f) return start;
        float degrees = 2 * std::atan2(s, change.w) * Mathf::Rad2Deg;
        return (start * Quaternion::AngleAxis(degrees * k, v / s)).normalized();
    }
};

}  // namespace engine::detail
