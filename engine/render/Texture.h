#pragma once
// Textures: Texture2D (RGBA8 pixels from a PNG or from code) and RenderTexture (an off-screen camera target).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Sprite;

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture();
    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

protected:
    int width_ = 0, height_ = 0;
};

class Texture2D : public Texture {
public:
    Texture2D() = default;
    Texture2D(int width, int height, Color fill = Color::white());

    // Decodes a PNG (or any format stb_image reads); null with a logged error when the file is missing or bad.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& path);
    static std::shared_ptr<Texture2D> LoadFromMemory(const uint8_t* data, size_t size);
    // A 1 x 1 white texture (the default of untextured materials).
    static const std::shared_ptr<Texture2D>& whiteTexture();
    // White with a coverage (alpha) byte per texel, all clear: a quarter of the memory of RGBA8 (glyph atlases).
    static std::shared_ptr<Texture2D> Coverage(int width, int height);
    bool coverageOnly() const { return coverage_; }

    // Pixels are rows from the bottom up, like the original engine (row 0 is the bottom of the image).
    Color GetPixel(int x, int y) const;  // clamped to the edges
    void SetPixel(int x, int y, Color c);
    void SetPixels32(const std::vector<uint8_t>& rgba, int width, int height);  // resizes
    void Resize(int width, int height);
    const std::vector<uint8_t>& pixels32() const { return pixels_; }
    // Same layout; call Apply() after. Empty once an unreadable texture was uploaded (Resize first).
    std::vector<uint8_t>& EditPixels32() { return pixels_; }
    // Coverage textures hold one byte (alpha) per texel in pixels32(), not four.
    // Pixels made on demand: run by the device before it reads pixels32() (the glyph atlas rasterises here).
    std::function<void()> beforeUpload;
    // Uploads pixel changes to the GPU before the next draw that uses the texture. `makeNoLongerReadable`: the
    // pixels are kept only until a device has them (GetPixel, SetPixel and EncodeToPNG refuse, logged); new
    // pixels from SetPixels32 or Resize make it readable again.
    void Apply(bool makeNoLongerReadable = false) {
        ++version_;
        readable_ = !makeNoLongerReadable;
    }
    bool isReadable() const { return readable_; }
    // PNG of the pixels; empty on failure.
    std::vector<uint8_t> EncodeToPNG() const;

    uint32_t version() const { return version_; }

    // ---- engine internals ----
    void EngineUploaded();  // the device has this version: an unreadable texture lets its pixels go

private:
    bool CheckReadable(const char* what) const;
    std::vector<uint8_t> pixels_;  // RGBA8 (or coverage bytes), bottom row first
    bool coverage_ = false;
    bool readable_ = true;
    uint32_t version_ = 1;
};

// An off-screen colour + depth target. A camera with `targetTexture` set renders into it instead of the screen.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depthBits = 24);
    int depth() const { return depthBits_; }
    // Reads the last rendered image back (RGBA8, bottom row first). The null device answers a cleared image.
    bool ReadPixels(std::vector<uint8_t>& rgba) const;
    std::vector<uint8_t> EncodeToPNG() const;

private:
    int depthBits_;
};

// A UI sprite that shows what the target's camera renders (its alpha included), e.g. a 3D view in a screen.
std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<RenderTexture>& target, const std::string& name = "");

using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace engine
