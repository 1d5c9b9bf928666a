/*
 * Implements the longer maths functions: damped smoothing, vector and quaternion rotation, and
 * colour conversion. The rotation code is layered: Euler builds on AngleAxis, RotateTowards on
 * Angle and SlerpUnclamped, and the quaternion blends end in Normalize. Cosines are limited before
 * acos because rounding can push a dot product just past 1, which would give NaN. Inputs without a
 * direction, such as zero vectors, mostly leave early with a neutral result instead of being
 * divided by their length.
 */
#include "engine/math/Math.h"

#include <cstdio>
#include <vector>

namespace engine {

// ---- Mathf ----
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // The floor keeps omega finite when smoothTime is 0 or negative.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) with a polynomial, so the spring decays by time passed rather than by
    // call count.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. With current 0, target 100, maxSpeed 10 and
    // smoothTime 0.5, change goes from -100 to -5, and the step aims at 5 instead of 100.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Passing the real target is an overshoot, so the result is held there and velocity becomes 0;
    // the deltaTime test only keeps 0 / 0 out.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
    }
    return out;
}

// ---- Vector2 ----
Vector2 Vector2::MoveTowards(Vector2 c, Vector2 t, float maxDelta) {
    Vector2 d = t - c;
    float m = d.magnitude();
    // Within reach it returns t itself, so repeated calls arrive exactly. From (0, 0) to (3, 4)
    // with maxDelta 2.5, m is 5 and the result is (1.5, 2).
    if (m <= maxDelta || m == 0.0f) return t;
    return c + d / m * maxDelta;
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float m2 = v.sqrMagnitude();
    if (m2 > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}
float Vector2::Angle(Vector2 from, Vector2 to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// Positive is counter-clockwise with y up: (1, 0) to (0, 1) is +90. Opposite vectors have a zero
// cross product and give +180.
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    float a = Angle(from, to);
    return (from.x * to.y - from.y * to.x) >= 0 ? a : -a;
}
std::string Vector2::ToString() const {
    char b[64];
    std::snprintf(b, sizeof b, "(%.2f, %.2f)", x, y);
    return b;
}

// ---- Vector3 ----
Vector3 Vector3::MoveTowards(Vector3 c, Vector3 t, float maxDelta) {
    Vector3 d = t - c;
    float m = d.magnitude();
    if (m <= maxDelta || m == 0.0f) return t;
    return c + d / m * maxDelta;
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}
Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float d = Dot(n, n);
    if (d < 1e-15f) return {};
    // Dividing by n's squared length lets n have any length: v = (3, 4, 0) on n = (2, 0, 0) gives
    // n * 6 / 4 = (3, 0, 0).
    return n * (Dot(v, n) / d);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }
// n must have unit length. (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
Vector3 Vector3::Reflect(Vector3 dir, Vector3 n) { return dir - n * (2.0f * Dot(n, dir)); }
float Vector3::Angle(Vector3 from, Vector3 to) {
    float d = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}
// Turns the direction and blends the length separately: halfway from (1, 0, 0) to (0, 3, 0) the
// direction is at 45 degrees and the length 2.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb at right angles to na; together they span the plane of the turn. Parallel or
    // opposite inputs define no such plane, hence the straight Lerp.
    Vector3 rel = (nb - na * dot).normalized();
    if (rel.sqrMagnitude() < 1e-12f) return Lerp(a, b, t);
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}
Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude) {
    float mc = current.magnitude(), mt = target.magnitude();
    if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    float angle = std::acos(Mathf::Clamp(Dot(current / mc, target / mt), -1.0f, 1.0f));
    float newMag = Mathf::MoveTowards(mc, mt, maxMagnitude);
    if (angle < 1e-6f) return target / mt * newMag;
    // Becomes a share of the whole angle: 30 degrees allowed out of 90 is t = 1/3, and the cap
    // stops it passing target.
    float t = Mathf::Min(1.0f, maxRadians / angle);
    return Slerp(current / mc, target / mt, t).normalized() * newMag;
}
// Each axis runs its own spring, so maxSpeed limits each component, not the length of the
// velocity.
Vector3 Vector3::SmoothDamp(Vector3 c, Vector3 t, Vector3& v, float smoothTime, float dt, float maxSpeed) {
    return {Mathf::SmoothDamp(c.x, t.x, v.x, smoothTime, dt, maxSpeed),
            Mathf::SmoothDamp(c.y, t.y, v.y, smoothTime, dt, maxSpeed),
            Mathf::SmoothDamp(c.z, t.z, v.z, smoothTime, dt, maxSpeed)};
}
std::string Vector3::ToString() const {
    char b[96];
    std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", x, y, z);
    return b;
}

