/*
 * Runs a controller's state machine layer by layer and hands the resulting pose to the Rig. Bind
 * builds one LayerRun per controller layer; Play and the CrossFade calls only leave a request
 * there, which the next Update takes up. Update steps the layers (request, time, events,
 * transitions), clears used triggers, evaluates and blends the layers, applies the pose and then
 * dispatches the gathered events. Resolver turns a motion tree into weighted clips for stepping
 * and evaluation alike. The pose buffers are shared between animators, so updates must stay on one
 * thread.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/CharacterModels.h"
#include "engine/anim/Rig.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// ---- motion resolution: the clips a state plays and their weights ----

struct Leaf {
    const AnimationClip* clip;
    float weight;
};
// Fixed room for 8 clips, so resolving needs no heap. Further clips are dropped, as are null clips
// and weights of zero or less.
struct Leaves {
    Leaf items[8];
    int count = 0;
    void Add(const AnimationClip* c, float w) {
        if (c && w > 0 && count < 8) items[count++] = {c, w};
    }
};

// Walks a motion tree and collects its clips; a clip's weight is the product of the blend weights
// above it. slot numbers the Select nodes in walk order, so a latch in run fits its node only
// while that order stays the same.
struct Resolver {
    const Animator& animator;
    Animator::StateRun& run;
    // True makes the latched Select nodes choose afresh, as Enter needs.
    bool entering;
    int slot = 0;

    void Resolve(const Motion& m, float weight, Leaves& out) {
        switch (m.kind) {
            case Motion::Kind::Clip:
                out.Add(m.clip.get(), weight);
                break;
            case Motion::Kind::Blend1D: {
                const auto& ch = m.children;
                int n = (int)ch.size();
                if (n == 0) break;
                // The search below relies on thresholds in ascending order. Values outside their
                // range give the first or last child full weight.
                float v = animator.GetFloat(m.parameterHash);
                int lo = 0, hi = 0;
                float u = 0;
                if (v <= ch[0].threshold) {
                    lo = hi = 0;
                } else if (v >= ch[n - 1].threshold) {
                    lo = hi = n - 1;
                } else {
                    while (lo + 1 < n && ch[lo + 1].threshold <= v) ++lo;
                    hi = std::min(lo + 1, n - 1);
                    float span = ch[hi].threshold - ch[lo].threshold;
                    // Thresholds 0, 1 and 3 with v 2 give lo 1, hi 2 and u 0.5, so the last two
                    // children share the weight evenly. Equal thresholds give u 0 instead of a
                    // division by zero.
                    u = span > 0 ? (v - ch[lo].threshold) / span : 0;
                }
                // Every child is walked, so selects below keep their slots (and re-choose while hidden).
                for (int i = 0; i < n; ++i) {
                    float w = i == lo ? (lo == hi ? 1.0f : 1.0f - u) : (i == hi ? u : 0.0f);
                    Resolve(*ch[i].motion, weight * w, out);
                }
                break;
            }
            case Motion::Kind::Select: {
                // Counted before the empty check, so an empty Select still uses up its slot and
                // the ones after it keep theirs.
                int s = slot++;
                int n = (int)m.children.size();
                if (n == 0) break;
                // The first four Selects of a walk have a latch; later ones play their first
                // child.
                if (s < 4) {
                    int& latch = run.latch[s];
                    // The choice is held while the state shows, so a parameter change cannot swap
                    // the clip in mid-play. It is made again on entry, or while the weight is too
                    // small for a swap to be seen.
                    if (latch < 0 || entering || weight < 0.01f) {
                        float v = animator.GetFloat(m.parameterHash);
                        // Offset -1 and value 3 pick child 2. With a value of zero or less, the
                        // fallback parameter and its own offset decide, if there is one.
                        int pick = m.offset + (int)std::lround(v);
                        if (m.fallbackHash && v <= 0)
                            pick = m.fallbackOffset + (int)std::lround(animator.GetFloat(m.fallbackHash));
                        latch = std::clamp(pick, 0, n - 1);
                    }
                    Resolve(*m.children[latch].motion, weight, out);
                } else {
                    Resolve(*m.children[0].motion, weight, out);
                }
                break;
            }
        }
    }
};

// Weighted mean of the clip lengths: 1 s at weight 0.25 and 2 s at 0.75 give 1.75 s. Without clips
// it is 1 s, so a state with no motion still advances.
float LengthOf(const Leaves& l) {
    float w = 0, len = 0;
    for (int i = 0; i < l.count; ++i) {
        w += l.items[i].weight;
        len += l.items[i].weight * l.items[i].clip->length();
    }
    return w > 0 ? len / w : 1.0f;
}

// ---- pose accumulation ----

struct Accum {
    // q and p are weighted sums, not yet averaged. w is the weight that keyed a bone and total the
    // weight of every contribution; Finish compares the two.
    float q[kMaxBones][4];
    Vector3 p[kMaxBones];
    float w[kMaxBones];
    uint32_t mask = 0;
    float total = 0;
    void Clear() {
        for (int i = 0; i < kMaxBones; ++i) {
            q[i][0] = q[i][1] = q[i][2] = q[i][3] = 0;
            p[i] = Vector3();
            w[i] = 0;
        }
        mask = 0;
        total = 0;
    }
    void AddRot(int b, Quaternion r, float weight) {
        // Keep every contribution in one hemisphere so the average does not cancel out.
        float d = q[b][0] * r.x + q[b][1] * r.y + q[b][2] * r.z + q[b][3] * r.w;
        // A negative weight adds -r, which is the same rotation.
        float s = d < 0 ? -weight : weight;
        q[b][0] += s * r.x;
        q[b][1] += s * r.y;
        q[b][2] += s * r.z;
        q[b][3] += s * r.w;
    }
    void Add(const Pose& pose, uint32_t keyed, float weight) {
        total += weight;
        // m &= m - 1 clears the lowest set bit, so mask 1010 in binary visits bone 1, then bone 3.
        // The loop ends at zero, for which __builtin_ctz is undefined.
        for (uint32_t m = keyed; m; m &= m - 1) {
            int b = __builtin_ctz(m);
            AddRot(b, pose.bones[b].rotation, weight);
            p[b] += pose.bones[b].position * weight;
            w[b] += weight;
        }
        mask |= keyed;
    }
    // Bones some contributions did not key count as rest for those contributions.
    void Finish(Pose& out) {
        out.mask = mask;
        for (uint32_t m = mask; m; m &= m - 1) {
            int b = __builtin_ctz(m);
            // If two clips of weight 0.5 play and one keys the bone, 0.5 is missing and the bone
            // is drawn half way back to rest.
            float missing = total - w[b];
            if (missing > 1e-6f) AddRot(b, Quaternion::identity(), missing);
            float len = std::sqrt(q[b][0] * q[b][0] + q[b][1] * q[b][1] + q[b][2] * q[b][2] + q[b][3] * q[b][3]);
            out.bones[b].rotation = len > 1e-6f ? Quaternion{q[b][0] / len, q[b][1] / len, q[b][2] / len, q[b][3] / len}
                                                : Quaternion::identity();
            // Dividing by total rather than w counts the missing weight as a zero offset, matching
            // the rotation above.
            out.bones[b].position = total > 0 ? p[b] / total : Vector3();
        }
    }
};

// Blends in a straight line and normalizes. It meets both ends exactly, and flipping b first takes
// the shorter way round.
inline Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return Quaternion::Normalize(q);
}

// Scratch space of the (single-threaded) animation phase.
Accum g_accum;
// g_sample takes one clip, g_layer one blended layer and g_final the whole result. Each is
// overwritten by the next use, so no reference to them may be kept.
Pose g_sample;
Pose g_layer;
Pose g_final;

// Gathers the bones that any clip in the tree could key, including children that are not playing
// now.
void CollectMask(const Motion& m, uint32_t& mask) {
    if (m.kind == Motion::Kind::Clip) {
        if (m.clip) mask |= m.clip->boneMask();
    } else {
        for (auto& c : m.children) CollectMask(*c.motion, mask);
    }
}

// A slot is null while its animator is disabled. Each animator remembers its index, so entries
// must not be moved.
std::vector<Animator*>& Registry() {
    static std::vector<Animator*> r;
    return r;
}

}  // namespace

// ---- set-up ----

Rig* Animator::rig() const { return gameObject ? gameObject->GetComponent<Rig>() : nullptr; }

void Animator::SetController(ControllerRef c) {
    controller_ = std::move(c);
    Bind();
}

// Puts parameters back to their defaults and builds fresh run state for each layer, so running
// states, fades and pending events are lost. Without a controller the animator counts as bound,
// with no layers.
void Animator::Bind() {
    layers_.clear();
    values_.clear();
    velocities_.clear();
    consumed_.clear();
    events_.clear();
    controllerMask_ = 0;
    bound_ = true;
    if (!controller_) return;
    // values_ and velocities_ share the index of the controller's parameter list, which ParamIndex
    // relies on.
    for (auto& p : controller_->parameters) values_.push_back(p.defaultValue);
    velocities_.assign(values_.size(), 0.0f);
    consumed_.reserve(values_.size());
    // StepLayer compares size with capacity and drops what does not fit, so the list does not grow
    // during an update.
    events_.reserve(32);
    layers_.resize(controller_->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& def = controller_->layers[i];
        LayerRun& l = layers_[i];
        // The base layer has full weight whatever its definition says, and SetLayerWeight refuses
        // to change it.
        l.weight = i == 0 ? 1.0f : def.defaultWeight;
        l.behaviours.resize(def.states.size());
        for (size_t s = 0; s < def.states.size(); ++s) {
            for (auto& make : def.states[s].behaviours) l.behaviours[s].push_back(make());
            if (def.states[s].motion) CollectMask(*def.states[s].motion, controllerMask_);
        }
        // Allocated here so that interrupting a fade later needs no allocation.
        l.snapshot = std::make_unique<Pose>();
    }
}

// Bind alone leaves the bones where they are; this also returns the rig to rest.
void Animator::Rebind() {
    Bind();
    if (Rig* r = rig()) r->ResetToRest();
}

// ---- parameters ----

int Animator::ParamIndex(int hash) const {
    // A parameter with no slot in values_ counts as missing, so callers can index values_ and
    // velocities_ without a further check.
    if (!controller_) return -1;
    const auto& ps = controller_->parameters;
    for (size_t i = 0; i < ps.size(); ++i)
        if (ps[i].nameHash == hash) return i < values_.size() ? (int)i : -1;
    return -1;
}

bool Animator::HasParameter(int hash) const { return ParamIndex(hash) >= 0; }

void Animator::SetFloat(int hash, float value) {
    int i = ParamIndex(hash);
    if (i < 0) return;
    values_[i] = value;
    // Clears the damping speed, so a later damped call does not carry on an old movement.
    velocities_[i] = 0;
}

void Animator::SetFloat(int hash, float value, float dampTime, float deltaTime) {
    int i = ParamIndex(hash);
    if (i < 0) return;
    if (dampTime <= 0) {
        values_[i] = value;
        velocities_[i] = 0;
        return;
    }
    // One call covers only part of the way, so the caller repeats it each frame; velocities_
    // carries the speed from call to call.
    values_[i] = Mathf::SmoothDamp(values_[i], value, velocities_[i], dampTime, deltaTime);
}

float Animator::GetFloat(int hash) const {
    int i = ParamIndex(hash);
    // An unknown parameter reads as 0, and conditions and blends then work with that value.
    return i < 0 ? 0.0f : values_[i];
}

// ---- layers ----

int Animator::GetLayerIndex(std::string_view n) const { return controller_ ? controller_->FindLayer(n) : -1; }

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < (int)layers_.size() ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= (int)layers_.size()) return;
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- states ----

bool Animator::HasState(int layer, int hash) const {
    if (!controller_ || layer < 0 || layer >= (int)controller_->layers.size()) return false;
    for (auto& s : controller_->layers[layer].states)
        if (s.nameHash == hash) return true;
    return false;
}

int Animator::ResolveLayer(int hash, int layer) const {
    // A given layer is checked alone; a negative one searches from the base layer up, and the
    // first match wins.
    if (layer >= 0) return HasState(layer, hash) ? layer : -1;
    for (int i = 0; i < (int)layers_.size(); ++i)
        if (HasState(i, hash)) return i;
    return -1;
}

namespace {
int StateIndex(const AnimatorLayer& l, int hash) {
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].nameHash == hash) return (int)i;
    return -1;
}
}  // namespace

void Animator::Play(std::string_view state, int layer, float t) { Play(StringToHash(state), layer, t); }

void Animator::Play(int hash, int layer, float t) {
    // Without this, a call before the first Update would find no layers to search or to hold the
    // request.
    if (!bound_) Bind();
    int l = ResolveLayer(hash, layer);
    if (l < 0) {
        Log::Warning("Play: no such state on " + name(), "[Animator]");
        return;
    }
    // Duration 0 with the normalized flag off is what StepLayer takes as a hard cut. A later
    // request before the next step replaces this one.
    layers_[l].request = {true, StateIndex(controller_->layers[l], hash), 0.0f, false, t};
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float offset) {
    if (!bound_) Bind();
    int hash = StringToHash(state);
    int l = ResolveLayer(hash, layer);
    if (l < 0) {
        Log::Warning("CrossFade: no state " + std::string(state) + " on " + name(), "[Animator]");
        return;
    }
    // The duration stays a fraction here, because StepLayer turns it into seconds with the length
    // of the state playing by then.
    layers_[l].request = {true, StateIndex(controller_->layers[l], hash), normalizedDuration, true, offset};
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float offset) {
    CrossFadeInFixedTime(StringToHash(state), seconds, layer, offset);
}

void Animator::CrossFadeInFixedTime(int hash, float seconds, int layer, float offset) {
    if (!bound_) Bind();
    int l = ResolveLayer(hash, layer);
    if (l < 0) {
        Log::Warning("CrossFade: no such state on " + name(), "[Animator]");
        return;
    }
    // A zero-length fade still goes through the transition path (it is not a Play).
    layers_[l].request = {true, StateIndex(controller_->layers[l], hash), std::max(seconds, 1e-6f), false, offset};
}

AnimatorStateInfo Animator::Info(int layer, const StateRun& run) const {
    AnimatorStateInfo info;
    if (!controller_ || run.state < 0) return info;
    const AnimatorState& s = controller_->layers[layer].states[run.state];
    // State hashes carry no layer path, so both fields get the same value.
    info.shortNameHash = info.fullPathHash = s.nameHash;
    // Counts whole loops too: 2.3 means the third pass, 30% in.
    info.normalizedTime = run.norm;
    info.length = run.length;
    info.speed = s.speed * speed;
    info.loop = s.motion && s.motion->Loops();
    info.tag = s.tag;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= (int)layers_.size()) return {};
    return Info(layer, layers_[layer].cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= (int)layers_.size() || !layers_[layer].inTransition) return {};
    return Info(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < (int)layers_.size() && layers_[layer].inTransition;
}

// ---- events ----

void Animator::AddEventHandler(const std::string& fn, std::function<void(const AnimationEvent&)> h) {
    // One handler per name; a new one replaces the old.
    handlers_[fn] = std::move(h);
}

void Animator::RemoveEventHandler(const std::string& fn) { handlers_.erase(fn); }

void Animator::Dispatch() {
    if (events_.empty()) return;
    ControllerRef keep = controller_;  // a handler may swap the controller
    // The entries point into clips that the controller holds. The size is read again on each pass,
    // because a handler that rebinds clears events_, which ends the loop.
    for (size_t i = 0; i < events_.size(); ++i) {
        const AnimationEvent& e = *events_[i].event;
        // An exception ends the delivery of this event, but the following events still go out.
        try {
            if (auto it = handlers_.find(e.functionName); it != handlers_.end() && it->second) it->second(e);
            if (gameObject)
                for (Component* c : gameObject->components())
                    if (!c->IsDestroyed())
                        if (auto* r = component_types::As<AnimationEventReceiver>(c)) r->OnAnimationEvent(e);
        } catch (const std::exception& ex) {
            Log::Error("exception in animation event " + e.functionName + ": " + ex.what(), "[Animator]");
        }
    }
    events_.clear();
}

// ---- behaviours ----

void Animator::Call(int layer, const StateRun& run, int which) {
    // which selects the callback: 0 enter, 1 update, anything else exit. A run without a state has
    // nothing to call.
    if (run.state < 0) return;
    auto& list = layers_[layer].behaviours[run.state];
    if (list.empty()) return;
    // Taken once before the loop, so the behaviours of a state are given the same values.
    AnimatorStateInfo info = Info(layer, run);
    for (auto& b : list) {
        // Caught per behaviour, so one that throws does not keep the others from being called.
        try {
            if (which == 0)
                b->OnStateEnter(this, info, layer);
            else if (which == 1)
                b->OnStateUpdate(this, info, layer);
            else
                b->OnStateExit(this, info, layer);
        } catch (const std::exception& ex) {
            Log::Error(std::string("exception in a state behaviour: ") + ex.what(), "[Animator]");
        }
    }
}

// ---- evaluation ----

void Animator::Enter(int layer, StateRun& run, int state, float norm) {
    run = StateRun{};
    run.state = state;
    // Both start at the offset, so no time counts as passed yet.
    run.norm = run.prevNorm = norm;
    const AnimatorState& s = controller_->layers[layer].states[state];
    if (s.motion) {
        Leaves leaves;
        // Resolved before the enter callback so that run.length is known there, and for a
        // CrossFade that asks for a fraction of it.
        Resolver r{*this, run, true};
        r.Resolve(*s.motion, 1.0f, leaves);
        run.length = LengthOf(leaves);
    }
    Call(layer, run, 0);
}

void Animator::StartTransition(int layer, int state, float seconds, float offset) {
    LayerRun& l = layers_[layer];
    if (l.inTransition) {
        // Interrupted: fade from the pose as it stands now.
        EvaluateLayer(layer, *l.snapshot);
        // The frozen pose now stands for the outgoing side, even though cur moves on to the state
        // that was fading in.
        l.fromSnapshot = true;
        Call(layer, l.cur, 2);
        l.cur = l.next;
    } else {
        l.fromSnapshot = false;
    }
    Enter(layer, l.next, state, offset);
    l.inTransition = true;
    l.elapsed = 0;
    l.duration = seconds;
    // With no duration the new state takes over within this call; its enter callback has then run
    // before the old state's exit callback.
    if (seconds <= 0) FinishTransition(layer);
}

void Animator::FinishTransition(int layer) {
    LayerRun& l = layers_[layer];
    Call(layer, l.cur, 2);
    // next is moved over with its time and latches, so the state plays on without a jump. The exit
    // call above has to come first, while cur is still the old state.
    l.cur = l.next;
    l.next = StateRun{};
    l.inTransition = false;
    l.fromSnapshot = false;
}

namespace {

bool ExitTimePassed(const AnimatorTransition& t, const Animator::StateRun& run, bool loops) {
    if (!t.hasExitTime) return true;
    if (run.norm < t.exitTime) return false;
    // Without looping, the exit stays open once passed, so a transition can wait there for its
    // conditions. With looping and exit time 0.75, the step from 1.7 to 1.8 opens it, as the floor
    // goes from 0 to 1; the step from 1.8 to 1.9 does not.
    if (!loops) return true;
    // A looping state offers the exit once per loop, when its time passes it.
    return std::floor(run.prevNorm - t.exitTime) < std::floor(run.norm - t.exitTime);
}

}  // namespace

// Takes up the request, advances time, then either moves a running fade on or looks for a new
// transition. Since transitions are not looked for during a fade, only a request can interrupt
// one.
void Animator::StepLayer(int index, float dt) {
    const AnimatorLayer& def = controller_->layers[index];
    LayerRun& l = layers_[index];
    if (def.states.empty()) return;
    if (l.request.active) {
        Request rq = l.request;
        // Cleared before any callback runs, so a Play made inside a callback survives as the
        // request for the next step.
        l.request.active = false;
        // Nothing plays yet, so there is no pose to fade from and the state is entered directly.
        if (l.cur.state < 0) {
            Enter(index, l.cur, rq.state, rq.offset);
        } else if (rq.duration <= 0 && !rq.normalizedDuration) {
            // A cut during a fade ends both states: cur gets its exit call here and next, moved
            // into cur, gets its own below.
            if (l.inTransition) {
                Call(index, l.cur, 2);
                l.cur = l.next;
                l.inTransition = false;
            }
            Call(index, l.cur, 2);
            Enter(index, l.cur, rq.state, rq.offset);
        } else {
            // 0.25 of a 2 s state fades for 0.5 s.
            float seconds = rq.normalizedDuration ? rq.duration * l.cur.length : rq.duration;
            StartTransition(index, rq.state, seconds, rq.offset);
        }
    }
    // The first step without a request starts the default state; the clamp keeps a bad index
    // within the list.
    if (l.cur.state < 0) Enter(index, l.cur, std::clamp(def.defaultState, 0, (int)def.states.size() - 1), 0);

    auto advance = [&](StateRun& run) {
        const AnimatorState& s = def.states[run.state];
        Leaves leaves;
        if (s.motion) {
            // entering is false, so Selects keep the choice made on entry.
            Resolver r{*this, run, false};
            r.Resolve(*s.motion, 1.0f, leaves);
        }
        // Measured again each step, because blend weights shift. The normalized time is kept, so
        // the motion stays at the same fraction when its length changes.
        run.length = LengthOf(leaves);
        run.prevNorm = run.norm;
        // dt already includes the animator's speed: 0.5 s in a 2 s state adds 0.25. A negative
        // state speed counts as 0, so time does not run backwards.
        run.norm += dt * std::max(0.0f, s.speed) / std::max(run.length, 1e-4f);
        // Events of the clip that shows most.
        if (l.weight <= 0 || leaves.count == 0 || run.norm <= run.prevNorm) return;
        // The first clip wins a tie. Using one clip keeps two blended clips from both firing their
        // events.
        const Leaf* top = &leaves.items[0];
        for (int i = 1; i < leaves.count; ++i)
            if (leaves.items[i].weight > top->weight) top = &leaves.items[i];
        const AnimationClip& c = *top->clip;
        float len = c.length();
        // The window includes a and excludes b, so an event on the border between two steps fires
        // once, in the later step.
        float a = run.prevNorm * len, b = run.norm * len;
        for (const AnimationEvent& e : c.events()) {
            if (c.isLooping()) {
                // k is the first loop in which the event is not before a. In a 1 s clip with an
                // event at 0.2, a step from 0.9 to 1.3 gives k 1 and fires at 1.2; a step over
                // several loops fires in each.
                float k = std::ceil((a - e.time) / len);
                for (float t = e.time + k * len; t < b; t += len)
                    if (t >= a && events_.size() < events_.capacity()) events_.push_back({&e});
            } else if (e.time >= a && e.time < b && events_.size() < events_.capacity()) {
                events_.push_back({&e});
            }
        }
    };
    advance(l.cur);
    // Both sides of a fade keep running, and both can add events.
    if (l.inTransition) advance(l.next);

    if (l.inTransition) {
        l.elapsed += dt;
        if (l.elapsed >= l.duration) FinishTransition(index);
    } else {
        const AnimatorState& cur = def.states[l.cur.state];
        bool loops = cur.motion && cur.motion->Loops();
        // any is true for the layer's any-state list and false for the current state's own
        // transitions.
        auto passes = [&](const AnimatorTransition& t, bool any) {
            if (t.destination < 0 || t.destination >= (int)def.states.size()) return false;
            // Without this, a condition that stays true would restart the state on every step.
            if (any && t.destination == l.cur.state && !t.canTransitionToSelf) return false;
            // With neither an exit time nor a condition there is nothing to wait for, so such an
            // entry is ignored.
            if (!t.hasExitTime && t.conditions.empty()) return false;
            if (!any && !ExitTimePassed(t, l.cur, loops)) return false;
            // Conditions are joined by "and"; the first that fails rejects the transition.
            for (const AnimatorCondition& c : t.conditions) {
                float v = GetFloat(c.parameterHash);
                bool ok = false;
                switch (c.mode) {
                    case ConditionMode::If:
                        ok = v != 0;
                        break;
                    case ConditionMode::IfNot:
                        ok = v == 0;
                        break;
                    case ConditionMode::Greater:
                        ok = v > c.threshold;
                        break;
                    case ConditionMode::Less:
                        ok = v < c.threshold;
                        break;
                    case ConditionMode::Equals:
                        // Parameters are stored as floats, so equality allows a small tolerance.
                        ok = std::fabs(v - c.threshold) < 1e-4f;
                        break;
                    case ConditionMode::NotEqual:
                        ok = std::fabs(v - c.threshold) >= 1e-4f;
                        break;
                }
                if (!ok) return false;
            }
            return true;
        };
        // Any-state transitions are tried before the state's own, and within a list the first that
        // passes wins, so list order is priority.
        const AnimatorTransition* fire = nullptr;
        for (auto& t : def.anyState)
            if (passes(t, true)) {
                fire = &t;
                break;
            }
        if (!fire)
            for (auto& t : cur.transitions)
                if (passes(t, false)) {
                    fire = &t;
                    break;
                }
        if (fire) {
            // Triggers are only noted here. Update resets them after the last layer has stepped,
            // so several layers can react to the same trigger.
            for (const AnimatorCondition& c : fire->conditions) {
                int p = ParamIndex(c.parameterHash);
                if (p >= 0 && controller_->parameters[p].type == AnimatorParameterType::Trigger &&
                    consumed_.size() < consumed_.capacity())
                    consumed_.push_back(p);
            }
            StartTransition(index, fire->destination, fire->duration, fire->offset);
        }
    }
    // Comes after the transitions, so a state entered in this step gets its update call in the
    // same step.
    Call(index, l.cur, 1);
    if (l.inTransition) Call(index, l.next, 1);
}

void Animator::EvaluateLayer(int index, Pose& out) {
    const AnimatorLayer& def = controller_->layers[index];
    LayerRun& l = layers_[index];
    // Sums gather in g_accum and reach out only in Finish. That lets StartTransition pass the
    // layer's own snapshot as out while it is also read as the source.
    Accum& acc = g_accum;
    acc.Clear();
    // Share of the incoming state: 0.1 s into a 0.4 s fade gives 0.25, leaving 0.75 for the
    // outgoing side.
    float fade = l.inTransition && l.duration > 0 ? std::clamp(l.elapsed / l.duration, 0.0f, 1.0f) : 0.0f;
    auto add = [&](StateRun& run, float weight) {
        if (run.state < 0 || weight <= 0) return;
        const AnimatorState& s = def.states[run.state];
        if (!s.motion) return;
        Leaves leaves;
        Resolver r{*this, run, false};
        r.Resolve(*s.motion, weight, leaves);
        for (int i = 0; i < leaves.count; ++i) {
            const AnimationClip& c = *leaves.items[i].clip;
            // Blended clips are sampled at the same fraction of their own lengths, which keeps
            // them in phase: 0.5 reads a 1 s clip at 0.5 s and a 2 s clip at 1 s.
            c.Sample(run.norm * c.length(), g_sample);
            acc.Add(g_sample, c.boneMask(), leaves.items[i].weight);
        }
    };
    if (l.inTransition && l.fromSnapshot) {
        acc.Add(*l.snapshot, l.snapshot->mask, 1.0f - fade);
    } else {
        add(l.cur, l.inTransition ? 1.0f - fade : 1.0f);
    }
    if (l.inTransition) add(l.next, fade);
    acc.Finish(out);
}

void Animator::Update(float deltaTime) {
    if (!controller_) return;
    // Covers the first update and a controller whose layer count no longer matches the run state.
    if (!bound_ || layers_.size() != controller_->layers.size()) Bind();
    float dt = std::max(0.0f, deltaTime * speed);
    consumed_.clear();
    for (int i = 0; i < (int)layers_.size(); ++i) StepLayer(i, dt);
    // Has to wait until the loop above is done, or later layers would miss the trigger.
    for (int p : consumed_) values_[p] = 0;

    Pose& final = g_final;
    // Only the mask is reset; a bone's old content is replaced when a layer first writes it below.
    final.mask = 0;
    for (int i = 0; i < (int)layers_.size(); ++i) {
        float w = i == 0 ? 1.0f : layers_[i].weight;
        // A hidden layer was still stepped above, so its states keep time and only the pose work
        // is saved.
        if (w <= 0) continue;
        EvaluateLayer(i, g_layer);
        const bool additive = i > 0 && controller_->layers[i].blending == LayerBlending::Additive;
        for (uint32_t m = g_layer.mask; m; m &= m - 1) {
            int b = __builtin_ctz(m);
            BonePose& dst = final.bones[b];
            // The first layer to key a bone blends from rest, not from what the previous animator
            // left in the buffer.
            if (!(final.mask & (1u << b))) dst = BonePose{};
            const BonePose& src = g_layer.bones[b];
            if (additive) {
                // The layer's rotation is scaled by its weight and applied on top of the lower
                // layers: at 0.5, half of it is added.
                dst.rotation = dst.rotation * Nlerp(Quaternion::identity(), src.rotation, w);
                dst.position += src.position * w;
            } else {
                // At partial weight an override layer mixes with what lies below: 0.25 keeps three
                // quarters of the lower pose.
                dst.rotation = w >= 1 ? src.rotation : Nlerp(dst.rotation, src.rotation, w);
                dst.position = dst.position + (src.position - dst.position) * w;
            }
        }
        final.mask |= g_layer.mask;
    }
    // controllerMask_ also names bones that the controller can key but did not key this time.
    if (Rig* r = rig()) r->ApplyPose(final, controllerMask_);
    // Comes last, when the layers and shared buffers are no longer in use, so a handler may play
    // another state or swap the controller.
    Dispatch();
}

// ---- lifecycle ----

void Animator::EngineEnable() {
    auto& reg = Registry();
    // An index of 0 or more means already listed, so a second enable does not add the animator
    // twice. Holes are reused before the list grows.
    if (registry_ < 0) {
        auto hole = std::find(reg.begin(), reg.end(), nullptr);
        if (hole != reg.end()) {
            *hole = this;
            registry_ = (int)(hole - reg.begin());
        } else {
            reg.push_back(this);
            registry_ = (int)reg.size() - 1;
        }
    }
    if (needsRebind_) {
        needsRebind_ = false;
        Bind();
    }
}

void Animator::EngineDisable() {
    auto& reg = Registry();
    // The slot is emptied, not erased, because other animators hold their indexes and UpdateAll
    // may be walking the list.
    if (registry_ >= 0 && registry_ < (int)reg.size()) reg[registry_] = nullptr;
    registry_ = -1;
    // Only noted here and done on the next enable. Disabling just the component on an active
    // object keeps the state.
    if (!keepAnimatorStateOnDisable && gameObject && !gameObject->activeInHierarchy()) needsRebind_ = true;
}

void Animator::EngineDestroy() { EngineDisable(); }

Animator::~Animator() {
    auto& reg = Registry();
    // Covers an animator deleted while still listed; after EngineDisable the index is -1 and
    // nothing happens.
    if (registry_ >= 0 && registry_ < (int)reg.size()) reg[registry_] = nullptr;
}

Component* Animator::EngineClone() const {
    auto* a = new Animator();
    a->speed = speed;
    a->keepAnimatorStateOnDisable = keepAnimatorStateOnDisable;
    a->handlers_ = handlers_;
    // The clone shares the controller but starts from its defaults; current parameter values and
    // running states are not copied.
    a->SetController(controller_);
    return a;
}

void AnimationSystem::Install() {
    RegisterModelPrefabs();
    Engine::AddSystem(EnginePhase::Animation, 0, [] { UpdateAll(Time::deltaTime); });
}

void AnimationSystem::UpdateAll(float dt) {
    // Walked by index with the size read each time, since a callback may enable another animator
    // and make the vector grow.
    auto& reg = Registry();
    for (size_t i = 0; i < reg.size(); ++i)
        if (Animator* a = reg[i]) a->Update(dt);
}

}  // namespace engine
