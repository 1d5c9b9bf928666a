#pragma once
// The tween engine: values that move over time, delayed calls and sequences, stepped once per frame in
// EnginePhase::Tweens (after routines). Main thread only.
//
//   Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.3f)   // 0.3 s to 0
//       .SetEase(Ease::InCubic).SetDelay(0.1f).SetUpdate(true)                  // real time, runs at time scale 0
//       .SetTarget(image).OnComplete([] { ... });                               // Tweens::Kill(image) stops it
//   DOMove(transform, {0, 2, 0}, 1.0f).SetLoops(2, LoopType::Yoyo);            // engine/tween/TransformTweens.h
//   Tweens::DelayedCall(2.0f, [] { ... });
//   Tweens::Sequence().Append(a).Join(b).AppendInterval(0.5f).AppendCallback(cb);
//
// Sections: settings and enums - ids and targets - the Tween handle - sequences - the Tweens entry points.
//
// Rules:
//  - Start values are read when the tween starts (after its delay), so a move queued behind another one starts
//    from where the first one left the value. From() reads the current value at once instead.
//  - A tween whose target is an engine Object (a Transform, a component...) dies silently once that object is
//    destroyed: no OnComplete, no OnKill. Inactive objects keep their tweens running.
//  - Kill(true) and Complete() jump to the end value and run OnComplete synchronously, inside the call.
//  - A zero-duration tween completes at its next update. Endless loops never complete: Complete() leaves them
//    alone and Kill(true) kills without completing.
//  - Tweens made before the tween phase of a frame advance in that phase by the frame's delta; tweens made
//    inside tween callbacks wait for the next frame.
//  - Engine shutdown drops every tween without callbacks: the scene objects are already gone by then.
//  - An exception in a callback is logged with the tag "[Tween]" and ends only that call; one thrown by a
//    getter or setter also kills its tween.
//
// Adding a tween for another property (a UI fade, an audio volume, a material colour) needs no engine change:
//   Tween DOFade(CanvasGroup* g, float to, float seconds) {
//       return Tweens::To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, seconds).SetTarget(g);
//   }
// Setting the owning component as target gives kill-by-target and the silent death with the component.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

// ---- settings and enums ----

enum class LoopType {
    Restart,      // each cycle starts again from the start value
    Yoyo,         // odd cycles play backwards (an even count ends where it started)
    Incremental,  // each cycle starts where the last one ended (value += change per cycle)
};

enum class UpdateType {
    Scaled,    // Time::deltaTime: held while the time scale is 0
    Unscaled,  // Time::unscaledDeltaTime: runs while the time scale is 0 (menus, slow motion)
};

// Defaults of every new tween, from one place.
struct TweenDefaults {
    static inline Ease ease = Ease::OutQuad;         // the library's default ease
    static inline Ease sequenceEase = Ease::Linear;  // a sequence's timeline is linear unless set
    static inline bool autoKill = true;              // a finished tween is killed (its handle reads inactive)
    static inline UpdateType update = UpdateType::Scaled;
};

// How the text tween fills the characters that are not revealed yet.
enum class ScrambleMode {
    None,       // the rest of the start text shows through
    All,        // random letters and digits
    Uppercase,  // random A-Z
    Lowercase,  // random a-z
    Numerals,   // random 0-9
    Custom,     // random characters of the given set
};

// ---- ids and targets ----

namespace detail {
struct TweenCore;
struct SequenceCore;
// One key per object whatever pointer type names it (Object-derived pointers go through Object*).
template <class T>
const void* TargetKey(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<const void*>(static_cast<const Object*>(p));
    else
        return static_cast<const void*>(p);
}
template <class T>
std::shared_ptr<Life> TargetLife(T* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return p ? p->life() : nullptr;
    else
        return nullptr;
}
}  // namespace detail

// A tween id: an int, a string or an object pointer (empty: no id).
struct TweenId {
    std::variant<std::monostate, int, std::string, const void*> value;
    TweenId() = default;
    TweenId(int v) : value(v) {}
    TweenId(std::string v) : value(std::move(v)) {}
    TweenId(const char* v) : value(std::string(v ? v : "")) {}
    template <class T>
    TweenId(T* p) : value(detail::TargetKey(p)) {}
    explicit operator bool() const { return value.index() != 0; }
    bool operator==(const TweenId&) const = default;
};

// ---- the Tween handle ----
// A cheap copyable handle to shared state; every call on an empty or dead handle does nothing.
// Settings are meant for before the tween starts (a delay set after it started is ignored).

class Tween;
class Sequence;

