#pragma once
// The seam between the renderer and the graphics API. Game code never includes this.
// Two implementations: the null device (headless: nothing drawn) and the OpenGL 3.3 device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine::render_internal {

struct DrawCall {
    const Mesh* mesh;
    const Material* material;
    Matrix4x4 model;
    float viewDepth;  // distance along the camera's forward (for transparent sorting)
    int sortingOrder;
    bool receiveShadows;
    // Skinned on the GPU: the mesh's bone weights index these matrices (world space; the last is the object's).
    const Matrix4x4* bones = nullptr;
    int boneCount = 0;
};

// A point or spot light as the shaders take it.
constexpr int kMaxLocalLights = 4;
struct LocalLight {
    Vector3 position;
    float range;
    Color color;        // linear, times intensity
    Vector3 direction;  // spot: the way it shines
    float spotOuterCos = -2, spotInnerCos = -1;  // point light: no cone
};

struct ViewState {
    Matrix4x4 view, proj;
    Vector3 cameraPosition;
    Rect pixelRect;               // in pixels of the target (screen pixels for the screen)
    const RenderTexture* target;  // null: the screen
    CameraClearFlags clear;
    Color background;  // sRGB
    float nearPlane, farPlane;
    // Lighting
    bool lightOn;
    Vector3 lightDirection;           // the way the light travels (world)
    Color lightColor;                 // linear, times intensity
    Color ambientSky, ambientGround;  // linear
    LocalLight localLights[kMaxLocalLights];
    int localLightCount;
    bool fog;
    float fogStart, fogEnd, fogDensity;
    // Shadows (shadowMode 0: none, 1: hard, 2: soft)
    int shadowMode;
    Matrix4x4 lightViewProj;
    float shadowStrength, shadowBias;
    int shadowResolution;
    int shadowInterval;  // frames between redraws of the shadow map while casters move (1: every frame)
    int viewId, frame;   // the camera drawing and the frame count
};

// Screen-space 2D geometry: pixels from the bottom-left, premultiplied nothing: straight alpha.
struct Vertex2D {
    float x, y, u, v;
    float r, g, b, a;
};
struct Batch2D {
    const Texture* texture;  // null: white
    uint32_t firstIndex, indexCount;
    Rect clip;       // pixels; width < 0: no clip
    bool alphaOnly;  // the texture's red channel is coverage (glyph atlases)
};

class Device {
public:
    virtual ~Device() = default;
    virtual bool IsNull() const { return true; }
    // Screen size in pixels; scale is the 3D render scale, samples the MSAA sample count (0: off).
    virtual void BeginFrame(int width, int height, float renderScale, int samples) {}
    // Draws one camera: shadow casters into the shadow map (when shadowMode > 0), then the lists.
    virtual void RenderView(const ViewState& view, const std::vector<DrawCall>& opaque,
                            const std::vector<DrawCall>& transparent, const std::vector<DrawCall>& casters) {}
    // After the 3D cameras: the scaled, multisampled scene is resolved onto the screen.
    virtual void EndScene() {}
    virtual void Draw2D(const std::vector<Vertex2D>& vertices, const std::vector<uint32_t>& indices,
                        const std::vector<Batch2D>& batches) {}
    // The screen as it stands (RGBA8, bottom row first).
    virtual bool ReadScreen(std::vector<uint8_t>& rgba, int& width, int& height);
    virtual bool ReadTarget(const RenderTexture* target, std::vector<uint8_t>& rgba);
    virtual void Present() {}
    virtual void Release(const void* resource) {}
    virtual std::string Name() const;
    virtual std::string Vendor() const;
    virtual std::string Version() const;
    virtual int MemoryMB() const;
    // Draw statistics of the last frame.
    int drawCalls = 0, triangles = 0;
};

// The point and spot lights that light a camera's view: enabled, reaching into its frustum, the strongest at
// the camera first (intensity over squared distance). Answers how many were written (at most `max`).
int GatherLocalLights(const Camera& camera, LocalLight* out, int max);

Device& device();
void SetDevice(std::unique_ptr<Device> d);  // null: back to the null device
void ResourceGone(const void* resource);    // a mesh or texture is being destroyed

// The UI toolkit's draw list goes through the device after the overlay passes (UiBackend.cpp).
void InstallUiBackend();
void RemoveUiBackend();

std::vector<uint8_t> EncodePNG(const std::vector<uint8_t>& rgbaBottomUp, int w, int h);

// The screen size when there is no window (configured by --window or tests).
inline int headlessWidth = 540, headlessHeight = 960;
// Current drawable size and DPI; the window updates them.
inline int screenWidth = 540, screenHeight = 960;
inline float screenDpi = 96;

// Null-device identity (SystemInfo::SetNullDevice).
inline std::string nullName = "Null Device", nullVendor = "elimination", nullVersion = "Null 1.0";
inline int nullMemoryMB = 1024;

}  // namespace engine::render_internal
