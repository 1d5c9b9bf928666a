/*
 * Keeps shading properties by name and mirrors the few the renderer reads into plain members.
 * "_Color" and "_MainTex" bypass the maps and live in the public fields, so a named access and a
 * direct one see the same value. Other names go into a map per type, and the setters also refresh
 * the cached member when the name is one the shaders use, which spares the renderer a string
 * lookup.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(Color c, ShadingModel model) {
    auto m = std::make_shared<Material>(model);
    m->color = c;
    // Decided only at creation: giving `color` another alpha later leaves blendMode as it is.
    if (c.a < 1) m->blendMode = BlendMode::Transparent;
    return m;
}

const std::shared_ptr<Material>& Material::defaultMaterial() {
    // Built on the first call and then shared, so an edit through this pointer shows on every
    // renderer using the default.
    static std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>();
        d->name = "Default-Material";
        return d;
    }();
    return m;
}

void Material::SetColor(const std::string& p, Color c) {
    if (p == "_Color") {
        color = c;
        return;
    }
    colors_[p] = c;
    if (p == "_EmissionColor")
        emission_ = c;
    else if (p == "_RimColor")
        rimColor_ = c;
}

Color Material::GetColor(const std::string& p) const {
    if (p == "_Color") return color;
    auto it = colors_.find(p);
    return it == colors_.end() ? Color(0, 0, 0, 0) : it->second;
}

void Material::SetFloat(const std::string& p, float v) {
    floats_[p] = v;
    if (p == "_Rim")
        rim_ = v;
    else if (p == "_Wrap")
        wrap_ = v;
    else if (p == "_Cutoff")
        cutoff_ = v;
}

float Material::GetFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::HasProperty(const std::string& p) const {
    return p == "_Color" || p == "_MainTex" || colors_.count(p) || floats_.count(p) || textures_.count(p);
}

void Material::SetTexture(const std::string& p, std::shared_ptr<Texture> t) {
    if (p == "_MainTex")
        mainTexture = std::move(t);
    else
        textures_[p] = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& p) const {
    if (p == "_MainTex") return mainTexture;
    auto it = textures_.find(p);
    return it == textures_.end() ? nullptr : it->second;
}

void Material::SetTextureOffset(const std::string& p, Vector2 o) {
    if (p == "_MainTex") mainTextureOffset = o;
}
void Material::SetTextureScale(const std::string& p, Vector2 s) {
    if (p == "_MainTex") mainTextureScale = s;
}

}  // namespace engine
