// The tween engine. Sections: the live list - stepping one tween - sequences - handles - entry points.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/internal/TweenCore.h"

namespace engine {
namespace detail {

// ---- the live list ----

namespace {

struct TweenWorld {
    std::vector<std::shared_ptr<TweenCore>> live;  // top-level tweens, plus parts until the next compaction
    // Set while Update() walks the list. It blocks a nested Update() and stops Clear() from
    // emptying the list under the loop.
    bool updating = false;
};

TweenWorld& World() {
    // Built on first use, so a tween made during static initialization of another file still finds
    // the list ready.
    static TweenWorld w;
    return w;
}

// Drops killed tweens and those that moved into a sequence, which its entries keep alive. It runs
// after the loop in Update(), because erasing during it would shift the indices.
void Compact() {
    std::erase_if(World().live, [](const std::shared_ptr<TweenCore>& t) { return !t->active || t->inSequence; });
}

void LogError(const std::string& what) { Log::Error(what, "[Tween]"); }

}  // namespace

Tween Register(std::shared_ptr<TweenCore> core) {
    // The list shares ownership, so a tween keeps running after the caller drops its handle.
    World().live.push_back(core);
    return Tween(std::move(core));
}

double TweenCore::FullDuration() const {
    // Endless tweens report infinity even with zero duration, so code that stores the result has
    // to deal with Endless() first.
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return (double)duration * loops;
}

float TweenCore::RawProgress(int cycle, float time) const {
    // Zero duration counts as already at the end, which also avoids dividing by it.
    float t = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
    // Odd yoyo cycles run backwards: a quarter of the way through cycle 1 gives 0.75.
    return loopType == LoopType::Yoyo && (cycle & 1) ? 1 - t : t;
}

float TweenCore::Progress(int cycle, float time) const {
    // The yoyo flip comes before the ease, so the way back retraces the same curve. A custom curve
    // wins over the named ease.
    float t = RawProgress(cycle, time);
    return customEase ? customEase(t) : EaseEvaluate(ease, t, overshoot);
}

// Runs one callback and logs whatever it throws, so a failing callback cannot stop the other
// tweens' updates.
void Fire(std::function<void()>& slot, const char* name) {
    if (!slot) return;
    // Moved out so the callback may replace itself; a re-entrant fire of the same slot is skipped.
    std::function<void()> fn = std::move(slot);
    // A moved-from std::function has an unspecified state; clearing it makes the later check for a
    // new callback reliable.
    slot = nullptr;
    try {
        fn();
    } catch (const std::exception& e) {
        LogError(std::string("Exception in ") + name + ": " + e.what());
    } catch (...) {
        LogError(std::string("Exception in ") + name + ": unknown");
    }
    // Puts the callback back for the next firing unless it installed another one while running.
    if (!slot) slot = std::move(fn);
}

// Ends a tween and, for a sequence, its parts; parts report OnKill before the sequence does. The
// core stays in the list until Compact().
void KillTree(TweenCore& t, bool fireCallbacks) {
    if (!t.active) return;
    // Marked dead before any callback runs, so a Kill() from inside OnKill returns at once. The
    // raised version tells a step still on the stack to stop.
    t.active = false;
    t.playing = false;
    ++t.version;
    if (t.IsSequence())
        for (auto& e : static_cast<SequenceCore&>(t).entries)
            if (e.tween) KillTree(*e.tween, fireCallbacks);
    if (fireCallbacks) Fire(t.onKill, "OnKill");
}

// Reads the start values once in the tween's life. False means that reading them threw and the
// tween is now dead.
bool EnsureStartup(TweenCore& t) {
    if (t.startupDone) return true;
    // Set before the call, so a getter that leads back here does not run Startup() a second time.
    t.startupDone = true;
    try {
        t.Startup();
        return true;
    } catch (const std::exception& e) {
        LogError(std::string("Exception reading a tween's start value: ") + e.what());
    } catch (...) {
        LogError("Exception reading a tween's start value: unknown");
    }
    KillTree(t, false);
    return false;
}

// Writes one value. False means the tween has been killed, so the caller must stop without
// touching its state further.
bool SafeApply(TweenCore& t, int cycle, float time) {
    // Checked before each write, because a callback earlier in the same step may have destroyed
    // the target.
    if (!t.TargetAlive()) {
        KillTree(t, false);
        return false;
    }
    try {
        t.Apply(cycle, time);
        return true;
    } catch (const std::exception& e) {
        LogError(std::string("Exception setting a tween's value: ") + e.what());
    } catch (...) {
        LogError("Exception setting a tween's value: unknown");
    }
    KillTree(t, false);
    return false;
}

// ---- stepping one tween ----

namespace {

// Steps remember the version they began with and test it after each callback. Killing, completing
// and rewinding raise it, so an outdated step gives up instead of writing over the new state.
bool Changed(const TweenCore& t, unsigned version) { return !t.active || t.version != version; }

// Fires OnStart once, after the start values are read. False when the step must stop.
bool Begin(TweenCore& t, unsigned version) {
    if (!t.startupDone && !EnsureStartup(t)) return false;
    // Kept apart from startupDone because From() can read the values before the tween runs.
    // Rewinding clears neither flag, so OnStart fires once even across restarts.
    if (!t.startFired) {
        t.startFired = true;
        Fire(t.onStart, "OnStart");
        if (Changed(t, version)) return false;
    }
    return true;
}

// End of the last cycle: value, OnUpdate, OnStepComplete, OnComplete, then the auto-kill.
void Finish(TweenCore& t, unsigned version) {
    // Endless tweens have loops below zero, hence the minimum of one cycle. Two yoyo loops give
    // last = 1, an odd cycle, so the tween finishes on its start value.
    int last = std::max(t.loops, 1) - 1;
    // Applies the exact duration, so the end value does not depend on how far the frame overshot.
    if (!SafeApply(t, last, t.duration)) return;
    t.completedCycles = last + 1;
    t.position = t.FullDuration();
    Fire(t.onUpdate, "OnUpdate");
    if (Changed(t, version)) return;
    Fire(t.onStepComplete, "OnStepComplete");
    if (Changed(t, version)) return;
    // Set before OnComplete so that IsComplete() is true inside it and a nested Complete() does
    // nothing.
    t.complete = true;
    t.playing = false;
    Fire(t.onComplete, "OnComplete");
    if (Changed(t, version)) return;
    // Without auto-kill the finished tween stays in the list, ready for Restart().
    if (t.autoKill) KillTree(t, true);
}

// Jumps to the end (Complete, Kill(true), zero-length tweens). False if nothing was completed.
bool CompleteNow(TweenCore& t) {
    if (!t.active || t.complete || t.inSequence) return false;
    // An endless tween with a real length has no end to jump to.
    if (t.Endless() && t.duration > 0) return false;
    if (!t.TargetAlive()) {
        KillTree(t, false);
        return false;
    }
    // Raising the version stops an Advance() of this same tween that may be waiting further up the
    // stack.
    unsigned version = ++t.version;
    t.delayDone = true;
    if (!Begin(t, version)) return false;
    // Finish() stores FullDuration() as the position, which would be infinite if the loops stayed
    // endless.
    if (t.Endless()) t.loops = 1;  // zero-length and endless: one cycle
    Finish(t, version);
    return true;
}

// Moves a top-level tween by dt seconds: delay first, then start, then each cycle end passed, then
// the value inside the current cycle.
void Advance(TweenCore& t, double dt) {
    if (!t.TargetAlive()) {
        KillTree(t, false);
        return;
    }
    const unsigned version = t.version;
    if (!t.delayDone) {
        t.delayElapsed += dt;
        if (t.delayElapsed < t.delay) return;
        // Time left over from the delay goes to the tween itself: a delay of 0.5 reached at 0.52
        // leaves 0.02 to play.
        dt = t.delayElapsed - t.delay;
        t.delayDone = true;
    }
    if (!Begin(t, version)) return;
    if (t.duration <= 0) {
        CompleteNow(t);
        return;
    }
    const double full = t.FullDuration();
    t.position = std::min(t.position + dt, full);
    const bool finished = !t.Endless() && t.position >= full;
    // The end of the last cycle is left to Finish(), which also reports completion. With 3 loops,
    // at most 2 cycle ends are handled in the loop below.
    const int boundaries = finished ? t.loops - 1 : std::numeric_limits<int>::max();
    // Time into the current cycle; cycle ends are walked one by one (no division in the common case).
    double local = t.position - (double)t.completedCycles * t.duration;
    while (t.completedCycles < boundaries && local >= t.duration) {
        // Each cycle end passed gets its exact value before OnStepComplete. An endless tween of
        // 0.1 seconds moved from 0 by 0.25 ends two cycles and is then 0.05 into the third.
        if (!SafeApply(t, t.completedCycles, t.duration)) return;
        ++t.completedCycles;
        local -= t.duration;
        Fire(t.onStepComplete, "OnStepComplete");
        if (Changed(t, version)) return;
    }
    if (finished) {
        Finish(t, version);
        return;
    }
    if (!SafeApply(t, t.completedCycles, (float)local)) return;
    Fire(t.onUpdate, "OnUpdate");
}

// Returns to time zero, delay included, and leaves the tween playing or paused. Start values
// already read are kept, not read again.
void Rewind(TweenCore& t, bool play) {
    if (!t.active || t.inSequence) return;
    ++t.version;
    t.delayElapsed = 0;
    t.delayDone = false;
    t.position = 0;
    t.completedCycles = 0;
    t.complete = false;
    t.playing = play;
    // A tween that has not started has written nothing, so there is no value to restore.
    if (!t.startupDone) return;
    if (t.IsSequence())
        t.OnRewind();
    else
        SafeApply(t, 0, 0);
}

}  // namespace

// ---- sequences ----

void SequenceCore::Apply(int cycle, float time) {
    // The sequence's own ease bends the whole timeline, so with a curve other than Linear its
    // parts speed up and slow down too.
    float p = Progress(cycle, time) * duration;
    if (cycle != lastCycle) {
        // Restarting loops puts the parts back to their start. A yoyo leaves them where they are,
        // since the next pass moves on from there.
        if (loopType != LoopType::Yoyo)
            ResetParts();
        else
            for (auto& e : entries) e.fired = false;  // fire again on the next forward pass
        lastCycle = cycle;
    }
    const unsigned v = version;
    // Forwards: entries are handled in list order, and a callback fires once the position reaches
    // it.
    if (p >= lastPos) {
        lastPos = p;
        for (auto& e : entries) {
            if (!e.tween) {
                if (!e.fired && p >= e.at) {
                    e.fired = true;
                    Fire(e.callback, "sequence callback");
                    if (Changed(*this, v)) return;
                }
                continue;
            }
            if (p < e.at) continue;
            // Limited to the part's length so it lands on its end even when a frame jumps past: a
            // part at 2 with length 1 gets 1 when p is 3.4.
            float local = std::min(p - e.at, e.length);
            // Parts that are already in place are skipped, so a finished part fires no more
            // OnUpdate.
            if (local == e.lastPos) continue;
            MovePart(e, local);
            if (Changed(*this, v)) return;
        }
    } else {
        lastPos = p;
        // Backwards runs in reverse order, so when two parts drive the same value the earlier one
        // writes last. Callbacks do not fire in this direction.
        for (size_t i = entries.size(); i-- > 0;) {
            Entry& e = entries[i];
            // A negative lastPos marks a part that has not been moved since the last reset, so
            // there is nothing to undo.
            if (!e.tween || e.lastPos < 0) continue;
            float local = std::clamp(p - e.at, 0.0f, e.length);
            if (local == e.lastPos) continue;
            MovePart(e, local);
            if (Changed(*this, v)) return;
        }
    }
}

// Places a part at `local` seconds on its own timeline and fires its events. It does the work of
// Advance() for nested tweens, which Update() skips.
void SequenceCore::MovePart(Entry& e, float local) {
    TweenCore& c = *e.tween;
    if (!c.active || !c.TargetAlive()) return;  // a part whose target is gone stays still
    const unsigned v = c.version;
    if (!Begin(c, v)) return;
    int cycle;
    float time;
    bool atEnd = local >= e.length;
    // The end is handled apart from the division below, which would divide by zero for an empty
    // part and would give one cycle too many at the exact end.
    if (c.duration <= 0 || atEnd) {
        cycle = std::max(c.loops, 1) - 1;
        time = c.duration;
    } else {
        // A part of 0.5 seconds with 4 loops at local = 1.2 is in cycle 2, 0.2 seconds into it.
        cycle = std::min((int)(local / c.duration), std::max(c.loops, 1) - 1);
        time = local - cycle * c.duration;
    }
    float before = e.lastPos;
    e.lastPos = local;
    c.position = local;
    int prevCycles = c.completedCycles;
    c.completedCycles = atEnd ? std::max(c.loops, 1) : cycle;
    if (!SafeApply(c, cycle, time)) return;
    Fire(c.onUpdate, "OnUpdate");
    if (Changed(c, v)) return;
    // Fires once per move even if several cycles were passed, and not when moving backwards.
    if (c.completedCycles > prevCycles) {
        Fire(c.onStepComplete, "OnStepComplete");
        if (Changed(c, v)) return;
    }
    // Reports on arriving at the end, not while staying there. After a reset lastPos is -1, so
    // even a zero-length part reports. The part is not auto-killed, as the sequence may play it
    // again.
    if (atEnd && before < e.length) {
        c.complete = true;
        Fire(c.onComplete, "OnComplete");
    } else if (!atEnd) {
        c.complete = false;
    }
}

// Returns moved parts to their start and re-arms the callbacks. Going from last to first means
// that for a value shared by several parts the earliest start value is the one left standing.
void SequenceCore::ResetParts() {
    for (size_t i = entries.size(); i-- > 0;) {
        Entry& e = entries[i];
        e.fired = false;
        if (!e.tween || e.lastPos < 0) continue;
        TweenCore& c = *e.tween;
        if (c.active && c.startupDone) {
            if (c.IsSequence())
                c.OnRewind();
            else
                SafeApply(c, 0, 0);
        }
        c.completedCycles = 0;
        c.position = 0;
        c.complete = false;
        // Marks the part as unmoved. startupDone stays set, so the next pass uses the start values
        // read the first time.
        e.lastPos = -1;
    }
    lastPos = 0;
}

void SequenceCore::OnRewind() {
    ResetParts();
    // Matches the cycle Apply() gets next, so a restart does not reset the parts a second time.
    lastCycle = 0;
}

// The timeline is open until the sequence starts or is nested. Apply() loops over the entries
// while callbacks run, so adding one there would invalidate that loop.
bool SequenceCore::CanEdit() const {
    if (!active) return false;
    if (inSequence || startupDone) {
        LogError("A sequence cannot change once it is nested or playing");
        return false;
    }
    return true;
}

void SequenceCore::Add(const std::shared_ptr<TweenCore>& part, float at, bool prepend) {
    if (!CanEdit()) return;
    if (!part || !part->active || part.get() == this) {
        LogError("Sequence: the tween to add is empty, killed or the sequence itself");
        return;
    }
    if (part->inSequence || part->startupDone || part->delayDone) {
        LogError("Sequence: a tween already nested or started cannot be added");
        return;
    }
    if (part->Endless()) {
        LogError("Sequence: a nested tween cannot loop endlessly; it plays one cycle");
        part->loops = 1;
    }
    // From here on Update() and the kill, complete and count functions pass over it; the sequence
    // drives it.
    part->inSequence = true;
    // The part's delay becomes empty time before it on the timeline.
    at = std::max(0.0f, at) + part->delay;
    part->delay = 0;
    part->delayDone = true;
    // Covers every loop of the part and is finite, since endless parts were cut to one cycle
    // above.
    float length = (float)part->FullDuration();
    if (prepend) {
        // Prepending a 1 second part with a 0.5 second delay places it at 0.5 and moves the
        // existing entries by 1.5, so a 3 second sequence becomes 4.5 long.
        float shift = at + length;
        for (auto& e : entries) e.at += shift;
        entries.insert(entries.begin(), Entry{part, nullptr, at, length});
        duration += shift;
        lastStart = 0;
    } else {
        entries.push_back(Entry{part, nullptr, at, length});
        // A part inserted inside the timeline leaves the length alone; one reaching past the end
        // extends it.
        duration = std::max(duration, at + length);
        // Join() starts its tween here, beside the one added last.
        lastStart = at;
    }
}

void SequenceCore::AddCallback(std::function<void()> fn, float at) {
    if (!CanEdit() || !fn) return;
    // lastStart is left alone, so a Join() after a callback still lines up with the last tween.
    entries.push_back(Entry{nullptr, std::move(fn), std::max(0.0f, at), 0});
    duration = std::max(duration, std::max(0.0f, at));
}

// Makes room at the front. lastStart moves along, so a later Join() still meets the same tween.
void SequenceCore::Shift(float seconds) {
    if (!CanEdit() || seconds <= 0) return;
    for (auto& e : entries) e.at += seconds;
    duration += seconds;
    lastStart += seconds;
}

// ---- typed values ----

template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    auto core = std::make_shared<ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = endValue;
    core->duration = std::max(0.0f, duration);
    if (!core->getter || !core->setter) {
        LogError("Tweens::To needs a getter and a setter");
        // Returned dead and unregistered, so the caller gets a usable handle on which IsActive()
        // is false.
        core->active = false;
        return Tween(std::move(core));
    }
    return Register(std::move(core));
}

// The template body lives in this source file, so each value type used elsewhere needs its own
// instantiation here.
template Tween MakeValueTween<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween MakeValueTween<int>(std::function<int()>, std::function<void(int)>, int, float);
template Tween MakeValueTween<Vector2>(std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
template Tween MakeValueTween<Vector3>(std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);
template Tween MakeValueTween<Vector4>(std::function<Vector4()>, std::function<void(Vector4)>, Vector4, float);
template Tween MakeValueTween<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template Tween MakeValueTween<Quaternion>(std::function<Quaternion()>, std::function<void(Quaternion)>, Quaternion,
                                          float);

namespace {

// Reveals a UTF-8 text one character (code point) at a time.
struct TextTween : TweenCore {
    std::function<void(const std::string&)> setter;
    std::string from, to, scrambleSet;
    ScrambleMode scramble = ScrambleMode::None;
    std::vector<size_t> fromStarts, toStarts, setStarts;  // byte offset of each code point, plus the end
    std::string buffer;                                   // reused between updates
    // Characters revealed by the last update; -1 makes the first one write even when the count is
    // 0.
    int shown = -1;

    // Bytes of the form 10xxxxxx continue a character and start none. An ASCII letter followed by
    // a two-byte one gives offsets 0, 1 and 3, so the number of characters is the size minus one.
    static void Split(const std::string& s, std::vector<size_t>& starts) {
        starts.clear();
        for (size_t i = 0; i < s.size(); ++i)
            if (((unsigned char)s[i] & 0xC0) != 0x80) starts.push_back(i);
        starts.push_back(s.size());
    }
    void Startup() override {
        Split(from, fromStarts);
        Split(to, toStarts);
        switch (scramble) {
            case ScrambleMode::Uppercase:
                scrambleSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
                break;
            case ScrambleMode::Lowercase:
                scrambleSet = "abcdefghijklmnopqrstuvwxyz";
                break;
            case ScrambleMode::Numerals:
                scrambleSet = "0123456789";
                break;
            case ScrambleMode::Custom:
                // An empty custom set falls through to the letters and digits.
                if (!scrambleSet.empty()) break;
                [[fallthrough]];
            default:
                scrambleSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        }
        Split(scrambleSet, setStarts);
    }
    void Apply(int cycle, float time) override {
        int toCount = (int)toStarts.size() - 1;
        int fromCount = (int)fromStarts.size() - 1;
        // Rounds to whole characters: 8 characters at progress 0.4 show 3. The clamp holds back
        // eases that overshoot.
        int n = std::clamp((int)std::lround(Progress(cycle, time) * toCount), 0, toCount);
        // Plain text is sent to the setter when the count changes; scrambled text is redrawn on
        // each update.
        if (scramble == ScrambleMode::None && n == shown) return;
        shown = n;
        buffer.assign(to, 0, toStarts[n]);
        if (scramble == ScrambleMode::None) {
            // The old text stays visible behind the new: from "abcdef" to "xy" shows "xbcdef" at
            // one character. Once the new text is complete, the old tail disappears.
            if (n < toCount && fromCount > n) buffer.append(from, fromStarts[n], std::string::npos);
        } else {
            int setCount = (int)setStarts.size() - 1;
            // One random character for each one still hidden, so the text has its final number of
            // characters throughout.
            for (int i = n; i < toCount && setCount > 0; ++i) {
                int k = Random::Range(0, setCount);
                buffer.append(scrambleSet, setStarts[k], setStarts[k + 1] - setStarts[k]);
            }
        }
        setter(buffer);
    }
};

}  // namespace
}  // namespace detail

// ---- handles ----

using detail::TweenCore;

template <class Self>
Self& TweenBase<Self>::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
        // Progress() prefers a custom curve, so a named ease takes effect only once the curve is
        // cleared.
        core_->customEase = nullptr;
    }
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetEase(Ease ease, float overshoot) {
    if (core_) core_->overshoot = overshoot;
    return SetEase(ease);
}
template <class Self>
Self& TweenBase<Self>::SetEase(EaseFunction curve) {
    if (core_) core_->customEase = std::move(curve);
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetDelay(float seconds) {
    // Too late once the delay has run out. For a nested tween the delay is already part of the
    // sequence's timeline.
    if (core_ && !core_->delayDone && !core_->inSequence) core_->delay = std::max(0.0f, seconds);
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetLoops(int loops, LoopType type) {
    if (core_ && !core_->inSequence) {
        // Any negative count means endless and 0 plays once. Nested tweens are refused because the
        // sequence has already stored their length.
        core_->loops = loops < 0 ? -1 : std::max(1, loops);
        core_->loopType = type;
    }
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetUpdate(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetUpdate(UpdateType type) {
    return SetUpdate(type == UpdateType::Unscaled);
}
template <class Self>
Self& TweenBase<Self>::SetId(TweenId id) {
    if (core_) core_->id = std::move(id);
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetTargetKey(const void* key, std::shared_ptr<detail::Life> life) {
    if (core_) {
        core_->target = key;
        // Must be read before the move on the next line, which leaves `life` empty.
        core_->hasLife = (bool)life;
        core_->targetLife = std::move(life);
    }
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetRelative(bool relative) {
    if (core_) core_->relative = relative;
    return self();
}
template <class Self>
Self& TweenBase<Self>::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return self();
}
template <class Self>
Self& TweenBase<Self>::From(bool relative) {
    if (!core_ || !core_->active) return self();
    if (core_->startupDone) {
        detail::LogError("From() must come before the tween starts");
        return self();
    }
    if (!core_->TargetAlive()) return self();
    try {
        // MakeFrom() swaps the ends for the kinds that support it and returns false for the
        // others.
        if (!core_->MakeFrom(relative)) Log::Warning("This kind of tween has no From()", "[Tween]");
    } catch (const std::exception& e) {
        detail::LogError(std::string("Exception in From(): ") + e.what());
        detail::KillTree(*core_, false);
    }
    return self();
}
template <class Self>
Self& TweenBase<Self>::OnStart(std::function<void()> fn) {
    // Each event has one slot, so a second call replaces the first callback.
    if (core_) core_->onStart = std::move(fn);
    return self();
}
template <class Self>
Self& TweenBase<Self>::OnUpdate(std::function<void()> fn) {
    if (core_) core_->onUpdate = std::move(fn);
    return self();
}
template <class Self>
Self& TweenBase<Self>::OnStepComplete(std::function<void()> fn) {
    if (core_) core_->onStepComplete = std::move(fn);
    return self();
}
template <class Self>
Self& TweenBase<Self>::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return self();
}
template <class Self>
Self& TweenBase<Self>::OnKill(std::function<void()> fn) {
    if (core_) core_->onKill = std::move(fn);
    return self();
}

template <class Self>
void TweenBase<Self>::Kill(bool complete) {
    if (!core_ || !core_->active) return;
    if (core_->inSequence) {
        detail::LogError("A tween inside a sequence is killed with its sequence");
        return;
    }
    auto keep = core_;  // the callbacks may drop the last other handle
    if (complete) detail::CompleteNow(*keep);
    // After a completion with auto-kill the tween is already dead and this does nothing. OnKill
    // stays silent when the target is gone.
    detail::KillTree(*keep, keep->TargetAlive());
}
template <class Self>
void TweenBase<Self>::Complete() {
    if (!core_) return;
    if (core_->inSequence) {
        detail::LogError("A tween inside a sequence completes with its sequence");
        return;
    }
    auto keep = core_;
    detail::CompleteNow(*keep);
}
template <class Self>
void TweenBase<Self>::Pause() {
    if (core_ && core_->active) core_->playing = false;
}
template <class Self>
void TweenBase<Self>::Play() {
    // A completed tween does not resume here; Restart() plays it again.
    if (core_ && core_->active && !core_->complete) core_->playing = true;
}
template <class Self>
void TweenBase<Self>::Restart() {
    if (core_) detail::Rewind(*core_, true);
}
template <class Self>
void TweenBase<Self>::Rewind() {
    if (core_) detail::Rewind(*core_, false);
}

template <class Self>
bool TweenBase<Self>::IsActive() const {
    return core_ && core_->active;
}
template <class Self>
bool TweenBase<Self>::IsPlaying() const {
    return core_ && core_->active && core_->playing && !core_->complete;
}
template <class Self>
bool TweenBase<Self>::IsComplete() const {
    // Does not ask for an active tween, so it stays true after auto-kill for as long as the handle
    // is held.
    return core_ && core_->complete;
}
template <class Self>
float TweenBase<Self>::Elapsed(bool includeLoops) const {
    if (!core_) return 0;
    if (includeLoops) return (float)core_->position;
    if (core_->complete) return core_->duration;
    // Time within the current cycle: at position 5 with 2 completed cycles of 2 seconds the result
    // is 1.
    return (float)std::max(0.0, core_->position - (double)core_->completedCycles * core_->duration);
}
template <class Self>
float TweenBase<Self>::Duration(bool includeLoops) const {
    if (!core_) return 0;
    return includeLoops ? (float)core_->FullDuration() : core_->duration;
}
template <class Self>
float TweenBase<Self>::ElapsedPercentage(bool includeLoops) const {
    if (!core_) return 0;
    float d = Duration(includeLoops);
    if (core_->complete) return 1;
    // Zero-length and endless totals have no meaningful fraction, so they answer 0 until
    // completed.
    if (!(d > 0) || std::isinf(d)) return 0;
    return std::clamp(Elapsed(includeLoops) / d, 0.0f, 1.0f);
}
template <class Self>
int TweenBase<Self>::CompletedLoops() const {
    return core_ ? core_->completedCycles : 0;
}
template <class Self>
float TweenBase<Self>::Delay() const {
    return core_ ? core_->delay : 0;
}

template class TweenBase<Tween>;
template class TweenBase<Sequence>;

namespace {
// An empty handle or a plain tween gives null, which turns the builder calls below into no-ops.
detail::SequenceCore* Seq(const std::shared_ptr<TweenCore>& c) {
    return c && c->IsSequence() ? static_cast<detail::SequenceCore*>(c.get()) : nullptr;
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
    if (auto* s = Seq(core_)) s->Add(t.core(), s->duration, false);
    return *this;
}
Sequence& Sequence::Prepend(const Tween& t) {
    if (auto* s = Seq(core_)) s->Add(t.core(), 0, true);
    return *this;
}
Sequence& Sequence::Join(const Tween& t) {
    if (auto* s = Seq(core_)) s->Add(t.core(), s->lastStart, false);
    return *this;
}
Sequence& Sequence::Insert(float at, const Tween& t) {
    if (auto* s = Seq(core_)) s->Add(t.core(), at, false);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // An interval is just extra length without an entry: the next Append() starts after it, while
    // Join() still uses the last tween's start.
    if (auto* s = Seq(core_); s && s->CanEdit()) s->duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = Seq(core_)) s->Shift(seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = Seq(core_)) s->AddCallback(std::move(fn), s->duration);
    return *this;
}
Sequence& Sequence::PrependCallback(std::function<void()> fn) {
    if (auto* s = Seq(core_)) s->AddCallback(std::move(fn), 0);
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (auto* s = Seq(core_)) s->AddCallback(std::move(fn), at);
    return *this;
}

// ---- entry points ----

Tween Tweens::Number(float from, float to, float duration, std::function<void(float)> onValue) {
    // The getter returns a constant, so nothing outside has to hold the starting number.
    return detail::MakeValueTween<float>([from] { return from; }, std::move(onValue), to, duration);
}

Tween Tweens::ToText(std::function<void(const std::string&)> setter, std::string fromText, std::string toText,
                     float duration, ScrambleMode scramble, std::string scrambleChars) {
    auto core = std::make_shared<detail::TextTween>();
    core->setter = std::move(setter);
    core->from = std::move(fromText);
    core->to = std::move(toText);
    core->scramble = scramble;
    core->scrambleSet = std::move(scrambleChars);
    core->duration = std::max(0.0f, duration);
    if (!core->setter) {
        detail::LogError("Tweens::ToText needs a setter");
        core->active = false;
        return Tween(std::move(core));
    }
    return detail::Register(std::move(core));
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    auto core = std::make_shared<TweenCore>();
    core->delay = std::max(0.0f, delay);
    core->unscaled = ignoreTimeScale;
    core->ease = Ease::Linear;
    // The call is the tween's completion, so Kill() before the delay ends cancels it and
    // Complete() runs it early.
    core->onComplete = std::move(callback);
    return detail::Register(std::move(core));
}

Sequence Tweens::Sequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    core->ease = TweenDefaults::sequenceEase;
    detail::Register(core);
    // Inside Tweens the bare name Sequence means this function, so the type needs its full name.
    return ::engine::Sequence(std::move(core));
}

namespace {
// Runs fn on every live top-level tween that matches; tweens made meanwhile are left alone.
template <class Match, class Fn>
int ForMatching(Match match, Fn fn) {
    auto& live = detail::World().live;
    int count = 0;
    for (size_t i = 0, n = live.size(); i < n; ++i) {
        std::shared_ptr<TweenCore> t = live[i];  // held: fn may run callbacks that kill or add tweens
        if (!t->active || t->inSequence || !match(*t)) continue;
        fn(*t);
        ++count;
    }
    return count;
}
void KillOne(TweenCore& t, bool complete) {
    if (complete) detail::CompleteNow(t);
    detail::KillTree(t, t.TargetAlive());  // a tween whose target is gone stays silent
}
}  // namespace

int Tweens::KillKey(const void* key, bool complete) {
    // Tweens without a target have a null key, so a null argument must not match them.
    if (!key) return 0;
    return ForMatching([key](const TweenCore& t) { return t.target == key; },
                       [complete](TweenCore& t) { KillOne(t, complete); });
}
int Tweens::CompleteKey(const void* key) {
    if (!key) return 0;
    return ForMatching([key](const TweenCore& t) { return t.target == key && !t.complete; },
                       [](TweenCore& t) { detail::CompleteNow(t); });
}
bool Tweens::IsTweeningKey(const void* key) {
    if (!key) return false;
    // Killed and nested tweens can remain in the list until the next compaction, so each entry is
    // checked.
    for (auto& t : detail::World().live)
        if (t->active && !t->inSequence && t->target == key && t->TargetAlive()) return true;
    return false;
}
int Tweens::KillById(const TweenId& id, bool complete) {
    if (!id) return 0;
    return ForMatching([&id](const TweenCore& t) { return t.id == id; },
                       [complete](TweenCore& t) { KillOne(t, complete); });
}
int Tweens::CompleteById(const TweenId& id) {
    if (!id) return 0;
    return ForMatching([&id](const TweenCore& t) { return t.id == id && !t.complete; },
                       [](TweenCore& t) { detail::CompleteNow(t); });
}
int Tweens::KillAll(bool complete) {
    return ForMatching([](const TweenCore&) { return true; }, [complete](TweenCore& t) { KillOne(t, complete); });
}

int Tweens::Count() {
    int n = 0;
    for (auto& t : detail::World().live)
        if (t->active && !t->inSequence) ++n;
    return n;
}

void Tweens::Update() {
    auto& w = detail::World();
    // A callback may call Update() again; a nested pass would advance tweens twice in one frame.
    if (w.updating) return;
    w.updating = true;
    const double scaled = Time::deltaTime, unscaled = Time::unscaledDeltaTime;
    // Index loop up to the count at the start: tweens made in callbacks wait for the next frame, and a
    // reallocation of the list leaves the cores (held by the list until compaction) where they are.
    for (size_t i = 0, n = w.live.size(); i < n; ++i) {
        TweenCore* t = w.live[i].get();
        if (!t->active || t->inSequence) continue;
        if (!t->playing) {
            // Paused or kept after completing: still dropped once the target is gone.
            if (!t->TargetAlive()) detail::KillTree(*t, false);
            continue;
        }
        // Each tween follows its own clock, so unscaled ones keep moving when scaled time stands
        // still.
        detail::Advance(*t, t->unscaled ? unscaled : scaled);
    }
    w.updating = false;
    detail::Compact();
}

void Tweens::Clear() {
    auto& w = detail::World();
    // Kills without firing OnKill.
    for (auto& t : w.live) detail::KillTree(*t, false);
    // During Update() the list must stay in place for the running loop; the dead tweens are
    // removed by Compact() at its end.
    if (!w.updating) w.live.clear();
}

void Tweens::Install() {
    // Starts from an empty list, so tweens left from before do not run on.
    Clear();
    Engine::AddSystem(EnginePhase::Tweens, 0, [] { Update(); });
    Engine::AddSystem(EnginePhase::Shutdown, 0, [] { Clear(); });
}

}  // namespace engine
