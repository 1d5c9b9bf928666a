/*
 * Supplies GLSL text for three vertex and fragment pairs: lit surfaces, depth only and 2D. The two
 * common strings hold helpers the bodies call, so they must come first: skinMatrix and skinPoint
 * exist only under SKINNED, whose value is also the length of uBones, and toSrgb serves the lit
 * fragment shader and the 2D one under ENCODE. In the lit pair the vertex stage hands over world
 * position, normal, linear vertex colour and light-space position; the fragment stage lights them
 * and encodes to sRGB last. Varying names and types must agree within a pair.
 */
#pragma once
// GLSL sources without their #version line: the GL device prepends "#version 330 core"; a GLES 3 build
// prepends "#version 300 es" and default precisions instead. Colours arrive sRGB and are lit in linear space.
// The lit shader's variants come from defines set before both stages: SHADOWS 0 (none), 1 (hard) or 2 (soft),
// TEXTURED (samples the main texture; else white) and CUTOUT (alpha test).
namespace engine::render_internal::shaders {

// Put before every fragment shader's body.
inline const char* kFragmentCommon = R"(
// Linear to sRGB from three square roots: within half a step of 8 bits, far cheaper than pow on llvmpipe.
vec3 toSrgb(vec3 c) {
    vec3 s1 = sqrt(clamp(c, 0.0, 1.0)), s2 = sqrt(s1), s3 = sqrt(s2);
    return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
)";

// Put before every vertex shader's body.
inline const char* kVertexCommon = R"(
// Skinned meshes: up to four bones a vertex; weight short of 1 stays with the object's own matrix (uRootBone).
#ifdef SKINNED
layout(location = 11) in vec4 aBones;
layout(location = 12) in vec4 aWeights;
uniform mat4 uBones[SKINNED];
uniform int uRootBone;
// RIGID: every vertex wholly one bone's, one matrix fetched (the software rasteriser gathers each float of an
// indexed uniform lane by lane, and runs both sides of a branch, so a blend costs five fetches everywhere).
mat4 skinMatrix() {
#ifdef RIGID
    return uBones[int(aBones.x)];
#else
    float rest = max(1.0 - dot(aWeights, vec4(1.0)), 0.0);
    return uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
           uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w + uBones[uRootBone] * rest;
#endif
}
// Bones are affine: their bottom row is never read, so it is never fetched.
vec4 skinPoint(mat4 m, vec3 p) { return vec4((m * vec4(p, 1.0)).xyz, 1.0); }
#endif
)";

// A matrix attribute takes one location per column, so aModel fills 4 to 7 and aNormalMat 8 to 10,
// which is why the bone attributes start at 11. Skinning is applied first, then the instance
// matrix. uUVST scales by xy and shifts by zw: UV (0.5, 0.5) with (2, 2, 0.25, 0) becomes (1.25,
// 1). The colour fit's three coefficients sum to 1, so white stays white. The shadow position is
// pushed along the normal by uNormalBias, so a surface is not compared with its own depth. vShadow
// is written without shadows too, because the fragment stage declares it in each variant.
inline const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;       // per instance
layout(location = 8) in mat3 aNormalMat;   // per instance: inverse transpose of the model's 3 x 3
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform vec4 uUVST;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
#ifdef SKINNED
    mat4 skin = skinMatrix();
    vec4 w = aModel * skinPoint(skin, aPos);
    vNormal = normalize(aNormalMat * (mat3(skin) * aNormal));
#else
    vec4 w = aModel * vec4(aPos, 1.0);
    vNormal = normalize(aNormalMat * aNormal);
#endif
    vWorld = w.xyz;
    vUV = aUV * uUVST.xy + uUVST.zw;
    // sRGB vertex colours to linear: a cubic fit of the sRGB curve (pow is costly on software rasterisers).
    vec3 c = aColor.rgb;
    vColor = vec4(c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878), aColor.a);
#if SHADOWS > 0
    vShadow = uLightVP * vec4(w.xyz + vNormal * uNormalBias, 1.0);
#else
    vShadow = vec4(0.0, 0.0, 0.0, 1.0);
#endif
    gl_Position = uViewProj * w;
}
)";

