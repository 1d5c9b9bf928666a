/*
 * Keeps texture pixels in CPU memory, loads and encodes images, and reads render targets back.
 * Rows are stored bottom first, whereas stb works top first, so decoding and encoding both flip
 * them. Resize and SetPixels32 raise the version themselves, but SetPixel does not and needs an
 * Apply afterwards. Once Apply has marked a texture unreadable, EngineUploaded releases its
 * pixels.
 */
#include "engine/render/Texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/internal/Device.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

// The derived part is already destroyed here, so the receiver must not treat the pointer as a
// Texture2D or RenderTexture.
Texture::~Texture() { render_internal::ResourceGone(this); }

Texture2D::Texture2D(int w, int h, Color fill) {
    Resize(w, h);
    // Clamping comes before the cast to a byte, so a channel of 1.5 gives 255 instead of wrapping.
    uint8_t px[4] = {(uint8_t)Mathf::RoundToInt(Mathf::Clamp01(fill.r) * 255),
                     (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(fill.g) * 255),
                     (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(fill.b) * 255),
                     (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(fill.a) * 255)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

// Old contents are discarded, not scaled: RGBA texels become opaque white and coverage texels
// become clear. Negative sizes count as 0. A 4 x 2 texture takes 32 bytes, or 8 as coverage.
void Texture2D::Resize(int w, int h) {
    readable_ = true;
    width_ = w > 0 ? w : 0;
    height_ = h > 0 ? h : 0;
    pixels_.assign((size_t)width_ * height_ * (coverage_ ? 1 : 4), coverage_ ? 0 : 255);
    ++version_;
}

std::shared_ptr<Texture2D> Texture2D::Coverage(int w, int h) {
    auto t = std::make_shared<Texture2D>();
    // Must be set before Resize, which picks the bytes per texel and the fill value from it.
    t->coverage_ = true;
    t->Resize(w, h);
    return t;
}

// Takes ownership of `data` and frees it after copying. The copy assumes four channels, which both
// loaders request from stb whatever the image holds.
static std::shared_ptr<Texture2D> FromStb(uint8_t* data, int w, int h, const std::string& what) {
    if (!data) {
        Log::Error("Cannot decode image " + what + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "?"),
                   "[Texture]");
        return nullptr;
    }
    auto t = std::make_shared<Texture2D>();
    std::vector<uint8_t> rgba((size_t)w * h * 4);
    // Turns the rows over: in an image 3 rows high, row 0 (the top) lands in row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(&rgba[(size_t)(h - 1 - y) * w * 4], data + (size_t)y * w * 4, (size_t)w * 4);
    stbi_image_free(data);
    t->SetPixels32(rgba, w, h);
    t->name = what;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::string& path) {
    int w = 0, h = 0, n = 0;
    uint8_t* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    return FromStb(data, w, h, path);
}

std::shared_ptr<Texture2D> Texture2D::LoadFromMemory(const uint8_t* bytes, size_t size) {
    int w = 0, h = 0, n = 0;
    uint8_t* data = stbi_load_from_memory(bytes, (int)size, &w, &h, &n, 4);
    return FromStb(data, w, h, "(memory)");
}

// The same object is handed to every caller, so an edit to its pixels would show wherever it is
// used.
const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    static std::shared_ptr<Texture2D> t = std::make_shared<Texture2D>(1, 1, Color::white());
    return t;
}

void Texture2D::EngineUploaded() {
    if (readable_) return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // Width and height stay valid.
    std::vector<uint8_t>().swap(pixels_);
}

bool Texture2D::CheckReadable(const char* what) const {
    if (isReadable()) return true;
    Log::Error(std::string(what) + ": texture '" + name + "' is not readable (its pixels live on the GPU only)",
               "[Texture]");
    return false;
}

