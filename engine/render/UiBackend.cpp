// The UI toolkit's draw list, drawn in the render phase after the 3D cameras and the overlay passes.
// UI textures are CPU pixel buffers: each gets a Texture2D mirror that follows its version and keeps no copy
// once uploaded; a UI texture that stands for a render target draws the target itself.
#include <algorithm>
#include <unordered_map>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/render/internal/Device.h"
#include "engine/ui/Canvas.h"

namespace engine::render_internal {
namespace {

struct Mirror {
    std::shared_ptr<Texture2D> texture;
    uint32_t version = 0;
    int lastUsed = 0;
};
std::unordered_map<const UITexture*, Mirror> g_mirrors;
std::vector<Vertex2D> g_verts;
std::vector<Batch2D> g_batches;

const Texture* MirrorOf(const UITexture* t) {
    if (!t) return nullptr;
    if (t->external) return t->external.get();
    Mirror& m = g_mirrors[t];
    if (!m.texture || m.texture->coverageOnly() != t->coverage)
        m.texture = t->coverage ? Texture2D::Coverage(0, 0) : std::make_shared<Texture2D>();
    if (m.version != t->version || m.texture->width() != t->width || m.texture->height() != t->height) {
        // The UI keeps the pixels; the mirror holds them only until the device has them.
        const size_t bytes = (size_t)t->width * t->height * (t->coverage ? 1 : 4);
        if (t->rgba.size() >= bytes) {
            if (t->coverage) {
                m.texture->Resize(t->width, t->height);
                std::copy(t->rgba.begin(), t->rgba.begin() + (ptrdiff_t)bytes, m.texture->EditPixels32().begin());
            } else {
                m.texture->SetPixels32(t->rgba, t->width, t->height);
            }
            m.texture->Apply(true);
        }
        m.texture->filterMode = t->linear ? FilterMode::Bilinear : FilterMode::Point;
        m.texture->wrapMode = TextureWrapMode::Clamp;
        m.version = t->version;
    }
    m.lastUsed = Time::frameCount;
    return m.texture.get();
}

void DrawList(const UIDrawList& dl) {
    if (dl.commands.empty()) return;
    g_verts.resize(dl.vertices.size());
    for (size_t i = 0; i < dl.vertices.size(); ++i) {
        const UIVertex& v = dl.vertices[i];
        g_verts[i] = {v.position.x, v.position.y, v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b, v.color.a};
    }
    g_batches.clear();
    for (const UIDrawCommand& c : dl.commands)
        g_batches.push_back({MirrorOf(c.texture), c.firstIndex, c.indexCount, c.clip, false});
    device().Draw2D(g_verts, dl.indices, g_batches);
    // Mirrors of textures unused for a while go (their UI texture may be gone).
    if (Time::frameCount % 300 == 0)
        for (auto it = g_mirrors.begin(); it != g_mirrors.end();)
            it = Time::frameCount - it->second.lastUsed > 300 ? g_mirrors.erase(it) : std::next(it);
}

}  // namespace

void InstallUiBackend() {
    UISystem::SetScreenSizeSource([] { return Vector2((float)Screen::width(), (float)Screen::height()); });
    // Headless nothing draws: the draw list is then only built when asked for.
    UISystem::SetDrawBackend(device().IsNull() ? nullptr : DrawList);
}

void RemoveUiBackend() {
    UISystem::SetDrawBackend(nullptr);
    UISystem::SetScreenSizeSource(nullptr);
    g_mirrors.clear();
}

}  // namespace engine::render_internal
