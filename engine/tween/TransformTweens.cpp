// Transform shortcuts. Sections: helpers - moves and scale - rotations - punches and shakes - jumps, look-at, paths.
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/internal/TweenCore.h"

namespace engine {
namespace {

using detail::TweenCore;

// ---- helpers ----

bool Missing(const Transform* t, const char* what) {
    // A destroyed transform counts as missing just like a null one, so callers return an empty
    // handle before a lambda or core can capture the pointer.
    if (t && !t->IsDestroyed()) return false;
    Log::Error(std::string(what) + ": the transform is missing", "[Tween]");
    return true;
}

// Shared last step for the cores built by hand here. A negative duration becomes 0, the core joins
// the live list, and the transform becomes its target.
template <class Core>
Tween Start(std::shared_ptr<Core> core, Transform* t, float duration) {
    core->duration = std::max(0.0f, duration);
    return detail::Register(std::move(core)).SetTarget(t);
}

enum class Prop { WorldPosition, LocalPosition, LocalScale };

Vector3 Read(const Transform* t, Prop p) {
    switch (p) {
        case Prop::WorldPosition:
            return t->position();
        case Prop::LocalPosition:
            return t->localPosition();
        case Prop::LocalScale:
            return t->localScale();
    }
    return {};
}
void Write(Transform* t, Prop p, Vector3 v) {
    switch (p) {
        case Prop::WorldPosition:
            t->SetPosition(v);
            break;
        case Prop::LocalPosition:
            t->SetLocalPosition(v);
            break;
        case Prop::LocalScale:
            t->SetLocalScale(v);
            break;
    }
}

// ---- moves and scale ----

Tween Vector(Transform* t, Prop p, Vector3 to, float duration, const char* what) {
    if (Missing(t, what)) return {};
    return Tweens::To([t, p] { return Read(t, p); }, [t, p](Vector3 v) { Write(t, p, v); }, to, duration).SetTarget(t);
}

// Tweens one component (0 = x, 1 = y, 2 = z) as a plain float.
Tween Axis(Transform* t, Prop p, int axis, float to, float duration, const char* what) {
    if (Missing(t, what)) return {};
    return Tweens::To([t, p, axis] { return Read(t, p)[axis]; },
                      [t, p, axis](float v) {
                          // Reads the whole vector again on each step, so the other two components
                          // keep whatever was written meanwhile. That lets DOMoveX and DOMoveY run
                          // on one transform together.
                          Vector3 cur = Read(t, p);
                          cur[axis] = v;
                          Write(t, p, cur);
                      },
                      to, duration)
        .SetTarget(t);
}

// ---- rotations ----

struct RotateTween : TweenCore {
    Transform* tr = nullptr;
    bool local = false;
    RotateMode mode = RotateMode::Fast;
    // endValue holds the caller's angles: a target, or the amount to add when Adds() is true.
    // start and change drive the two Fast modes.
    Vector3 endValue, start, change;
    // Rotation the added turn is built on; used when Adds() is true.
    Quaternion base;

