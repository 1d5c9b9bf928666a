// The renderer's frame: device holder, cameras, lights, screen and device info, quality levels, the pipeline
// that turns the active renderers into draw lists, overlay passes and captures.
//
//   1. device and resources      4. screen, system info, quality
//   2. cameras                   5. the frame: culling, shadows, draw lists
//   3. lights                    6. overlays, captures, install
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/render/Draw2D.h"
#include "engine/render/LookAtConstraint.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SystemInfo.h"
#include "engine/render/internal/Draw2DBatch.h"
#include "engine/render/internal/Window.h"

namespace engine {

// ---- 1. device and resources ----
namespace render_internal {
namespace {
// Never destroyed: meshes and textures held in statics release themselves at exit, after every other static.
Device* NullDevice() {
    static Device* d = new Device();
    return d;
}
Device* g_device = NullDevice();
// Owns the real device, if there is one. g_device points either to it or to the shared null
// device, which must not be deleted.
Device* g_owned = nullptr;
}  // namespace

Device& device() { return *g_device; }
// Deletes the earlier real device, so a reference from device() must not be kept across this call.
// An empty pointer switches to the null device.
void SetDevice(std::unique_ptr<Device> d) {
    delete g_owned;
    g_owned = d.release();
    g_device = g_owned ? g_owned : NullDevice();
}
void ResourceGone(const void* r) {
    // g_device is still null while this file's statics wait to be initialised, so a resource
    // released that early is skipped.
    if (g_device) g_device->Release(r);
}

// The base device has no picture, so it answers an opaque black one: four bytes per pixel with 255
// in each fourth. A 540 x 960 screen takes 2073600 bytes.
bool Device::ReadScreen(std::vector<uint8_t>& rgba, int& w, int& h) {
    w = screenWidth;
    h = screenHeight;
    rgba.assign((size_t)w * h * 4, 0);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}
bool Device::ReadTarget(const RenderTexture* t, std::vector<uint8_t>& rgba) {
    rgba.assign((size_t)t->width() * t->height() * 4, 0);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}
// These four answer the values stored by SystemInfo::SetNullDevice.
std::string Device::Name() const { return nullName; }
std::string Device::Vendor() const { return nullVendor; }
std::string Device::Version() const { return nullVersion; }
int Device::MemoryMB() const { return nullMemoryMB; }
}  // namespace render_internal

using namespace render_internal;

// ---- 2. cameras ----
namespace {
std::vector<Camera*> g_cameras;  // enabled, kept sorted by depth then enabling order
int g_cameraOrder = 0;

// A camera's depth may change at any time, so the order is restored on request. The enabling
// number breaks ties, which makes the result independent of how the list stood before.
void SortCameras() {
    // Insertion sort: a handful of cameras, stable, no allocation.
    for (size_t i = 1; i < g_cameras.size(); ++i) {
        Camera* c = g_cameras[i];
        size_t j = i;
        while (j > 0 && (g_cameras[j - 1]->depth > c->depth ||
                         (g_cameras[j - 1]->depth == c->depth && g_cameras[j - 1]->order_ > c->order_))) {
            g_cameras[j] = g_cameras[j - 1];
            --j;
        }
        g_cameras[j] = c;
    }
}
}  // namespace

void Camera::EngineEnable() {
    if (registered_) return;
    registered_ = true;
    // A new number at each enabling, so a camera that is switched off and on again goes behind
    // others of the same depth.
    order_ = g_cameraOrder++;
    g_cameras.push_back(this);
}
void Camera::EngineDisable() {
    // Without this check find could answer end(), which must not be passed to erase.
    if (!registered_) return;
    registered_ = false;
    g_cameras.erase(std::find(g_cameras.begin(), g_cameras.end(), this));
}

// Sorts in place and answers the live list, so enabling or disabling a camera while looping over
// it breaks the loop.
const std::vector<Camera*>& Camera::allCameras() {
    SortCameras();
    return g_cameras;
}

// The tagged camera with the lowest depth wins, or null when no enabled camera has the tag.
Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject->CompareTag("MainCamera")) return c;
    return nullptr;
}

Vector2 Camera::TargetSize() const {
    if (targetTexture) return Vector2((float)targetTexture->width(), (float)targetTexture->height());
    return Vector2((float)screenWidth, (float)screenHeight);
}

