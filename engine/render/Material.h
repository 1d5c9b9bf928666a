#pragma once
// Material: how a renderer shades its mesh. Shared through std::shared_ptr: changing a shared material changes
// every renderer that uses it; Renderer::material() gives a renderer its own copy on first access.
//
// Shading models: Lit (Lambert with soft wrap, hemispherical ambient, rim light, shadows, fog) and Unlit (flat
// colour and texture). Transparent materials draw after the opaque ones, sorted back to front, alpha blended.
//
// Named properties the shaders read (others are stored for the game and ignored by the renderer):
//   colours  "_Color" (= color), "_EmissionColor" (added after lighting, linear), "_RimColor" (default white)
//   floats   "_Rim" (rim strength, default 0.25), "_Wrap" (wrap lighting, default 0.35), "_Cutoff" (alpha test)
#include <map>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ShadingModel { Lit, Unlit };
enum class BlendMode { Opaque, Transparent };
enum class CullMode { Back, Front, Off };

class Material {
public:
    explicit Material(ShadingModel model = ShadingModel::Lit) : shading(model) {}
    Material(const Material& o) = default;  // a copy is an independent instance
    Material& operator=(const Material&) = default;

    // Lit with the given colour; Unlit/Transparent variants.
    static std::shared_ptr<Material> Create(Color c = Color::white(), ShadingModel model = ShadingModel::Lit);
    // The material renderers use when none is set (lit, white).
    static const std::shared_ptr<Material>& defaultMaterial();

    std::string name = "Material";
    ShadingModel shading = ShadingModel::Lit;
    BlendMode blendMode = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool castShadows = true;
    bool receiveShadows = true;
    bool vertexColors = true;  // multiply by the mesh's colours when it has them
    int renderQueue = 0;       // extra sort key within the opaque or transparent group (lower first)

    Color color = Color::white();          // sRGB, alpha used when transparent
    std::shared_ptr<Texture> mainTexture;  // null: white
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};

    // ---- named properties ----
    void SetColor(const std::string& prop, Color c);
    Color GetColor(const std::string& prop) const;  // black when unset ("_Color": color)
    void SetFloat(const std::string& prop, float v);
    float GetFloat(const std::string& prop) const;  // 0 when unset (shader defaults above aside)
    bool HasProperty(const std::string& prop) const;
    void SetTexture(const std::string& prop, std::shared_ptr<Texture> t);  // "_MainTex" is mainTexture
    std::shared_ptr<Texture> GetTexture(const std::string& prop) const;
    void SetTextureOffset(const std::string& prop, Vector2 o);  // "_MainTex" only is drawn
    void SetTextureScale(const std::string& prop, Vector2 s);

    // The renderer's cached shader inputs, refreshed when a property changes.
    float rim() const { return rim_; }
    float wrap() const { return wrap_; }
    float cutoff() const { return cutoff_; }
    Color emission() const { return emission_; }
    Color rimColor() const { return rimColor_; }

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    float rim_ = 0.25f, wrap_ = 0.35f, cutoff_ = 0;
    Color emission_ = Color::black(), rimColor_ = Color::white();
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