// Points outside the shadow map or past its far depth count as lit. With wrap 0.5 the diffuse term
// reaches zero at ndl -0.5 instead of 0. A local light at half its range has fall 0.75, squared to
// 0.5625. Cosines -2 and -1 make smoothstep give 1 for each direction, so a point light needs no
// branch. uPointCount must not exceed 4, the length of the arrays and kMaxLocalLights. Unlit
// materials skip the lighting but still get emission and fog. Fog squares its factor: start 10,
// end 30, density 1 at distance 20 gives 0.5, so a blend of 0.25.
inline const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;        // linear rgb, alpha
uniform vec3 uEmission;
uniform vec3 uRimColor;
uniform vec4 uMat;          // wrap, rim, cutoff, lit (0/1)
uniform vec3 uLightDir;     // towards the light
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec4 uFog;          // start, end, density, on
uniform vec4 uShadow;       // the view's mode (0, 1, 2), strength, depth bias, texel size
// Point and spot lights: position and 1 / range^2; linear colour and the cone's outer cosine;
// the spot's direction and its inner cosine (a point light has cosines -2 and -1: no cone).
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec4 uPointColor[4];
uniform vec4 uSpotDir[4];
out vec4 fragColor;


float shadowVisibility() {
#if SHADOWS == 0
    return 1.0;
#else
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - uShadow.z;
#if SHADOWS == 1
    return texture(uShadowMap, vec3(p.xy, ref));
#else
    // Soft: four filtered taps around the point (each already blends 2 x 2 texels): a 4 x 4 texel footprint.
    vec2 o = vec2(uShadow.w);
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref));
    sum += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref));
    sum += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref));
    return sum * 0.25;
#endif
#endif
}

void main() {
#if TEXTURED
    vec4 base = uColor * texture(uTex, vUV) * vColor;
#else
    vec4 base = uColor * vColor;
#endif
#if CUTOUT
    if (base.a < uMat.z) discard;
#endif
    vec3 col = base.rgb;
    if (uMat.w > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = dot(n, uLightDir);
        float wrap = uMat.x;
        float diffuse = max((ndl + wrap) / (1.0 + wrap), 0.0);
        float vis = shadowVisibility();
        // Faces turned from the light are dark already: no self-shadow acne at the terminator.
        vis = mix(1.0, vis, smoothstep(0.0, 0.25, ndl));
        float shade = mix(1.0, vis, uShadow.y);
        vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(uCamPos - vWorld);
        float r = 1.0 - max(dot(n, v), 0.0);
        float rim = r * r * r * uMat.y;
        vec3 local = vec3(0.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 d = uPointPos[i].xyz - vWorld;
            float d2 = dot(d, d);
            float fall = clamp(1.0 - d2 * uPointPos[i].w, 0.0, 1.0);  // smooth to nothing at the range
            vec3 l = d * inversesqrt(max(d2, 1e-6));
            float cone = smoothstep(uPointColor[i].w, uSpotDir[i].w, dot(-l, uSpotDir[i].xyz));
            float lambert = max((dot(n, l) + wrap) / (1.0 + wrap), 0.0);
            local += uPointColor[i].rgb * (lambert * fall * fall * cone);
        }
        col = base.rgb * (ambient + uLightColor * diffuse * shade + local) +
              uRimColor * rim * (0.35 + 0.65 * shade) * 0.6;
    }
    col += uEmission;
    if (uFog.w > 0.5) {
        float d = length(vWorld - uCamPos);
        float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
        col = mix(col, uFogColor, f * f);
    }
    fragColor = vec4(toSrgb(col), base.a);
}
)";

// Uses the same locations for aPos and aModel as the lit vertex shader, so the same buffers can
// feed both. The skin and model steps must also stay the same as there, or a shadow would no
// longer match the shape that casts it.
inline const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() {
#ifdef SKINNED
    gl_Position = uViewProj * (aModel * skinPoint(skinMatrix(), aPos));
#else
    gl_Position = uViewProj * (aModel * vec4(aPos, 1.0));
#endif
}
)";

// The colour is a constant: depth comes from rasterisation, as the shader does not write
// gl_FragDepth. It samples no texture and discards nothing, so triangles fill depth over their
// whole area.
inline const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Maps pixels with a bottom-left origin to clip space, so uScreen must be in the same pixel units
// as the vertices and not zero. On a 540 x 960 screen, pixel (270, 240) lands at (0, -0.5).
inline const char* k2DVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* k2DFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    // Textures are stored sRGB; the UI blends in sRGB, so it samples them undecoded where the driver can
    // (ENCODE: it cannot, so what the sampler decoded is encoded back).
    vec4 t = texture(uTex, vUV);
#ifdef ENCODE
    t.rgb = toSrgb(t.rgb);
#endif
    fragColor = t * vColor;
}
)";

}  // namespace engine::render_internal::shaders