    Quaternion Current() const { return local ? tr->localRotation() : tr->rotation(); }
    void Set(Quaternion q) {
        if (local)
            tr->SetLocalRotation(q);
        else
            tr->SetRotation(q);
    }
    // Separates the two ways of working: interpolating Euler angles from start, or composing a
    // growing turn with base.
    bool Adds() const { return mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd; }
    // Works out the signed turn per axis. From 350 to 10, Fast gives +20, while FastBeyond360
    // gives -340 because it subtracts the angles as written.
    void SetChange(Vector3 from, Vector3 to) {
        start = from;
        if (mode == RotateMode::Fast)
            change = {Mathf::DeltaAngle(from.x, to.x), Mathf::DeltaAngle(from.y, to.y),
                      Mathf::DeltaAngle(from.z, to.z)};
        else
            change = to - from;
    }
    // The adding modes need just the rotation at the start and ignore `relative`, since endValue
    // is already an amount. The others turn it into a start and a change.
    void Startup() override {
        if (Adds()) {
            base = Current();
            return;
        }
        Vector3 from = Current().eulerAngles();
        SetChange(from, relative ? from + endValue : endValue);
    }
    void Apply(int cycle, float time) override {
        // Whole increments are added outside the ease, so changes stack up: 2 increments and a
        // progress of 0.5 give k = 2.5.
        float k = (float)Increments(cycle) + Progress(cycle, time);
        if (!Adds()) {
            Set(Quaternion::Euler(start + change * k));
            return;
        }
        // The angles are scaled before the quaternion is built, which keeps full turns: 720
        // degrees at k = 0.25 is a half turn. A quaternion made from 720 first would already equal
        // no turn.
        Quaternion r = Quaternion::Euler(endValue * k);
        // Multiplying on the right turns about the object's own axes, on the left about the outer
        // ones. With `local` set, those outer axes are the parent's, as base is then a local
        // rotation.
        Set(mode == RotateMode::LocalAxisAdd ? base * r : r * base);
    }
    // Makes the current rotation the end of the tween. For the adding modes it solves for base, so
    // that k = 1 gives q again: q * back * Euler(endValue) = q.
    bool MakeFrom(bool fromRelative) override {
        Quaternion q = Current();
        if (Adds()) {
            Quaternion back = Quaternion::Inverse(Quaternion::Euler(endValue));
            base = mode == RotateMode::LocalAxisAdd ? q * back : back * q;
        } else {
            Vector3 now = q.eulerAngles();
            SetChange(fromRelative ? now + endValue : endValue, now);
        }
        // Marked as started so that Startup() does not overwrite the values just worked out.
        // Apply(0, 0) then shows the starting pose at once instead of on the first update.
        startupDone = true;
        Apply(0, 0);
        return true;
    }
};

Tween Rotate(Transform* t, Vector3 euler, float duration, RotateMode mode, bool local, const char* what) {
    if (Missing(t, what)) return {};
    auto core = std::make_shared<RotateTween>();
    core->tr = t;
    core->local = local;
    core->mode = mode;
    core->endValue = euler;
    return Start(std::move(core), t, duration);
}

// Leaves the interpolation to Tweens::To. A quaternion stores an orientation and no count of
// turns, so spins of several turns need Rotate() with Euler angles.
Tween RotateQuaternion(Transform* t, Quaternion to, float duration, bool local, const char* what) {
    if (Missing(t, what)) return {};
    if (local)
        return Tweens::To([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, to,
                          duration)
            .SetTarget(t);
    return Tweens::To([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, to, duration)
        .SetTarget(t);
}

// ---- punches and shakes ----

enum class Channel { Position, Scale, Rotation };

// Local value plus an offset; rotation offsets are Euler degrees applied after the start rotation.
struct OffsetTween : TweenCore {
    Transform* tr = nullptr;
    Channel channel = Channel::Position;
    // Start value for position or scale; the rotation channel uses startRot instead.
    Vector3 startVec;
    Quaternion startRot;

    void Startup() override {
        if (channel == Channel::Rotation)
            startRot = tr->localRotation();
        else
            startVec = channel == Channel::Position ? tr->localPosition() : tr->localScale();
    }
    // Builds each value from the stored start, not from the current one, so rounding does not pile
    // up and a zero offset restores the start. Scale offsets add rather than multiply: scale 2
    // with offset 1 gives 3.
    void SetOffset(Vector3 o) {
        switch (channel) {
            case Channel::Position:
                tr->SetLocalPosition(startVec + o);
                break;
            case Channel::Scale:
                tr->SetLocalScale(startVec + o);
                break;
            case Channel::Rotation:
                tr->SetLocalRotation(startRot * Quaternion::Euler(o));
                break;
        }
    }
};

// A sine wave with `vibrato` full periods whose height shrinks evenly to 0 at k = 1.
struct PunchTween : OffsetTween {
    Vector3 punch;
    int vibrato = 10;
    float elasticity = 1;
    void Apply(int cycle, float time) override {
        float k = Progress(cycle, time);
        // With vibrato 10, k = 0.025 is a quarter of the first period: the sine is 1 and the
        // offset is 0.975 of the punch.
        float swing = std::sin(2 * Mathf::PI * vibrato * k);
        // The negative half is the swing past the start; elasticity 0 flattens it, so the object
        // moves to the punch side alone.
        if (swing < 0) swing *= elasticity;
        SetOffset(punch * (swing * (1 - k)));
    }
};

// Draws its offsets once in Startup() and then interpolates between them, so later loops and
// restarts repeat the same shake.
struct ShakeTween : OffsetTween {
    Vector3 strength;
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    std::vector<Vector3> points;  // offsets at evenly spaced times; the first and last are zero

    void Startup() override {
        OffsetTween::Startup();
        // Number of segments: vibrato 10 over 0.5 seconds gives 5 segments and 6 points. The
        // minimum of 2 leaves one non-zero point in the middle and keeps n - 1 above zero for the
        // fade.
        int n = std::max(2, (int)std::lround(vibrato * duration));
        points.assign(n + 1, Vector3::zero());
        Vector3 dir = Random::onUnitSphere();
        for (int i = 1; i < n; ++i) {
            if (i > 1) {
                // Mostly back the other way, turned by up to `randomness` degrees.
                Vector3 axis = Vector3::Cross(dir, Random::onUnitSphere()).normalized();
                // A random vector parallel to dir has a zero cross product, which gives no axis to
                // turn about.
                if (axis.sqrMagnitude() == 0) axis = Vector3::up();
                float angle = Random::Range(-randomness, randomness);
                // The crossed axis is perpendicular to dir, so `angle` is exactly the deviation
                // from straight back. With randomness 0 the shake stays on one line.
                dir = Quaternion::AngleAxis(angle, axis) * -dir;
            }
            // With n = 5 the factors are 1, 0.75, 0.5 and 0.25, and the last point is already
            // zero.
            float fade = fadeOut ? (float)(n - i) / (float)(n - 1) : 1.0f;
            // Strength is applied per axis after the direction is chosen, so a zero component
            // keeps that axis still.
            points[i] = Vector3::Scale(dir * fade, strength);
        }
    }
    void Apply(int cycle, float time) override {
        // Back and Elastic eases leave 0..1 and would index outside the points without this clamp.
        float k = std::clamp(Progress(cycle, time), 0.0f, 1.0f);
        int segments = (int)points.size() - 1;
        float x = k * segments;
        // At k = 1, x equals the segment count; the cap keeps points[i + 1] in range and the
        // weight becomes 1, which lands on the final zero point.
        int i = std::min((int)x, segments - 1);
        SetOffset(Vector3::LerpUnclamped(points[i], points[i + 1], x - i));
    }
};

Tween Punch(Transform* t, Channel c, Vector3 punch, float duration, int vibrato, float elasticity, const char* what) {
    if (Missing(t, what)) return {};
    auto core = std::make_shared<PunchTween>();
    core->tr = t;
    core->channel = c;
    core->punch = punch;
    core->vibrato = std::max(1, vibrato);
    core->elasticity = Mathf::Clamp01(elasticity);
    // Replaces the default ease so the swings are evenly spaced in time. The caller can still
    // change it on the returned handle.
    core->ease = Ease::Linear;
    return Start(std::move(core), t, duration);
}

Tween Shake(Transform* t, Channel c, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
            const char* what) {
    if (Missing(t, what)) return {};
    auto core = std::make_shared<ShakeTween>();
    core->tr = t;
    core->channel = c;
    core->strength = strength;
    core->vibrato = std::max(1, vibrato);
    core->randomness = std::clamp(randomness, 0.0f, 180.0f);
    core->fadeOut = fadeOut;
    core->ease = Ease::Linear;
    return Start(std::move(core), t, duration);
}

// ---- jumps, look-at, paths ----

struct JumpTween : TweenCore {
    Transform* tr = nullptr;
    bool local = false;
    Vector3 endValue, start, end;
    float power = 1;
    int jumps = 1;

    Vector3 Get() const { return local ? tr->localPosition() : tr->position(); }
    void Startup() override {
        start = Get();
        end = relative ? start + endValue : endValue;
    }
    void Apply(int cycle, float time) override {
        // Uses progress before the ease, so hops take equal time while the travel below follows
        // the ease. With 3 jumps, half the time gives raw = 1.5, the top of the second hop.
        float raw = RawProgress(cycle, time) * jumps;
        float hop = raw >= jumps ? 0.0f : raw - std::floor(raw);
        Vector3 p = Vector3::LerpUnclamped(start, end, Progress(cycle, time));
        // The parabola 4h(1 - h) is 0 at both ends of a hop and 1 in the middle, so `power` is the
        // peak height above the line from start to end.
        p.y += power * 4 * hop * (1 - hop);
        if (local)
            tr->SetLocalPosition(p);
        else
            tr->SetPosition(p);
    }
};

Tween Jump(Transform* t, Vector3 to, float power, int jumps, float duration, bool local, const char* what) {
    if (Missing(t, what)) return {};
    auto core = std::make_shared<JumpTween>();
    core->tr = t;
    core->local = local;
    core->endValue = to;
    core->power = power;
    core->jumps = std::max(1, jumps);
    return Start(std::move(core), t, duration);
}

struct LookTween : detail::ValueTween<Quaternion> {
    Transform* tr = nullptr;
    Vector3 towards, up;
    // The aim is worked out when the tween starts, so movement during a delay is taken into
    // account.
    void Startup() override {
        Vector3 d = towards - tr->position();
        // Within about a millionth of a unit of the target there is no usable direction, so the
        // end is the present rotation.
        endValue = d.sqrMagnitude() > 1e-12f ? Quaternion::LookRotation(d, up) : tr->rotation();
        ValueTween::Startup();
    }
    // The end rotation is unknown until Startup(), so there is nothing to swap; From() answers
    // with a warning.
    bool MakeFrom(bool) override { return false; }
};

struct PathTween : TweenCore {
    Transform* tr = nullptr;
    bool local = false;
    PathType type = PathType::Linear;
    // waypoints stays as the caller gave it; points is rebuilt from it in Startup() with the start
    // position in front.
    std::vector<Vector3> waypoints, points;
    std::vector<float> cumulative;  // path length at each point

    void Startup() override {
        Vector3 from = local ? tr->localPosition() : tr->position();
        points.clear();
        points.push_back(from);
        // Relative waypoints are offsets from the start, not from one another: from x = 1, offsets
        // 2 and 5 give x = 3 and x = 6.
        for (Vector3 w : waypoints) points.push_back(relative ? from + w : w);
        cumulative.assign(points.size(), 0.0f);
        for (size_t i = 1; i < points.size(); ++i)
            cumulative[i] = cumulative[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    }
    // Turns progress into a distance along the path, finds the segment there and interpolates
    // inside it. Segments of length 3 and 1 at k = 0.875 give d = 3.5, so the second segment at u
    // = 0.5.
    Vector3 At(float k) const {
        size_t n = points.size();
        // No waypoints were given, so the object stays at its start.
        if (n == 1) return points[0];
        float total = cumulative.back();
        float d = std::clamp(k, 0.0f, 1.0f) * total;
        size_t i = 0;
        while (i + 2 < n && cumulative[i + 1] < d) ++i;
        float len = cumulative[i + 1] - cumulative[i];
        // Duplicate neighbouring points make a segment of zero length; this avoids dividing by it.
        float u = len > 0 ? (d - cumulative[i]) / len : (total > 0 ? 1.0f : std::clamp(k, 0.0f, 1.0f));
        if (type == PathType::Linear) return Vector3::LerpUnclamped(points[i], points[i + 1], u);
        // The curve needs a neighbour on each side. At the ends of the path the end point itself
        // stands in for the missing one.
        Vector3 p0 = points[i > 0 ? i - 1 : i], p1 = points[i], p2 = points[i + 1];
        Vector3 p3 = points[i + 2 < n ? i + 2 : i + 1];
        float u2 = u * u, u3 = u2 * u;
        // Catmull-Rom: u = 0 gives p1 and u = 1 gives p2, so segments join at the waypoints. Since
        // u comes from straight distances, speed along the curve varies a little.
        return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) *
               0.5f;
    }
    void Apply(int cycle, float time) override {
        Vector3 p = At(Progress(cycle, time));
        if (local)
            tr->SetLocalPosition(p);
        else
            tr->SetPosition(p);
    }
};

Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, bool local, const char* what) {
    if (Missing(t, what)) return {};
    auto core = std::make_shared<PathTween>();
    core->tr = t;
    core->local = local;
    core->type = type;
    core->waypoints = std::move(waypoints);
    return Start(std::move(core), t, duration);
}

}  // namespace

Tween DOMove(Transform* t, Vector3 to, float d) { return Vector(t, Prop::WorldPosition, to, d, "DOMove"); }
Tween DOMoveX(Transform* t, float to, float d) { return Axis(t, Prop::WorldPosition, 0, to, d, "DOMoveX"); }
Tween DOMoveY(Transform* t, float to, float d) { return Axis(t, Prop::WorldPosition, 1, to, d, "DOMoveY"); }
Tween DOMoveZ(Transform* t, float to, float d) { return Axis(t, Prop::WorldPosition, 2, to, d, "DOMoveZ"); }
Tween DOLocalMove(Transform* t, Vector3 to, float d) { return Vector(t, Prop::LocalPosition, to, d, "DOLocalMove"); }
Tween DOLocalMoveX(Transform* t, float to, float d) { return Axis(t, Prop::LocalPosition, 0, to, d, "DOLocalMoveX"); }
Tween DOLocalMoveY(Transform* t, float to, float d) { return Axis(t, Prop::LocalPosition, 1, to, d, "DOLocalMoveY"); }
Tween DOLocalMoveZ(Transform* t, float to, float d) { return Axis(t, Prop::LocalPosition, 2, to, d, "DOLocalMoveZ"); }

Tween DORotate(Transform* t, Vector3 e, float d, RotateMode m) { return Rotate(t, e, d, m, false, "DORotate"); }
Tween DOLocalRotate(Transform* t, Vector3 e, float d, RotateMode m) {
    return Rotate(t, e, d, m, true, "DOLocalRotate");
}
Tween DORotateQuaternion(Transform* t, Quaternion q, float d) {
    return RotateQuaternion(t, q, d, false, "DORotateQuaternion");
}
Tween DOLocalRotateQuaternion(Transform* t, Quaternion q, float d) {
    return RotateQuaternion(t, q, d, true, "DOLocalRotateQuaternion");
}

Tween DOScale(Transform* t, Vector3 to, float d) { return Vector(t, Prop::LocalScale, to, d, "DOScale"); }
Tween DOScale(Transform* t, float s, float d) { return Vector(t, Prop::LocalScale, {s, s, s}, d, "DOScale"); }
Tween DOScaleX(Transform* t, float to, float d) { return Axis(t, Prop::LocalScale, 0, to, d, "DOScaleX"); }
Tween DOScaleY(Transform* t, float to, float d) { return Axis(t, Prop::LocalScale, 1, to, d, "DOScaleY"); }
Tween DOScaleZ(Transform* t, float to, float d) { return Axis(t, Prop::LocalScale, 2, to, d, "DOScaleZ"); }

Tween DOPunchPosition(Transform* t, Vector3 p, float d, int v, float e) {
    return Punch(t, Channel::Position, p, d, v, e, "DOPunchPosition");
}
Tween DOPunchScale(Transform* t, Vector3 p, float d, int v, float e) {
    return Punch(t, Channel::Scale, p, d, v, e, "DOPunchScale");
}
Tween DOPunchRotation(Transform* t, Vector3 p, float d, int v, float e) {
    return Punch(t, Channel::Rotation, p, d, v, e, "DOPunchRotation");
}

// One number becomes the same strength on the three axes; the Vector3 form weights them
// separately.
Tween DOShakePosition(Transform* t, float d, float s, int v, float r, bool f) {
    return Shake(t, Channel::Position, d, {s, s, s}, v, r, f, "DOShakePosition");
}
Tween DOShakePosition(Transform* t, float d, Vector3 s, int v, float r, bool f) {
    return Shake(t, Channel::Position, d, s, v, r, f, "DOShakePosition");
}
Tween DOShakeRotation(Transform* t, float d, float s, int v, float r, bool f) {
    return Shake(t, Channel::Rotation, d, {s, s, s}, v, r, f, "DOShakeRotation");
}
Tween DOShakeRotation(Transform* t, float d, Vector3 s, int v, float r, bool f) {
    return Shake(t, Channel::Rotation, d, s, v, r, f, "DOShakeRotation");
}
Tween DOShakeScale(Transform* t, float d, float s, int v, float r, bool f) {
    return Shake(t, Channel::Scale, d, {s, s, s}, v, r, f, "DOShakeScale");
}
Tween DOShakeScale(Transform* t, float d, Vector3 s, int v, float r, bool f) {
    return Shake(t, Channel::Scale, d, s, v, r, f, "DOShakeScale");
}

Tween DOJump(Transform* t, Vector3 to, float p, int n, float d) { return Jump(t, to, p, n, d, false, "DOJump"); }
Tween DOLocalJump(Transform* t, Vector3 to, float p, int n, float d) {
    return Jump(t, to, p, n, d, true, "DOLocalJump");
}

Tween DOLookAt(Transform* t, Vector3 towards, float d, Vector3 up) {
    if (Missing(t, "DOLookAt")) return {};
    auto core = std::make_shared<LookTween>();
    core->tr = t;
    core->towards = towards;
    core->up = up;
    // LookTween is a value tween built without Tweens::To, so its getter and setter must be filled
    // in here.
    core->getter = [t] { return t->rotation(); };
    core->setter = [t](Quaternion q) { t->SetRotation(q); };
    return Start(std::move(core), t, d);
}

Tween DOPath(Transform* t, std::vector<Vector3> w, float d, PathType type) {
    return Path(t, std::move(w), d, type, false, "DOPath");
}
Tween DOLocalPath(Transform* t, std::vector<Vector3> w, float d, PathType type) {
    return Path(t, std::move(w), d, type, true, "DOLocalPath");
}

}  // namespace engine