Color Texture2D::GetPixel(int x, int y) const {
    // An empty texture has no edge to clamp to, so it answers clear before the clamps run.
    if (width_ == 0 || height_ == 0 || !CheckReadable("GetPixel")) return Color::clear();
    x = Mathf::Clamp(x, 0, width_ - 1);
    y = Mathf::Clamp(y, 0, height_ - 1);
    if (coverage_) return Color::FromBytes(255, 255, 255, pixels_[(size_t)y * width_ + x]);
    const uint8_t* p = &pixels_[((size_t)y * width_ + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Coordinates outside the texture are ignored silently, unlike in GetPixel, which clamps them.
    // The range test comes first, so only a write that would land can log an unreadable texture.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !CheckReadable("SetPixel")) return;
    if (coverage_) {
        // Coverage has room for alpha alone; the colour's r, g and b are dropped.
        pixels_[(size_t)y * width_ + x] = (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(c.a) * 255);
        return;
    }
    uint8_t* p = &pixels_[((size_t)y * width_ + x) * 4];
    p[0] = (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(c.r) * 255);
    p[1] = (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(c.g) * 255);
    p[2] = (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(c.b) * 255);
    p[3] = (uint8_t)Mathf::RoundToInt(Mathf::Clamp01(c.a) * 255);
}

// A short buffer or negative size leaves the texture untouched, and bytes beyond w * h * 4 are
// ignored.
void Texture2D::SetPixels32(const std::vector<uint8_t>& rgba, int w, int h) {
    if (w < 0 || h < 0 || rgba.size() < (size_t)w * h * 4) {
        Log::Error("SetPixels32: buffer smaller than the size", "[Texture]");
        return;
    }
    // The new data has four bytes per texel, so a coverage texture turns into an ordinary RGBA one
    // here.
    coverage_ = false;
    readable_ = true;
    width_ = w;
    height_ = h;
    pixels_.assign(rgba.begin(), rgba.begin() + (size_t)w * h * 4);
    ++version_;
}

namespace render_internal {
// Returns an empty vector for a size of zero or less or a short buffer.
std::vector<uint8_t> EncodePNG(const std::vector<uint8_t>& rgbaBottomUp, int w, int h) {
    std::vector<uint8_t> out;
    if (w <= 0 || h <= 0 || rgbaBottomUp.size() < (size_t)w * h * 4) return out;
    std::vector<uint8_t> top((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&top[(size_t)y * w * 4], &rgbaBottomUp[(size_t)(h - 1 - y) * w * 4], (size_t)w * 4);
    // stb passes &out back as ctx, and the callback appends the encoded bytes to it.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), (uint8_t*)data, (uint8_t*)data + size);
        },
        &out, w, h, 4, top.data(), w * 4);
    return out;
}
}  // namespace render_internal

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    if (!CheckReadable("EncodeToPNG")) return {};
    if (!coverage_) return render_internal::EncodePNG(pixels_, width_, height_);
    // Expands coverage to white RGBA with the stored byte as alpha, since EncodePNG expects four
    // channels.
    std::vector<uint8_t> rgba(pixels_.size() * 4, 255);
    for (size_t i = 0; i < pixels_.size(); ++i) rgba[i * 4 + 3] = pixels_[i];
    return render_internal::EncodePNG(rgba, width_, height_);
}

// A target is at least 1 x 1, whereas a Texture2D may be empty.
RenderTexture::RenderTexture(int w, int h, int depthBits) : depthBits_(depthBits) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
    wrapMode = TextureWrapMode::Clamp;
}

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) const {
    return render_internal::device().ReadTarget(this, rgba);
}

std::vector<uint8_t> RenderTexture::EncodeToPNG() const {
    std::vector<uint8_t> px;
    if (!ReadPixels(px)) return {};
    return render_internal::EncodePNG(px, width_, height_);
}

// The UI texture carries no pixels of its own: `external` points the UI backend at the target
// itself and keeps it alive as long as the sprite's texture exists. An empty name takes the
// target's.
std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<RenderTexture>& target, const std::string& name) {
    if (!target) return nullptr;
    auto tex = std::make_shared<UITexture>();
    tex->width = target->width();
    tex->height = target->height();
    tex->external = target;
    auto s = std::make_shared<Sprite>();
    s->name = name.empty() ? target->name : name;
    s->texture = tex;
    s->region = {0, 0, (float)tex->width, (float)tex->height};
    return s;
}

}  // namespace engine