Rect Camera::pixelRect() const {
    Vector2 s = TargetSize();
    // Both edges are clamped, not the width, so a rect hanging over the border is cut: x = -0.25
    // with width 0.5 leaves 0 to 0.25.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect(x0 * s.x, y0 * s.y, (x1 - x0) * s.x, (y1 - y0) * s.y);
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty view answers 1 to avoid a division by zero in the projection.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Scale is left out, so a scaled transform does not distort the view.
    return Matrix4x4::TRS(transform->position(), transform->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps the far plane beyond the near one, since equal planes would make the projection divide
    // by zero.
    float n = nearClipPlane, f = Mathf::Max(farClipPlane, nearClipPlane + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), n, f);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // z passes through unchanged: it is a view depth, not a screen measure. An empty view gives 0
    // instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // A point at view depth z on the line through the viewport point.
    float ndcX = v.x * 2 - 1, ndcY = v.y * 2 - 1;
    Vector3 local;
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        local = {ndcX * w, ndcY * h, v.z};
    } else {
        // t is half the view's height at depth 1. With a 60 degree field of view and z = 10, the
        // top edge lies 0.577 * 10 = 5.77 above the axis.
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        local = {ndcX * t * aspect() * v.z, ndcY * t * v.z, v.z};
    }
    return transform->position() + transform->rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    Vector3 local = Quaternion::Inverse(transform->rotation()) * (w - transform->position());
    if (orthographic) {
        float h = orthographicSize, wd = h * aspect();
        return {(local.x / wd + 1) * 0.5f, (local.y / h + 1) * 0.5f, local.z};
    }
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    // Keeps the division finite for a point in the camera's own plane. Behind the camera z is
    // negative and x and y come out mirrored, so callers have to check the returned z.
    float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    return {(local.x / (z * t * aspect()) + 1) * 0.5f, (local.y / (z * t) + 1) * 0.5f, local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    if (orthographic) {
        // Orthographic rays are parallel: the start moves across the near plane and the direction
        // stays the camera's forward.
        Vector3 o = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
        return Ray(o, transform->forward());
    }
    Vector3 far = ViewportToWorldPoint({v.x, v.y, 1.0f});
    Vector3 eye = transform->position();
    Vector3 dir = (far - eye).normalized();
    // Starts on the near plane, like the original engine.
    float cosA = Vector3::Dot(dir, transform->forward());
    // The near distance is measured along the forward axis, so a slanted ray must go further to
    // reach it: near 0.3 at 60 degrees off the axis gives 0.3 / 0.5 = 0.6.
    return Ray(eye + dir * (cosA > 1e-6f ? nearClipPlane / cosA : 0), dir);
}
Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

bool Camera::ScreenPointToPlane(Vector3 screen, const Plane& plane, Vector3& hit) const {
    Ray r = ScreenPointToRay(screen);
    float enter = 0;
    // hit is left untouched when the ray misses the plane.
    if (!plane.Raycast(r, enter)) return false;
    hit = r.GetPoint(enter);
    return true;
}

bool Camera::ScreenPointToPlane(const std::string& cameraObject, Vector3 screen, const Plane& plane, Vector3& hit) {
    GameObject* go = GameObject::Find(cameraObject);
    Camera* cam = go ? go->GetComponent<Camera>() : nullptr;
    // A missing object or an object without a camera answers false, just like a miss.
    return cam && cam->ScreenPointToPlane(screen, plane, hit);
}

// ---- 3. lights ----
namespace {
std::vector<Light*> g_lights;
}
void Light::EngineEnable() {
    if (!registered_) g_lights.push_back(this), registered_ = true;
}
void Light::EngineDisable() {
    if (!registered_) return;
    registered_ = false;
    g_lights.erase(std::find(g_lights.begin(), g_lights.end(), this));
}
// The directional light that has been enabled longest, whatever its intensity. Enabling a light
// again puts it at the back of the list.
Light* Light::main() {
    for (Light* l : g_lights)
        if (l->type == LightType::Directional) return l;
    return nullptr;
}
void RenderSettings::ResetToDefaults() {
    ambientSkyColor = {0.62f, 0.68f, 0.78f, 1};
    ambientGroundColor = {0.36f, 0.33f, 0.30f, 1};
    ambientIntensity = 1;
    fog = true;
    // A fraction of the camera's far plane, not a distance: BuildView starts the fog at 55 for a
    // far plane of 100.
    fogStart = 0.55f;
    fogDensity = 1;
}

// ---- 4. screen, system info, quality ----
int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
float Screen::dpi() { return screenDpi; }
ScreenOrientation Screen::orientation() {
    // A square screen counts as portrait.
    return screenHeight >= screenWidth ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}