template <class Self>
class TweenBase {
public:
    // Settings (fluent: each returns the handle).
    Self& SetEase(Ease ease);                                      // default TweenDefaults::ease (OutQuad)
    Self& SetEase(Ease ease, float overshoot);                     // Back family: overshoot, usually 1.70158
    Self& SetEase(EaseFunction curve);                             // your own curve, t 0..1 -> progress
    Self& SetDelay(float seconds);                                 // before the start; OnStart fires when it ends
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);  // cycles, -1 endless; usually 1
    Self& SetUpdate(bool unscaled);                                // true: real time (runs while Time::timeScale is 0)
    Self& SetUpdate(UpdateType type);
    Self& SetId(TweenId id);  // for Tweens::KillById
    template <class T>
    Self& SetTarget(T* target) {  // for Tweens::Kill/Complete/IsTweening; an Object ties its life
        return SetTargetKey(detail::TargetKey(target), detail::TargetLife(target));
    }
    Self& SetRelative(bool relative = true);  // the end value is an offset from the start value
    Self& SetAutoKill(bool autoKill);         // false: stays alive, complete, for Restart/Rewind
    Self& From(bool relative = false);        // from the given value to the current one (applied at once)

    // Callbacks (one each; setting again replaces).
    Self& OnStart(std::function<void()> fn);         // once, when the delay ends
    Self& OnUpdate(std::function<void()> fn);        // after every update while it plays (after the delay)
    Self& OnStepComplete(std::function<void()> fn);  // at the end of every loop cycle
    Self& OnComplete(std::function<void()> fn);      // once, at the end of the last cycle
    Self& OnKill(std::function<void()> fn);          // when killed (by hand, by target or after completing)

    // Control.
    void Kill(bool complete = false);  // complete=true: end value and OnComplete now, then kill
    void Complete();                   // end value and OnComplete now (killed if auto-kill)
    void Pause();
    void Play();
    void Restart();  // back to the start, delay included, and play
    void Rewind();   // back to the start value and pause

    // State.
    bool IsActive() const;   // not killed
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;            // seconds played after the delay
    float Duration(bool includeLoops = true) const;           // seconds; infinity for endless loops
    float ElapsedPercentage(bool includeLoops = true) const;  // 0..1
    int CompletedLoops() const;
    float Delay() const;

    explicit operator bool() const { return (bool)core_; }
    bool operator==(const TweenBase& o) const { return core_ == o.core_; }

    // ---- engine internals ----
    Self& SetTargetKey(const void* key, std::shared_ptr<detail::Life> life);
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    TweenBase() = default;
    explicit TweenBase(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    Self& self() { return static_cast<Self&>(*this); }
    std::shared_ptr<detail::TweenCore> core_;
};

class Tween : public TweenBase<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenBase(std::move(core)) {}
};

// ---- sequences ----
// A timeline of tweens, callbacks and intervals that plays as one tween (loops, delay, callbacks, kill).
// Nested tweens are driven by the sequence: set them up before adding them (a nested delay becomes empty time
// before the tween), and control the sequence only.
// Callbacks inside the sequence fire when the playhead passes them forwards.

class Sequence : public TweenBase<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenBase(std::move(core)) {}
    operator Tween() const { return Tween(core_); }

    Sequence& Append(const Tween& t);  // at the end of the timeline
    Sequence& Append(const Sequence& s) { return Append(Tween(s)); }
    Sequence& Prepend(const Tween& t);  // at 0, pushing everything later
    Sequence& Join(const Tween& t);     // at the start of the last added tween
    Sequence& Join(const Sequence& s) { return Join(Tween(s)); }
    Sequence& Insert(float atSeconds, const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& PrependCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

// ---- the Tweens entry points ----

// Value types Tweens::To understands.
template <class T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4> || std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>;

namespace detail {
// Defined for every TweenValue in Tween.cpp.
template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration);
}  // namespace detail

struct Tweens {
    // Generic: from getter() (read at the start) to endValue over `duration` seconds. The value type comes from
    // the getter: float, int (rounded), Vector2/3/4, Color, Quaternion (shortest-way slerp).
    template <class G, class S, class T = std::decay_t<std::invoke_result_t<G&>>>
    requires TweenValue<T>
    static Tween To(G getter, S setter, std::type_identity_t<T> endValue, float duration) {
        return detail::MakeValueTween<T>(std::function<T()>(std::move(getter)),
                                         std::function<void(T)>(std::move(setter)), endValue, duration);
    }
    // A number from `from` to `to` handed to onValue on every update (counters, gauges).
    static Tween Number(float from, float to, float duration, std::function<void(float)> onValue);
    // Reveals `toText` one UTF-8 character at a time over `duration`; the unrevealed rest shows the start text
    // (ScrambleMode::None) or random characters (from scrambleChars with ScrambleMode::Custom).
    static Tween ToText(std::function<void(const std::string&)> setter, std::string fromText, std::string toText,
                        float duration, ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = {});
    // Calls `callback` after `delay` seconds (real time with ignoreTimeScale); the callback is the tween's
    // OnComplete. Kill it like any tween (SetTarget/SetId first to kill it by target or id).
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);
    // An empty sequence that starts at the next update.
    static ::engine::Sequence Sequence();

    // By target (any pointer given to SetTarget; the transform for the transform shortcuts). Counts what they hit.
    // These reach top-level tweens and sequences, not tweens nested in a sequence.
    template <class T>
    static int Kill(T* target, bool complete = false) {
        return KillKey(detail::TargetKey(target), complete);
    }
    template <class T>
    static int Complete(T* target) {
        return CompleteKey(detail::TargetKey(target));
    }
    template <class T>
    static bool IsTweening(T* target) {
        return IsTweeningKey(detail::TargetKey(target));
    }
    static int KillById(const TweenId& id, bool complete = false);
    static int CompleteById(const TweenId& id);
    static int KillAll(bool complete = false);

    // Live top-level tweens and sequences (nested ones are counted in their sequence).
    static int Count();

    // ---- engine internals: the frame loop and the module ----
    static void Install();  // the per-frame update in EnginePhase::Tweens, a silent clear at Shutdown
    static void Update();   // one step of every live tween
    static void Clear();    // drops every tween without callbacks (engine shutdown: objects are gone)
    static int KillKey(const void* key, bool complete);
    static int CompleteKey(const void* key);
    static bool IsTweeningKey(const void* key);
};

extern template class TweenBase<Tween>;
extern template class TweenBase<Sequence>;

}  // namespace engine