// ---- Quaternion ----
Quaternion Quaternion::Normalize(Quaternion q) {
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-8f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}
// A quaternion stores half the angle: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}
Quaternion Quaternion::Euler(float x, float y, float z) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}
// Multiplies by the rotation matrix written out from the components, which is a pure rotation only
// for a unit quaternion; nothing normalizes it here.
Vector3 Quaternion::operator*(Vector3 v) const {
    float x2 = x * 2, y2 = y * 2, z2 = z * 2;
    float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
    float wx = w * x2, wy = w * y2, wz = w * z2;
    return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
}
static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Adding 360 to a tiny negative angle can round to 360 itself, which must read as 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
Vector3 Quaternion::eulerAngles() const {
    Quaternion q = Normalize(*this);
    // Rotation matrix elements needed for the Y-X-Z decomposition.
    float m12 = 2 * (q.y * q.z - q.w * q.x);  // row 1, col 2
    float sx = -m12;
    float ex, ey, ez;
    // Within about 0.26 degrees of x = 90 or -90, y and z turn about nearly the same line and
    // cannot be told apart, so y takes the whole turn and z is 0.
    if (sx > 0.99999f || sx < -0.99999f) {
        ex = sx > 0 ? 90.0f : -90.0f;
        float m20 = 2 * (q.x * q.z - q.w * q.y), m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00) * Mathf::Rad2Deg;
        ez = 0;
    } else {
        ex = std::asin(Mathf::Clamp(sx, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        float m02 = 2 * (q.x * q.z + q.w * q.y), m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z), m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22) * Mathf::Rad2Deg;
        ez = std::atan2(m10, m11) * Mathf::Rad2Deg;
    }
    // Wrapping makes a negative x read as 270..360, and x never reads between 90 and 270:
    // Euler(100, 0, 0) comes back as about (80, 180, 180), the same rotation.
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r.sqrMagnitude() == 0) {
        // forward parallel to up: pick any perpendicular right
        r = Vector3::Cross(Vector3::forward(), f).normalized();
        if (r.sqrMagnitude() == 0) r = Vector3::right();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Matrix with columns r, u, f -> quaternion
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is not small, since the others are divided by
    // s, four times that component. A half turn about y has trace -1 and m11 = 1, so the third
    // branch gives s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Normalize(q);
}
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors have no unique axis and a cross product near zero, so any perpendicular
    // axis serves. right fails when a lies along it, and up then takes over.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // (sin, 1 + cos) of the full angle points the same way as (sin, cos) of the half angle, so no
    // trigonometry is needed: at 90 degrees it is (1, 1), normalized to (0.7071, 0.7071).
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b picks the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close together, sin(th) nears 0 and the division loses accuracy, while a straight blend is
    // almost the same curve.
    if (d > 0.9995f) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    float th = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}
Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}
float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // The absolute value treats q and -q as equal, so the result is 0..180. Differences below
    // about 0.16 degrees read as 0, which makes RotateTowards finish on `to` exactly.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}
void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    float s = std::sqrt(Mathf::Max(0.0f, 1 - q.w * q.w));
    // Without rotation the axis is undefined, so right is used.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}
std::string Quaternion::ToString() const {
    char b[96];
    std::snprintf(b, sizeof b, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
    return b;
}

// ---- Color ----
Color Color::HSVToRGB(float h, float s, float v) {
    // h = 0.5 with s = v = 1 lands in sector 3 and gives (0, 1, 1). Repeat may round up to 1,
    // making i 6, and the % 6 takes that back to sector 0.
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    int i = (int)std::floor(h);
    float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}
void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = Mathf::Max(c.r, Mathf::Max(c.g, c.b)), mn = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
        return;
    }
    // The largest component fixes the base sector and the others the offset. Adding 6 keeps hues
    // between magenta and red positive: (1, 0, 1) gives -1 + 6 = 5, so h = 5/6.
    if (mx == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g) h = (c.b - c.r) / d + 2;
    else h = (c.r - c.g) / d + 4;
    h /= 6;
}
static int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
bool Color::TryParseHtmlString(const std::string& text, Color& out) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    // 3 or 4 digits are a short form in which each digit is doubled: "F80" reads as FF8800, since
    // 8 * 17 = 136 = 0x88. out is written only after every digit passes, so a failure leaves it
    // alone.
    if (s.size() != 6 && s.size() != 8 && s.size() != 3 && s.size() != 4) return false;
    std::vector<int> d;
    for (char ch : s) {
        int v = HexDigit(ch);
        if (v < 0) return false;
        d.push_back(v);
    }
    auto byte = [&](int i) { return s.size() > 4 ? d[i * 2] * 16 + d[i * 2 + 1] : d[i] * 17; };
    int n = s.size() > 4 ? (int)s.size() / 2 : (int)s.size();
    out = FromBytes(byte(0), byte(1), byte(2), n == 4 ? byte(3) : 255);
    return true;
}
// Clamps first, so components outside 0..1 still print as two digits; 0.5 becomes 128.
static int ToByte(float v) { return (int)std::lround(Mathf::Clamp01(v) * 255.0f); }
std::string Color::ToHtmlStringRGB(Color c) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X%02X%02X", ToByte(c.r), ToByte(c.g), ToByte(c.b));
    return b;
}
std::string Color::ToHtmlStringRGBA(Color c) {
    char b[16];
    std::snprintf(b, sizeof b, "%02X%02X%02X%02X", ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
    return b;
}
std::string Color::ToString() const {
    char b[96];
    // this->b is needed because the buffer b hides the blue component.
    std::snprintf(b, sizeof b, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, this->b, a);
    return b;
}

}  // namespace engine