namespace {
float g_insetTop = 0, g_insetRight = 0, g_insetBottom = 0, g_insetLeft = 0;
}
void Screen::SetSafeAreaInsets(float top, float right, float bottom, float left) {
    g_insetTop = Mathf::Max(0.0f, top);
    g_insetRight = Mathf::Max(0.0f, right);
    g_insetBottom = Mathf::Max(0.0f, bottom);
    g_insetLeft = Mathf::Max(0.0f, left);
}
Rect Screen::safeArea() {
    // Insets wider than the screen leave an empty area at the clamped corner, never a negative size.
    float w = (float)screenWidth, h = (float)screenHeight;
    // y grows upwards, so the bottom inset moves the origin and the top one lowers the upper edge.
    // On 540 x 960, a top of 40 and a bottom of 20 give y = 20 and height 900.
    float x0 = Mathf::Min(g_insetLeft, w), y0 = Mathf::Min(g_insetBottom, h);
    float x1 = Mathf::Max(x0, w - g_insetRight), y1 = Mathf::Max(y0, h - g_insetTop);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
// Sizes of zero or less are ignored. With no window open the new size applies at once and
// fullScreen has no effect.
void Screen::SetResolution(int w, int h, bool fullScreen) {
    if (w <= 0 || h <= 0) return;
    if (WindowOpen()) {
        ResizeWindow(w, h, fullScreen);
    } else {
        screenWidth = headlessWidth = w;
        screenHeight = headlessHeight = h;
    }
}

int SystemInfo::systemMemorySize() { return DeviceInfo::SystemMemoryMB(); }
int SystemInfo::graphicsMemorySize() { return device().MemoryMB(); }
std::string SystemInfo::graphicsDeviceName() { return device().Name(); }
std::string SystemInfo::graphicsDeviceVendor() { return device().Vendor(); }
std::string SystemInfo::graphicsDeviceVersion() { return device().Version(); }
std::string SystemInfo::deviceModel() { return DeviceInfo::DeviceModel(); }
std::string SystemInfo::operatingSystem() { return DeviceInfo::OperatingSystem(); }
// hardware_concurrency may answer 0 when the count is unknown, hence the minimum of 1.
int SystemInfo::processorCount() { return (int)std::max(1u, std::thread::hardware_concurrency()); }
void SystemInfo::SetNullDevice(const std::string& name, const std::string& vendor, const std::string& version,
                               int memoryMB) {
    nullName = name;
    nullVendor = vendor;
    nullVersion = version;
    nullMemoryMB = memoryMB;
}

void QualitySettings::SetQualityLevel(int level, bool) {
    // A level out of range goes to the nearest end, so 9 becomes 3. The tables below need one
    // entry for each level.
    level = Mathf::Clamp(level, 0, levelCount - 1);
    level_ = level;
    static const float scale[] = {0.7f, 0.8f, 0.9f, 1.0f};
    static const ShadowQuality sh[] = {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All,
                                       ShadowQuality::All};
    resolutionScalingFixedDPIFactor = scale[level];
    shadows = sh[level];
    // 1 is a switch, not a sample count: RenderFrame turns it into 4 samples. The assignments here
    // overwrite values that were set one by one before.
    antiAliasing = level == 3 ? 1 : 0;
    shadowUpdateInterval = level == 1 || level == 2 ? 2 : 1;
}
const char* const* QualitySettings::names() {
    static const char* const n[] = {"Low", "Normal", "High", "Ultra"};
    return n;
}

// ---- 5. the frame ----
namespace {

// Refilled for each camera, which lets the vectors keep their memory. The entries point to meshes,
// materials and bones owned elsewhere, so they are meant for the view being drawn and not for
// keeping.
struct FrameLists {
    std::vector<DrawCall> opaque, transparent, casters;
};
FrameLists g_lists;

// Converts sRGB to linear light, where lighting can be added and multiplied: 0.5 becomes about
// 0.214. Alpha is already linear and stays.
Color Linear(Color c) {
    auto f = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// Frustum planes (a, b, c, d with ax + by + cz + d >= 0 inside) from a view-projection matrix.
struct Frustum {
    Vector4 p[6];
    explicit Frustum(const Matrix4x4& m) {
        // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Adding row
        // i to the w row gives one plane of the pair, subtracting it gives the other. They are not
        // normalised, because Visible needs just the sign.
        for (int i = 0; i < 3; ++i) {
            p[i * 2] = Vector4(m(3, 0) + m(i, 0), m(3, 1) + m(i, 1), m(3, 2) + m(i, 2), m(3, 3) + m(i, 3));
            p[i * 2 + 1] = Vector4(m(3, 0) - m(i, 0), m(3, 1) - m(i, 1), m(3, 2) - m(i, 2), m(3, 3) - m(i, 3));
        }
    }
    bool Visible(const Bounds& b) const {
        for (const Vector4& q : p) {
            // r is how far the box reaches along the plane's normal. For the plane x + 5 >= 0 and
            // a half width of 2, a centre at -6 gives 1 and passes, while -8 gives -1 and is
            // rejected. A box near a frustum corner may pass although it is outside.
            float r = b.extents.x * std::fabs(q.x) + b.extents.y * std::fabs(q.y) + b.extents.z * std::fabs(q.z);
            if (q.x * b.center.x + q.y * b.center.y + q.z * b.center.z + q.w + r < 0) return false;
        }
        return true;
    }
};

// Headless, a frame keeps only its views: isVisible() tests a renderer against them when someone asks.
struct HeadlessView {
    Frustum frustum;
    int cullingMask;
    Ref<Camera> camera;
};
std::vector<HeadlessView> g_headlessViews;
int g_headlessViewsFrame = -1;

}  // namespace

bool Renderer::isVisible() const {
    // With a real device, CollectDraws has already stamped the renderers it put in a camera's
    // lists.
    if (!device().IsNull()) return visibleFrame_ == lastRenderedFrame_;
    if (g_headlessViewsFrame != lastRenderedFrame_ || registry_ < 0) return false;
    if (shadowCastingMode == ShadowCastingMode::ShadowsOnly) return false;
    const int layerBit = 1 << (gameObject->layer & 31);
    for (const HeadlessView& view : g_headlessViews) {
        // The camera may have been destroyed since the frame, so its reference is checked before
        // use.
        if (!(view.cullingMask & layerBit) || !view.camera) continue;
        auto* self = const_cast<Renderer*>(this);
        // PrepareDraw comes before the geometry and bounds are read, in the same order as in
        // CollectDraws. It is not const, hence the cast.
        self->PrepareDraw(*view.camera);
        if (self->HasGeometry() && view.frustum.Visible(bounds())) return true;
    }
    return false;
}

int render_internal::GatherLocalLights(const Camera& cam, LocalLight* out, int max) {
    Frustum frustum(cam.projectionMatrix() * cam.worldToCameraMatrix());
    Vector3 eye = cam.transform->position();
    struct Candidate {
        Light* light;
        float weight;
    };
    Candidate best[kMaxLocalLights];
    int n = 0;
    // best has room for kMaxLocalLights entries, so a larger request is cut down to that. out must
    // have room for max entries.
    max = Mathf::Clamp(max, 0, kMaxLocalLights);
    for (Light* l : g_lights) {
        if (l->type == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        Vector3 at = l->transform->position();
        // The box has the range as its half size, so it encloses all that the light can reach.
        if (!frustum.Visible(Bounds(at, Vector3::one() * (2 * l->range)))) continue;
        // Brightness at the camera falls with the squared distance: intensity 2 at 4 metres weighs
        // 0.125 and loses to intensity 1 at 2 metres with 0.25. The floor avoids dividing by zero
        // for a light at the eye.
        float weight = l->intensity / Mathf::Max(1e-4f, (at - eye).sqrMagnitude());
        // Kept among the few best, strongest first.
        if (n < max)
            best[n++] = {l, weight};
        else if (max > 0 && weight > best[max - 1].weight)
            best[max - 1] = {l, weight};
        else
            continue;
        // The new entry is last and moves up past weaker ones, which keeps the weakest at the end,
        // where the next candidate is compared.
        for (int i = n - 1; i > 0 && best[i - 1].weight < best[i].weight; --i) std::swap(best[i - 1], best[i]);
    }
    for (int i = 0; i < n; ++i) {
        Light* l = best[i].light;
        LocalLight& o = out[i];
        o.position = l->transform->position();
        o.range = l->range;
        o.color = Linear(l->color) * l->intensity;
        o.direction = l->transform->forward().normalized();
        if (l->type == LightType::Spot) {
            // spotAngle is the full cone, so half of it is used. 60 degrees gives an outer cosine
            // of 0.866 at 30 degrees and an inner one of 0.914 at 24.
            float half = Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
            o.spotOuterCos = std::cos(half);
            o.spotInnerCos = std::cos(half * 0.8f);
        } else {
            // No cosine is below -1, so each direction lies within both limits and the cone has no
            // effect.
            o.spotOuterCos = -2;
            o.spotInnerCos = -1;
        }
    }
    return n;
}

namespace {

// The light's orthographic view: a box in light space (x, y across the light, z along it) around the part of
// the camera's frustum that gets shadows, first as its bounding sphere, then tightened to where casters are.
struct ShadowBox {
    Quaternion rot;
    Vector3 centre;  // light space
    float halfX = 0, halfY = 0, radius = 0;

    Matrix4x4 Matrix() const {
        float back = radius + 60.0f;  // casters behind the slice still throw shadows into it
        // centre is in light space, so rot takes the eye back to world space. With radius 20 the
        // eye stands 80 behind the centre and the depth range runs to 100.
        Vector3 eye = rot * Vector3(centre.x, centre.y, centre.z - back);
        Matrix4x4 view = Matrix4x4::TRS(eye, rot, Vector3::one()).inverse();
        return Matrix4x4::Ortho(-halfX, halfX, -halfY, halfY, 0.0f, back + radius) * view;
    }
    // Snaps the centre to whole texels so edges do not crawl as the camera moves.
    void Snap(int resolution) {
        // The size of one texel in metres: 40 metres over 2048 texels is about 0.02. This depends
        // on the half sizes, so Snap has to run again after they change.
        float tx = 2 * halfX / Mathf::Max(1, resolution), ty = 2 * halfY / Mathf::Max(1, resolution);
        centre.x = std::floor(centre.x / tx) * tx;
        centre.y = std::floor(centre.y / ty) * ty;
    }
};

ShadowBox FitShadow(const Camera& cam, Vector3 lightDir, int resolution) {
    // Shadows end at shadowDistance even when the camera sees further, which spends the shadow map
    // on the nearer part.
    float n = cam.nearClipPlane, f = Mathf::Min(cam.farClipPlane, QualitySettings::shadowDistance);
    // Bounding sphere of the frustum slice: stable under camera rotation.
    Vector3 corners[8];
    int k = 0;
    for (float z : {n, f})
        for (float x : {0.0f, 1.0f})
            for (float y : {0.0f, 1.0f}) corners[k++] = cam.ViewportToWorldPoint({x, y, z});
    Vector3 centre;
    for (auto& c : corners) centre += c;
    centre /= 8;
    float radius = 0;
    for (auto& c : corners) radius = Mathf::Max(radius, Vector3::Distance(c, centre));
    ShadowBox box;
    // Rounded up to whole metres, so small numeric differences in the radius do not change the
    // texel size.
    box.radius = box.halfX = box.halfY = std::ceil(radius);
    // A light pointing almost straight up or down is nearly parallel to the up vector, which would
    // leave the rotation undefined, so forward takes its place.
    box.rot = Quaternion::LookRotation(lightDir, std::fabs(lightDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    box.centre = Quaternion::Inverse(box.rot) * centre;
    box.Snap(resolution);
    return box;
}

// Shadows fall only inside the casters' own light-space extent: the box shrinks to it (in whole metres, so the
// texel size changes seldom), which sharpens shadows where the round's area is small in the view.
void TightenShadow(ShadowBox& box, Vector2 lo, Vector2 hi, int resolution) {
    // Casters may reach beyond the fitted box, but nothing there can be seen, so their extent is
    // cut to it first.
    lo = Vector2::Max(lo, Vector2(box.centre.x - box.halfX, box.centre.y - box.halfY));
    hi = Vector2::Min(hi, Vector2(box.centre.x + box.halfX, box.centre.y + box.halfY));
    // No overlap, including the case of no casters at all: the fitted box stays as it is.
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    // Half the extent plus half a metre of margin, rounded up, at least 2 and never more than
    // before. An extent of 7.2 gives 3.6 + 0.5 = 4.1, so 5.
    float hx = Mathf::Min(box.halfX, Mathf::Max(2.0f, std::ceil((hi.x - lo.x) * 0.5f + 0.5f)));
    float hy = Mathf::Min(box.halfY, Mathf::Max(2.0f, std::ceil((hi.y - lo.y) * 0.5f + 0.5f)));
    box.halfX = hx;
    box.halfY = hy;
    box.centre.x = (lo.x + hi.x) * 0.5f;
    box.centre.y = (lo.y + hi.y) * 0.5f;
    box.Snap(resolution);
}

// BuildView fits it and CollectDraws tightens it, so the two must run in pairs for the same
// camera. It keeps old values when a view has no shadows.
ShadowBox g_shadowBox;  // the view being built

// A caster outside the view still darkens it when its shadow falls inside: its box swept along the light as far
// as a shadow reaches, down to some way below the caster, must meet the view; what cannot is left out of the pass.
bool ShadowMeetsView(const Frustum& view, const Bounds& b, Vector3 lightDir) {
    if (view.Visible(b)) return true;
    constexpr float kDropBelow = 5.0f;  // metres below a caster that its shadow may still reach
    // The distance along the light until it has dropped by the caster's height plus 5 metres. A
    // caster 2 metres high under a light with y = -0.7 reaches 7 / 0.7 = 10. The floor of 0.2
    // limits the reach under a low light.
    float reach = (2 * b.extents.y + kDropBelow) / Mathf::Max(0.2f, -lightDir.y);
    Bounds swept = b;
    // One box around the start and the end of the sweep. It is larger than the swept shape, so it
    // may keep a caster too many but does not lose one along the way.
    swept.Encapsulate(Bounds(b.center + lightDir * reach, b.size()));
    return view.Visible(swept);
}

// Copies all the device needs for one view into v. Without a directional light the shadow fields
// keep their earlier values, so callers pass a zeroed state.
void BuildView(const Camera& cam, ViewState& v) {
    v.view = cam.worldToCameraMatrix();
    v.viewId = cam.GetInstanceID();
    v.frame = Time::frameCount;
    v.proj = cam.projectionMatrix();
    v.cameraPosition = cam.transform->position();
    v.pixelRect = cam.pixelRect();
    v.target = cam.targetTexture.get();
    v.clear = cam.clearFlags;
    v.background = cam.backgroundColor;
    v.nearPlane = cam.nearClipPlane;
    v.farPlane = cam.farClipPlane;
    Light* light = Light::main();
    v.lightOn = light != nullptr;
    v.shadowMode = 0;
    if (light) {
        v.lightDirection = light->transform->forward().normalized();
        Color c = Linear(light->color) * light->intensity;
        v.lightColor = c;
        // 0 is no shadow, 1 hard and 2 soft. The quality setting can lower what the light asks for
        // but cannot raise it.
        int mode = light->shadows == LightShadows::None ? 0 : light->shadows == LightShadows::Hard ? 1 : 2;
        if (QualitySettings::shadows == ShadowQuality::Disable)
            mode = 0;
        else if (QualitySettings::shadows == ShadowQuality::HardOnly)
            mode = Mathf::Min(mode, 1);
        v.shadowMode = mode;
        v.shadowStrength = light->shadowStrength;
        v.shadowBias = light->shadowBias;
        v.shadowResolution = Mathf::Clamp(QualitySettings::shadowResolution, 256, 4096);
        v.shadowInterval = Mathf::Clamp(QualitySettings::shadowUpdateInterval, 1, 8);
        if (mode) {
            g_shadowBox = FitShadow(cam, v.lightDirection, v.shadowResolution);
            // A first matrix from the fitted box. CollectDraws culls casters with it and then
            // replaces it with the tightened one.
            v.lightViewProj = g_shadowBox.Matrix();
        }
    }
    v.ambientSky = Linear(RenderSettings::ambientSkyColor) * RenderSettings::ambientIntensity;
    v.ambientGround = Linear(RenderSettings::ambientGroundColor) * RenderSettings::ambientIntensity;
    v.localLightCount = GatherLocalLights(cam, v.localLights, kMaxLocalLights);
    // Fog depends on the distance from the camera, which orthographic views leave out.
    v.fog = RenderSettings::fog && !cam.orthographic;
    v.fogEnd = cam.farClipPlane;
    v.fogStart = cam.farClipPlane * Mathf::Clamp01(RenderSettings::fogStart);
    v.fogDensity = Mathf::Clamp01(RenderSettings::fogDensity);
}

// Sorts the active renderers into the three lists for one view, and narrows the shadow box to the
// casters it found. BuildView must have filled v first.
void CollectDraws(const Camera& cam, ViewState& v, FrameLists& lists) {
    lists.opaque.clear();
    lists.transparent.clear();
    lists.casters.clear();
    Frustum frustum(v.proj * v.view);
    Frustum shadowFrustum(v.lightViewProj);
    Light* light = Light::main();
    int shadowMask = light ? light->cullingMask : 0;
    Vector3 fwd = cam.transform->forward(), eye = v.cameraPosition;
    Quaternion toLight = Quaternion::Inverse(g_shadowBox.rot);
    const Vector3 lightRows[2] = {g_shadowBox.rot * Vector3::right(), g_shadowBox.rot * Vector3::up()};  // in world
    // An inside-out box, so the first caster sets both corners.
    Vector2 casterLo(1e30f, 1e30f), casterHi(-1e30f, -1e30f);
    // With nothing to draw to, only the view is kept, for isVisible(): no bounds, skinning or lists.
    if (device().IsNull()) {
        // Cameras drawn in the same frame add their views, and the first one of a new frame drops
        // the old set.
        if (g_headlessViewsFrame != Time::frameCount) g_headlessViews.clear();
        g_headlessViewsFrame = Time::frameCount;
        g_headlessViews.push_back({frustum, cam.cullingMask, Ref<Camera>(const_cast<Camera*>(&cam))});
        return;
    }
    for (Renderer* r : ActiveRenderers()) {
        int layerBit = 1 << (r->gameObject->layer & 31);
        bool inCamera = (cam.cullingMask & layerBit) != 0;
        // Casting follows the light's mask, not the camera's, so an object on a layer hidden from
        // this camera can still throw a shadow into its view.
        bool casts = v.shadowMode && r->shadowCastingMode != ShadowCastingMode::Off && (shadowMask & layerBit);
        if (!inCamera && !casts) continue;
        // Must come before the calls below, which read the geometry, bounds and matrices it
        // prepares for this camera.
        r->PrepareDraw(cam);
        if (!r->HasGeometry()) continue;
        Bounds b = r->bounds();
        const Mesh* mesh = r->DrawMesh();
        const Material& mat = r->effectiveMaterial();
        Matrix4x4 model = r->DrawMatrix();
        int boneCount = 0;
        const Matrix4x4* bones = r->DrawBones(boneCount);
        if (casts && mat.castShadows && mat.blendMode == BlendMode::Opaque && shadowFrustum.Visible(b) &&
            ShadowMeetsView(frustum, b, v.lightDirection)) {
            lists.casters.push_back({mesh, &mat, model, 0, 0, false, bones, boneCount});
            // The caster's box across the light.
            Vector3 c = toLight * b.center, e = b.extents;
            // Half the box's width along the light's right axis, the sum of each extent times the
            // axis component's size. ey does the same along its up axis.
            float ex = std::fabs(lightRows[0].x) * e.x + std::fabs(lightRows[0].y) * e.y + std::fabs(lightRows[0].z) * e.z;
            float ey = std::fabs(lightRows[1].x) * e.x + std::fabs(lightRows[1].y) * e.y + std::fabs(lightRows[1].z) * e.z;
            casterLo = Vector2::Min(casterLo, Vector2(c.x - ex, c.y - ey));
            casterHi = Vector2::Max(casterHi, Vector2(c.x + ex, c.y + ey));
        }
        // Tested after the caster step, so an object out of sight can still be in the shadow pass.
        if (!inCamera || r->shadowCastingMode == ShadowCastingMode::ShadowsOnly || !frustum.Visible(b)) continue;
        r->visibleFrame_ = Time::frameCount;
        DrawCall d{mesh,
                   &mat,
                   model,
                   Vector3::Dot(b.center - eye, fwd),
                   r->sortingOrder,
                   r->receiveShadows && mat.receiveShadows,
                   bones,
                   boneCount};
        (mat.blendMode == BlendMode::Transparent ? lists.transparent : lists.opaque).push_back(d);
    }
    if (!lists.casters.empty()) {
        // The view's matrix has to follow the box, or the shadow map would be drawn and read with
        // the wider one.
        TightenShadow(g_shadowBox, casterLo, casterHi, v.shadowResolution);
        v.lightViewProj = g_shadowBox.Matrix();
    }
    // Casters by mesh and cull mode, opaque by queue, material, mesh: runs of one mesh draw as one instanced call.
    // Transparent: sorting order, then back to front.
    std::sort(lists.casters.begin(), lists.casters.end(), [](const DrawCall& a, const DrawCall& b) {
        // Comparing addresses gives no meaningful order. It just brings equal meshes together.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.material->cull < b.material->cull;
    });
    std::sort(lists.opaque.begin(), lists.opaque.end(), [](const DrawCall& a, const DrawCall& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    std::sort(lists.transparent.begin(), lists.transparent.end(), [](const DrawCall& a, const DrawCall& b) {
        // The render queue comes before the other two keys, so a higher queue is drawn later
        // whatever its depth.
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.viewDepth > b.viewDepth;
    });
}

// The three steps depend on each other in this order. The lists are shared, so one camera has to
// be finished before the next begins.
void RenderCamera(const Camera& cam) {
    ViewState v{};
    BuildView(cam, v);
    CollectDraws(cam, v, g_lists);
    device().RenderView(v, g_lists.opaque, g_lists.transparent, g_lists.casters);
}

// Under a cover a new camera is drawn once, a slice of its draws a frame: the rasteriser compiles a shader
// variant at the first draw of each new program and state, and a round's first frame holds dozens of them.
constexpr size_t kCoveredSliceDraws = 32;

void RenderCameraSlice(Camera& cam) {
    ViewState v{};
    BuildView(cam, v);
    CollectDraws(cam, v, g_lists);
    const size_t total = g_lists.opaque.size() + g_lists.transparent.size() + g_lists.casters.size();
    // Rounds up, so 100 draws make 4 slices. An empty view still counts as one slice, so the
    // camera can be marked as drawn.
    const int slices = (int)std::max<size_t>(1, (total + kCoveredSliceDraws - 1) / kCoveredSliceDraws);
    // The draws are collected anew each frame and their number may shrink, so the index is held to
    // the last slice.
    const int i = std::min(cam.warmSlice_, slices - 1);
    static std::vector<DrawCall> opaque, transparent, casters;
    auto slice = [&](const std::vector<DrawCall>& all, std::vector<DrawCall>& out) {
        // Each list is cut in proportion, and one slice ends where the next begins. 70 draws in 4
        // slices split at 17, 35 and 52.
        out.assign(all.begin() + (ptrdiff_t)(all.size() * i / slices),
                   all.begin() + (ptrdiff_t)(all.size() * (i + 1) / slices));
    };
    slice(g_lists.opaque, opaque);
    slice(g_lists.transparent, transparent);
    slice(g_lists.casters, casters);
    device().RenderView(v, opaque, transparent, casters);
    // After the last slice the camera counts as drawn, and RenderFrame skips it for as long as the
    // cover stays.
    if (++cam.warmSlice_ >= slices) cam.drawn_ = true;
}

struct OverlayPass {
    int id, order;
    std::function<void()> fn;
};
std::vector<OverlayPass> g_overlays;
int g_nextOverlay = 1;

struct PendingCapture {
    double at;
    std::string path;
};
std::vector<PendingCapture> g_captures;

bool g_sceneCovered = false;

void RenderFrame() {
    // Set before the cameras are drawn, because isVisible() compares it with the frame number
    // stamped during collection.
    Renderer::lastRenderedFrame_ = Time::frameCount;
    int samples = QualitySettings::antiAliasing;
    if (samples == 1) samples = 4;
    Device& d = device();
    d.BeginFrame(screenWidth, screenHeight, Mathf::Clamp(QualitySettings::resolutionScalingFixedDPIFactor, 0.25f, 1.0f),
                 samples);
    // Under a cover a camera is drawn only until it has been drawn once, so its first-draw costs (uploads, the
    // driver's shader variants) are paid behind the cover, over a few frames, not in the frame it lifts.
    for (Camera* c : Camera::allCameras()) {
        if (!g_sceneCovered) {
            RenderCamera(*c);
            c->drawn_ = true;
        } else if (!c->drawn_) {
            RenderCameraSlice(*c);
        }
    }
    // Ends the 3D part before the overlays, which are drawn at full screen size and not at the
    // scaled resolution.
    d.EndScene();
    // Uses an index and reads the size again each time, since a pass that changes the list would
    // break an iterator. The copy keeps the function alive if the pass removes itself.
    for (size_t i = 0; i < g_overlays.size(); ++i) {
        std::function<void()> fn = g_overlays[i].fn;  // a pass may add or remove passes
        draw2d_internal::Begin(screenWidth, screenHeight);
        // A failing pass is logged, and what it had drawn so far is still flushed, so the passes
        // after it start from a fresh batch.
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in overlay pass: ") + e.what(), "[Render]");
        }
        draw2d_internal::Flush();
    }
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // No bytes means that the encoding gave nothing, so it counts as a failure and leaves an
    // existing file untouched.
    if (bytes.empty()) return false;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return (bool)f;
}

void RunCaptures() {
    if (g_captures.empty()) return;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    bool read = false;
    for (size_t i = 0; i < g_captures.size();) {
        // Not due yet, so it stays queued. The small tolerance absorbs rounding in the clock.
        if (g_captures[i].at > Time::unscaledTime + 1e-6) {
            ++i;
            continue;
        }
        // The screen is read when the first due capture needs it, and the others of this frame
        // share those pixels.
        if (!read) read = device().ReadScreen(px, w, h);
        if (!read || !WriteFile(g_captures[i].path, EncodePNG(px, w, h)))
            Log::Error("Cannot write the screenshot " + g_captures[i].path, "[Render]");
        else
            Log::Info("Screenshot written: " + g_captures[i].path, "[Render]");
        // Removed whether it was written or not, so a bad path is logged once and not in each
        // frame. i stays, because the next entry has moved into its place.
        g_captures.erase(g_captures.begin() + (long)i);
    }
}

std::vector<int> g_systems;

}  // namespace

void Camera::Render() {
    if (!gameObject->activeInHierarchy()) return;
    // Draws at once, outside the frame's own camera loop, and does not mark the camera as drawn.
    RenderCamera(*this);
}

// ---- 6. overlays, captures, install ----
int RenderPipeline::AddOverlayPass(int order, std::function<void()> fn) {
    int id = g_nextOverlay++;
    OverlayPass p{id, order, std::move(fn)};
    // upper_bound goes behind entries of equal order, which keeps passes of the same order in the
    // order they were added.
    auto it = std::upper_bound(g_overlays.begin(), g_overlays.end(), p,
                               [](const OverlayPass& a, const OverlayPass& b) { return a.order < b.order; });
    g_overlays.insert(it, std::move(p));
    return id;
}
void RenderPipeline::RemoveOverlayPass(int id) {
    // An unknown id or one already removed changes nothing.
    g_overlays.erase(std::remove_if(g_overlays.begin(), g_overlays.end(), [id](auto& p) { return p.id == id; }),
                     g_overlays.end());
}
int RenderPipeline::drawCalls() { return device().drawCalls; }
int RenderPipeline::triangles() { return device().triangles; }
bool RenderPipeline::hasDevice() { return !device().IsNull(); }
void RenderPipeline::SetSceneCovered(bool covered) { g_sceneCovered = covered; }
bool RenderPipeline::sceneCovered() { return g_sceneCovered; }

// A time far in the past, so the next RunCaptures finds it due.
void ScreenCapture::CaptureScreenshot(const std::string& path) { g_captures.push_back({-1e300, path}); }
void ScreenCapture::CaptureScreenshotAt(double s, const std::string& path) { g_captures.push_back({s, path}); }
int ScreenCapture::pendingCount() { return (int)g_captures.size(); }

bool ScreenCapture::CaptureCamera(Camera* camera, int width, int height, const std::string& path) {
    if (IsMissing(camera) || width <= 0 || height <= 0) {
        Log::Error("CaptureCamera: no camera or an empty size", "[Render]");
        return false;
    }
    auto target = std::make_shared<RenderTexture>(width, height);
    auto saved = camera->targetTexture;
    // The target also sets the aspect, so the picture is framed for width x height. The camera's
    // own target is put back before the file is written, so a failed write cannot leave the wrong
    // one behind.
    camera->targetTexture = target;
    RenderCamera(*camera);
    camera->targetTexture = saved;
    std::vector<uint8_t> png = target->EncodeToPNG();
    if (!WriteFile(path, png)) {
        Log::Error("Cannot write the camera capture " + path, "[Render]");
        return false;
    }
    return true;
}

bool InstallRenderModule(bool headless) {
    bool ok = true;
    Screen::SetSafeAreaInsets(0, 0, 0, 0);
    // Set before the window is opened, so that a size is there for the null device too.
    screenWidth = headlessWidth = WindowSettings::width;
    screenHeight = headlessHeight = WindowSettings::height;
    if (!headless) {
        std::string error;
        auto dev = OpenWindowDevice(error);
        if (dev)
            SetDevice(std::move(dev));
        else {
            Log::Error("No window: " + error + " (running with the null device)", "[Render]");
            // The game goes on without a picture, and the false result tells the caller.
            SetDevice(nullptr);
            ok = false;
        }
    } else {
        SetDevice(nullptr);
    }
    // Drops captures and a cover left from an earlier run in the same process.
    g_captures.clear();
    g_sceneCovered = false;
    InstallUiBackend();
    g_systems.push_back(Engine::AddSystem(EnginePhase::Input, -100, [] { PumpWindowEvents(); }));
    g_systems.push_back(Engine::AddSystem(EnginePhase::Animation, 100,
                                          [] { ParticleSystem::StepAll(Time::deltaTime, Time::unscaledDeltaTime); }));
    // Constraints turn their objects before RenderFrame reads the cameras and matrices, hence the
    // lower number in the same phase.
    g_systems.push_back(Engine::AddSystem(EnginePhase::Render, -100, [] { LookAtConstraint::SolveAll(); }));
    g_systems.push_back(Engine::AddSystem(EnginePhase::Render, 0, [] { RenderFrame(); }));
    // Captures read the finished screen before Present hands it over, so their number must stay
    // below that of Present.
    g_systems.push_back(Engine::AddSystem(EnginePhase::EndOfFrame, 100, [] { RunCaptures(); }));
    g_systems.push_back(Engine::AddSystem(EnginePhase::EndOfFrame, 1000, [] { device().Present(); }));
    Engine::AddSystem(EnginePhase::Shutdown, 1000, [] {
        RemoveUiBackend();
        g_overlays.clear();
        g_systems.clear();
        // The device goes before the window, because releasing its OpenGL objects needs the
        // context that belongs to the window.
        SetDevice(nullptr);
        CloseWindow();
    });
    return ok;
}

}  // namespace engine
