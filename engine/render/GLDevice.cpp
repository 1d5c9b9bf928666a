// The OpenGL 3.3 core device and its SDL window.
//
//   1. GL helpers: shaders, meshes, textures, targets    3. 2D
//   2. 3D views: shadow map, opaque, transparent         4. window, events
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/internal/InputFeed.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/internal/Shaders.h"
#include "engine/render/internal/Window.h"

namespace engine::render_internal {
namespace {

// ---- 1. GL helpers ----
GLuint Compile(GLenum type, const char* body, const char* defines, std::string& err) {
    // The version line has to be the first thing GLSL sees, and the defines come before the common
    // source and the body so that both can test them.
    const char* src[4] = {"#version 330 core\n", defines,
                          type == GL_FRAGMENT_SHADER ? shaders::kFragmentCommon : shaders::kVertexCommon, body};
    GLuint s = glCreateShader(type);
    // The null length array makes GL read each string up to its terminating zero. GL copies the
    // text, so the array can live on the stack.
    glShaderSource(s, 4, src, nullptr);
    glCompileShader(s);
    // A failed compile shows only in this status. The log goes to err, cut to the buffer's size,
    // and the answer 0 means no shader.
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        err = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from a vertex and a fragment body, both compiled with the same defines so the
// two stages agree on their variant. The answer is the program's id, or 0 with the compile or link
// log in err.
GLuint Link(const char* vs, const char* fs, std::string& err, const char* defines = "") {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, err);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, err);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader just marks it. It lives on until the program goes, so the caller
    // has a single id to keep.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        err = log;
        return 0;
    }
    return p;
}

// One compiled variant of the lit shader with its uniform locations. Uniform values stay in a GL
// program between draws, so viewSerial tells SetMaterial whether the per-view values in it are
// still those of the current view.
struct LitProgram {
    GLuint id = 0;
    bool failed = false;
    uint32_t viewSerial = 0;  // the view whose uniforms it holds
    GLint viewProj, lightVP, uvst, normalBias, tex, shadowMap, color, emission, rimColor, mat, lightDir, lightColor,
        sky, ground, camPos, fogColor, fog, shadow, pointCount, pointPos, pointColor, spotDir, bones, rootBone;
    // Needs a linked id. A uniform that a variant compiles away gets location -1, which glUniform
    // calls ignore, so the setters need not ask which variant they are filling.
    void Find() {
        auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = u("uViewProj"), lightVP = u("uLightVP");
        uvst = u("uUVST"), normalBias = u("uNormalBias"), tex = u("uTex"), shadowMap = u("uShadowMap");
        color = u("uColor"), emission = u("uEmission"), rimColor = u("uRimColor"), mat = u("uMat");
        lightDir = u("uLightDir"), lightColor = u("uLightColor"), sky = u("uSky"), ground = u("uGround");
        camPos = u("uCamPos"), fogColor = u("uFogColor"), fog = u("uFog"), shadow = u("uShadow");
        pointCount = u("uPointCount"), pointPos = u("uPointPos"), pointColor = u("uPointColor");
        spotDir = u("uSpotDir");
        bones = u("uBones"), rootBone = u("uRootBone");
    }
};

// The GPU copy of a Mesh, held in meshes_ under the mesh's address. Upload refills it when the
// mesh's version differs from the one stored here; vao 0 means nothing has been uploaded yet.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool weights = false;  // bone indices and weights follow each vertex
    bool rigid = false;    // ... and each vertex is wholly one bone's
    GLsizei count = 0;
    uint32_t version = 0;
};
// The GPU copy of a Texture2D. The two flags mirror parameters set on the GL texture object, so
// BindTexture changes those just when the 3D and UI passes want different ones.
struct GpuTexture {
    GLuint tex = 0;
    uint32_t version = 0;
    bool raw = false;       // sampled without the sRGB decode (the UI pass)
    bool uiFilter = false;  // minified as the UI pass samples it (one mip level)
};
// An offscreen framebuffer. EnsureTarget fills either color (a renderbuffer) or colorTex, not
// both. The sample count is not kept here, so callers pass the old one along.
struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    GLuint colorTex = 0;  // render textures: the colour is a texture that materials and the UI can sample
    int w = 0, h = 0;
    bool raw = false;  // sampled without the sRGB decode (the UI pass)
};

// 25 floats make 100 bytes per instance: the model matrix fills attributes 4 to 7 and the normal
// matrix attributes 8 to 10. BuildGroups writes this layout and BindGroup reads it, so they must
// change together.
constexpr int kInstanceFloats = 16 + 9;  // model matrix, normal matrix

// A run of draws of one mesh (and material): one instanced call over instances [first, first + count).
// A skinned draw is a group of its own, with its bone matrices.
struct Group {
    const Mesh* mesh;
    const Material* material;
    bool receive;
    // Counted in instances, not floats or bytes; BindGroup and ShadowKey do the scaling.
    uint32_t first, count;
    // Borrowed from the DrawCall, so the caller's matrices must live until the view is drawn. Null
    // means the group is drawn unskinned.
    const Matrix4x4* bones;
    int boneCount;
};

// The skinned shaders' bone array: the largest rig and the object's own matrix.
constexpr int kSkinMatrices = SkinnedMeshRenderer::kMaxGpuBones + 1;

class GLDevice;
GLDevice* g_gl = nullptr;
// Set before the device's Init runs, so that CloseWindow can clean up if Init fails. Present swaps
// this window.
SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;

// The sRGB decode: a straight line near black, a power curve above. 0.5 gives about 0.214, while 0
// and 1 stay put. Negative input takes the linear branch, so pow gets no negative base.
float SrgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// Draws a frame in steps that share state: BeginFrame picks the targets, RenderView draws a
// camera's view, EndScene copies the scaled scene to the window, Draw2D draws over that, and
// Present swaps. Draw2D before EndScene would be overwritten by the copy. GPU copies of meshes,
// textures and targets are made on first use and cached by object address until Release. The GL
// context must be current for all of it, destruction included.
class GLDevice final : public Device {
public:
    // Needs a current context. On false, err holds the shader log and the object can still be
    // destroyed, since ids not yet created are 0.
    bool Init(std::string& err) {
        // The lit program's variants are linked when first drawn with (Program); the plain one is checked here.
        if (!Program(0, false, false, 0).id) {
            err = litError_;
            return false;
        }
        // The loop index is the skin mode, so DrawShadowMap can index depths_ with what SkinMode
        // answers.
        for (int i = 0; i < 3; ++i) {
            DepthProgram& d = depths_[i];
            if (!(d.id = Link(shaders::kDepthVertex, shaders::kDepthFragment, err, SkinDefines(i).c_str())))
                return false;
            d.viewProj = glGetUniformLocation(d.id, "uViewProj");
            d.bones = glGetUniformLocation(d.id, "uBones");
            d.rootBone = glGetUniformLocation(d.id, "uRootBone");
        }
        glGenBuffers(1, &instVbo_);
        GLint extensions = 0;
        // A core profile has no single extension string; the names are asked for one by one.
        glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
        for (GLint i = 0; i < extensions; ++i)
            if (const char* e = (const char*)glGetStringi(GL_EXTENSIONS, (GLuint)i))
                skipDecode_ = skipDecode_ || std::strcmp(e, "GL_EXT_texture_sRGB_decode") == 0;
        // Without the undecoded sampling the UI shader encodes what the sampler decoded.
        if (!(ui_ = Link(shaders::k2DVertex, shaders::k2DFragment, err, skipDecode_ ? "" : "#define ENCODE 1\n")))
            return false;
        uiScreen_ = glGetUniformLocation(ui_, "uScreen");
        glUseProgram(ui_);
        // The sampler's unit is stored in the program, so setting it once is enough; Draw2D binds
        // its textures on unit 0.
        glUniform1i(glGetUniformLocation(ui_, "uTex"), 0);
        glGenVertexArrays(1, &uiVao_);
        glGenBuffers(1, &uiVbo_);
        glGenBuffers(1, &uiIbo_);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        // The index buffer binding belongs to the vertex array, so Draw2D gets it back by binding
        // uiVao_. The GL_ARRAY_BUFFER binding does not, which is why Draw2D binds uiVbo_ again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        // The byte offsets 0, 8 and 16 tie this to Vertex2D's layout: two floats, two floats, then
        // four floats. Reordering its fields means changing these.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)8);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)16);
        glBindVertexArray(0);
        auto str = [](GLenum e) {
            const char* s = (const char*)glGetString(e);
            return std::string(s ? s : "?");
        };
        name_ = str(GL_RENDERER);
        vendor_ = str(GL_VENDOR);
        version_ = "OpenGL " + str(GL_VERSION);
        return true;
    }

    // Must run while the context is current, so the device has to go before CloseWindow. GL
    // ignores deletes of id 0, which covers a device whose Init stopped halfway.
    ~GLDevice() override {
        g_gl = nullptr;
        if (frameFence_) glDeleteSync(frameFence_);
        for (auto& [k, m] : meshes_) FreeMesh(m);
        for (auto& [k, t] : textures_) glDeleteTextures(1, &t.tex);
        for (auto& [k, t] : targets_) FreeTarget(t);
        FreeTarget(scene_);
        FreeTarget(resolve_);
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        for (LitProgram& p : lits_)
            if (p.id) glDeleteProgram(p.id);
        for (DepthProgram& d : depths_) glDeleteProgram(d.id);
        glDeleteProgram(ui_);
        glDeleteVertexArrays(1, &uiVao_);
        glDeleteBuffers(1, &uiVbo_);
        glDeleteBuffers(1, &uiIbo_);
        glDeleteBuffers(1, &instVbo_);
    }

    bool IsNull() const override { return false; }
    std::string Name() const override { return name_; }
    std::string Vendor() const override { return vendor_; }
    std::string Version() const override { return version_; }
    int MemoryMB() const override {
        // GL_NVX_gpu_memory_info / GL_ATI_meminfo when present; llvmpipe shares system memory.
        GLint kb = 0;
        // Reads away an earlier error, so that the check after the query speaks of the query
        // alone. A driver without the extension raises an error and leaves kb at 0.
        glGetError();
        glGetIntegerv(0x9048, &kb);  // GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX
        // The answer is in kilobytes: 8388608 becomes 8192 MB.
        if (glGetError() == GL_NO_ERROR && kb > 0) return kb / 1024;
        // This query writes four integers, so the array needs all four even though the first is
        // the one used.
        GLint ati[4] = {0, 0, 0, 0};
        glGetIntegerv(0x87FC, ati);  // TEXTURE_FREE_MEMORY_ATI
        if (glGetError() == GL_NO_ERROR && ati[0] > 0) return ati[0] / 1024;
        // A fixed fallback when neither query gives a positive number.
        return 1024;
    }

    // Takes the address of a mesh, texture or render texture and looks in all three caches; one
    // that was never uploaded is simply not found. It has to be called before the address can be
    // reused, or a new object with an equal version would be drawn with the old one's GPU data.
    void Release(const void* r) override {
        if (auto it = meshes_.find(r); it != meshes_.end()) {
            FreeMesh(it->second);
            meshes_.erase(it);
            shadowKey_ = 0;  // a new mesh may come at the same address
        }
        if (auto it = textures_.find(r); it != textures_.end()) {
            glDeleteTextures(1, &it->second.tex);
            textures_.erase(it);
        }
        if (auto it = targets_.find(r); it != targets_.end()) {
            FreeTarget(it->second);
            targets_.erase(it);
        }
    }

    void BeginFrame(int w, int h, float scale, int samples) override {
        drawCalls = triangles = 0;
        screenW_ = w;
        screenH_ = h;
        scale_ = scale;
        samples_ = samples;
        // The scene's size in pixels: 1280 x 720 at scale 0.75 gives 960 x 540. The lower bound of
        // 1 keeps a tiny window from asking for an empty target.
        int sw = Mathf::Max(1, (int)std::lround(w * scale)), sh = Mathf::Max(1, (int)std::lround(h * scale));
        // The offscreen scene is used for downscaling or multisampling. Otherwise cameras draw
        // straight into the window, also when the scale is above 1 without samples.
        useScene_ = scale < 0.999f || samples > 0;
        if (useScene_) {
            // The sample count of the last frame goes in as the old one, since the target does not
            // store it; it is updated just after.
            EnsureTarget(scene_, sw, sh, samples, sceneSamples_);
            sceneSamples_ = samples;
            // Multisampled colour is resolved here at the same size before it is stretched to the
            // window. resolveSamples_ stays 0, so this target is re-made on size changes alone.
            if (samples > 0) EnsureTarget(resolve_, sw, sh, 0, resolveSamples_);
        }
        // Both flags start each frame false: the first camera to use a surface clears it, later
        // ones draw on top.
        sceneCleared_ = false;
        screenDrawn_ = false;
    }

    // The screen is cleared only when nothing covers it: the scaled scene's blit or a camera's own clear does.
    void ClearScreenOnce() {
        // Once the screen was cleared or covered in this frame, this returns without touching the
        // bound framebuffer, so callers bind what they need afterwards.
        if (screenDrawn_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW_, screenH_);
        // glClear obeys the scissor rectangle; a leftover one would leave the rest of the window
        // uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        screenDrawn_ = true;
    }

    // Draws one camera's view: instance data for all lists is built and uploaded, then the shadow
    // map is refreshed, then the target is bound and cleared, and opaque draws come before
    // transparent ones.
    void RenderView(const ViewState& v, const std::vector<DrawCall>& opaque, const std::vector<DrawCall>& transparent,
                    const std::vector<DrawCall>& casters) override {
        // The three lists share one instance array, so it is emptied once here and each group
        // remembers where its instances start.
        inst_.clear();
        BuildGroups(casters, casterGroups_, true);
        BuildGroups(opaque, opaqueGroups_, false);
        BuildGroups(transparent, transparentGroups_, false);
        glBindBuffer(GL_ARRAY_BUFFER, instVbo_);
        // One upload serves the shadow, opaque and transparent draws. It must come before
        // RenderShadowMap, which already draws from this buffer.
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(inst_.size() * 4), inst_.data(), GL_STREAM_DRAW);
        float texel = 0;
        // The shadow pass binds its own framebuffer and viewport, so it has to run before the
        // view's target is bound.
        if (v.shadowMode > 0) texel = RenderShadowMap(v);

        // Bind the view's target.
        Rect r = v.pixelRect;
        if (v.target) {
            GpuTarget& t = targets_[v.target];
            // Render textures have no multisampling, so old and new sample counts are both 0 and a
            // change of size is what re-makes them.
            int none = 0;
            EnsureTarget(t, v.target->width(), v.target->height(), 0, none, true);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        } else if (useScene_) {
            glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
            // pixelRect is in window pixels and the scene is scaled: at scale 0.5 a rectangle at x
            // 640, 640 wide, moves to x 320, 320 wide.
            r = Rect(r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_);
            // The first camera of the frame clears the whole scene, also outside its own
            // rectangle, so no pixels of the last frame remain around smaller views.
            if (!sceneCleared_) {
                glDisable(GL_SCISSOR_TEST);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                sceneCleared_ = true;
            }
        } else {
            ClearScreenOnce();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        GLint x = (GLint)std::lround(r.x), y = (GLint)std::lround(r.y);
        GLsizei w = (GLsizei)std::lround(r.width), h = (GLsizei)std::lround(r.height);
        // An empty rectangle draws nothing, though the shadow map may have been refreshed by now.
        if (w <= 0 || h <= 0) return;
        glViewport(x, y, w, h);
        // The viewport does not limit glClear; the scissor keeps this camera's clear inside its
        // own rectangle and off the other cameras' pixels.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        // Clears obey the write masks too, so both must be open before the clear below.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (v.clear == CameraClearFlags::Skybox || v.clear == CameraClearFlags::SolidColor) {
            glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clear == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);

        float depthRange = 1.0f;  // the light's ortho depth spans its far plane; bias is in those units
        if (v.shadowMode > 0) depthRange = shadowDepthRange_;
        shadowUniform_[0] = (float)v.shadowMode;
        shadowUniform_[1] = v.shadowStrength;
        // The bias is turned from world units into a share of the light's depth range: 0.05 over a
        // range of 100 gives 0.0005. The lower bound avoids a division by zero.
        shadowUniform_[2] = v.shadowBias / Mathf::Max(depthRange, 1e-3f);
        // The size of one shadow texel in texture coordinates, for instance 1/2048.
        shadowUniform_[3] = 1.0f / Mathf::Max(1, v.shadowResolution);
        // Kept so that SetMaterial can fill programs first bound in the middle of this view. It
        // points at the caller's object and is set anew before each view's draws.
        view_ = &v;
        texel_ = texel;
        // A new number makes each program's stored view uniforms stale, so SetMaterial sends them
        // again when it first binds the program in this view.
        ++viewSerial_;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        // Back to unit 0, because BindTexture binds to the active unit and would otherwise replace
        // the shadow map on unit 1.
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Nothing is assumed about earlier state: materials may have been edited since the last
        // view, and the shadow and UI passes bind programs without going through cur_.
        lastMat_ = nullptr;
        cur_ = nullptr;
        for (const Group& g : opaqueGroups_) Draw(g);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up in the target: 0.5 drawn over 0.5
        // gives 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are tested against the opaque depth but do not write it, so one
        // does not hide another drawn after it. They blend in the order of the list.
        glDepthMask(GL_FALSE);
        lastMat_ = nullptr;
        for (const Group& g : transparentGroups_) Draw(g);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    void EndScene() override {
        if (!useScene_ || !sceneCleared_) {
            ClearScreenOnce();  // no camera drew into the scaled scene: nothing to resolve
            return;
        }
        int sw = scene_.w, sh = scene_.h;
        GLuint src = scene_.fbo;
        // GL cannot resolve samples and stretch in the same blit, so multisampled colour first
        // goes to resolve_ at equal size.
        if (samples_ > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.fbo);
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            src = resolve_.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Equal sizes copy pixel for pixel; a scaled scene is stretched with linear filtering.
        // Blits obey the scissor test, which RenderView has turned off again.
        glBlitFramebuffer(0, 0, sw, sh, 0, 0, screenW_, screenH_, GL_COLOR_BUFFER_BIT,
                          sw == screenW_ && sh == screenH_ ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        screenDrawn_ = true;
    }

    void Draw2D(const std::vector<Vertex2D>& verts, const std::vector<uint32_t>& idx,
                const std::vector<Batch2D>& batches) override {
        if (verts.empty() || idx.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW_, screenH_);
        // Without a depth test the order of the batches decides what lies on top, and without
        // culling the winding of the triangles does not matter.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui_);
        glUniform2f(uiScreen_, (float)screenW_, (float)screenH_);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(verts.size() * sizeof(Vertex2D)), verts.data(), GL_STREAM_DRAW);
        // Goes to uiIbo_, whose binding came along with uiVao_ above.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(idx.size() * 4), idx.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        // New textures first: an upload's mipmaps make the software rasteriser finish every draw queued before
        // them, so uploads between the draws would run the frame's UI in as many pieces as it has new textures.
        for (const Batch2D& b : batches)
            if (b.indexCount > 0) BindTexture(b.texture, !skipDecode_);
        for (const Batch2D& b : batches) {
            if (b.indexCount == 0) continue;
            // A negative clip width means the batch is not clipped, while a width of 0 clips
            // everything away.
            if (b.clip.width >= 0) {
                glEnable(GL_SCISSOR_TEST);
                // The size is clamped because glScissor rejects negative values. The origin rounds
                // down and the size up: x 10.6 with width 20.2 gives x 10 and width 21.
                glScissor((GLint)std::floor(b.clip.x), (GLint)std::floor(b.clip.y),
                          (GLsizei)Mathf::Max(0.0f, std::ceil(b.clip.width)),
                          (GLsizei)Mathf::Max(0.0f, std::ceil(b.clip.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            BindTexture(b.texture, !skipDecode_, true);
            // With an index buffer bound, the pointer argument is a byte offset: index 6 starts at
            // byte 24.
            glDrawElements(GL_TRIANGLES, (GLsizei)b.indexCount, GL_UNSIGNED_INT, (void*)(uintptr_t)(b.firstIndex * 4));
            ++drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Reads the window's back buffer, whose contents are undefined after a swap, so call it before
    // Present. Rows come bottom first, as GL stores them.
    bool ReadScreen(std::vector<uint8_t>& rgba, int& w, int& h) override {
        w = screenW_;
        h = screenH_;
        if (w <= 0 || h <= 0) return false;
        rgba.resize((size_t)w * h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the screen is opaque
        return true;
    }

    bool ReadTarget(const RenderTexture* t, std::vector<uint8_t>& rgba) override {
        auto it = targets_.find(t);
        // A target that no camera drew into and no draw sampled has no GPU copy; the base class
        // answers for it.
        if (it == targets_.end()) return Device::ReadTarget(t, rgba);
        rgba.resize((size_t)it->second.w * it->second.h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, it->second.w, it->second.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return true;
    }

    void Present() override {
        // One frame in flight: the software rasteriser otherwise queues dozens of frames behind a fast main
        // thread and pays for them all in whichever later frame first waits on it (a texture upload), as one
        // frozen frame.
        if (frameFence_) {
            // Waits at most five seconds, given in nanoseconds, then carries on whatever the
            // outcome. The 64-bit factor matters, as the product does not fit in 32 bits. The
            // flush bit makes sure the fence has been sent off, so the wait can end.
            glClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(5) * 1000 * 1000 * 1000);
            glDeleteSync(frameFence_);
        }
        SDL_GL_SwapWindow(g_window);
        // Placed after the swap, this fence stands for all of this frame's commands; the next
        // Present waits on it.
        frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

private:
    void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        // Back to zeros, so a later Upload into the same entry would create new buffers rather
        // than use deleted ids.
        m = GpuMesh();
    }
    static void FreeTarget(GpuTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.color) glDeleteRenderbuffers(1, &t.color);
        if (t.colorTex) glDeleteTextures(1, &t.colorTex);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = GpuTarget();
    }

    // Makes a plain or multisampled renderbuffer and leaves it bound. The caller owns the id;
    // FreeTarget deletes it.
    static GLuint Renderbuffer(GLenum format, int w, int h, int samples) {
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        return rb;
    }

    // Colour + depth target; re-made when the size or sample count changes. `texture`: the colour is an sRGB
    // texture (render textures: sampled like any texture); otherwise a renderbuffer. Keeps the bound framebuffer.
    void EnsureTarget(GpuTarget& t, int w, int h, int samples, int oldSamples, bool texture = false) {
        // The usual case: nothing changed. This makes it cheap enough to call on each bind of a
        // render texture.
        if (t.fbo && t.w == w && t.h == h && samples == oldSamples) return;
        // BindTexture can come here in the middle of a view, so the framebuffer being drawn to is
        // remembered and bound again at the end.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // Everything is deleted and built anew. This also resets the raw flag, which suits the new
        // texture, as a fresh one decodes sRGB by default.
        FreeTarget(t);
        t.w = w;
        t.h = h;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        if (texture) {
            // The shaders write sRGB already; with GL_FRAMEBUFFER_SRGB off the bytes land as they are and
            // sampling decodes them like a Texture2D.
            glGenTextures(1, &t.colorTex);
            glBindTexture(GL_TEXTURE_2D, t.colorTex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            // The texture has a single level. The default minifying filter expects mipmaps,
            // without which it could not be sampled.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTex, 0);
        } else {
            t.color = Renderbuffer(GL_RGBA8, w, h, samples);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        }
        t.depth = Renderbuffer(GL_DEPTH_COMPONENT24, w, h, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        // An incomplete target is logged and kept, so the same size does not try again.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("Incomplete framebuffer", "[Render]");
        if (texture) {
            // A target sampled before any camera drew into it shows transparent black, not garbage.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)bound);
    }

    // The rest of a skinned mesh is uploaded like any mesh, once, with its bone indices and weights beside it.
    GpuMesh& Upload(const Mesh* mesh) {
        // The first use adds a zeroed entry. References into an unordered_map survive later
        // insertions, so the answer stays good until Release erases it.
        GpuMesh& g = meshes_[mesh];
        // An unchanged mesh stops here, which lets SkinMode and BindGroup both call this for the
        // same group. A changed version resends the vertices and triangles into the existing
        // buffers.
        if (g.vao && g.version == mesh->version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            for (int i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
            // Model and normal matrices come per instance from the frame's instance buffer (pointers set per draw).
            for (int i = 0; i < 7; ++i) {
                glEnableVertexAttribArray(4 + i);
                // Divisor 1 moves these attributes on once per instance instead of once per
                // vertex.
                glVertexAttribDivisor(4 + i, 1);
            }
        } else {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        }
        const auto& p = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& uv = mesh->uv();
        const auto& c = mesh->colors();
        const auto& bw = mesh->boneWeights();
        // Weights count just when there is one entry per vertex; otherwise the mesh is laid out as
        // an unskinned one.
        g.weights = !bw.empty() && bw.size() == p.size();
        // The comparison is exact: a vertex with weights 0.999 and 0.001 makes the whole mesh take
        // the blended shader.
        g.rigid = g.weights && std::all_of(bw.begin(), bw.end(), [](const BoneWeight& w) {
                      return w.weight0 == 1 && w.weight1 == 0 && w.weight2 == 0 && w.weight3 == 0;
                  });
        // 12 floats (48 bytes) hold position, normal, uv and colour; bone indices and weights add
        // 8 more, for 80 bytes.
        const size_t floats = g.weights ? 20 : 12;
        const GLsizei stride = (GLsizei)(floats * 4);
        // The pointers refer to the buffer bound at this moment and are set on each upload, since
        // gaining or losing weights changes the stride.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)12);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)24);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)32);
        // Attribute 11 takes the four bone indices at byte 48 and 12 the four weights at byte 64;
        // 4 to 10 are the instance matrices. They are disabled for unweighted meshes, whose
        // vertices end at byte 48.
        for (int i = 11; i <= 12; ++i) {
            if (g.weights) {
                glEnableVertexAttribArray(i);
                glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, stride, (void*)(uintptr_t)(48 + (i - 11) * 16));
            } else {
                glDisableVertexAttribArray(i);
            }
        }
        // The staging vector is a member so that its memory is reused from one upload to the next.
        staging_.resize(p.size() * floats);
        for (size_t i = 0; i < p.size(); ++i) {
            float* o = &staging_[i * floats];
            o[0] = p[i].x, o[1] = p[i].y, o[2] = p[i].z;
            // Short or empty arrays are filled in per vertex: a normal pointing up, uv at zero,
            // white colour.
            Vector3 nn = i < n.size() ? n[i] : Vector3(0, 1, 0);
            o[3] = nn.x, o[4] = nn.y, o[5] = nn.z;
            Vector2 t = i < uv.size() ? uv[i] : Vector2();
            o[6] = t.x, o[7] = t.y;
            Color cc = i < c.size() ? c[i] : Color::white();
            o[8] = cc.r, o[9] = cc.g, o[10] = cc.b, o[11] = cc.a;
            if (g.weights) {
                const BoneWeight& w = bw[i];
                // The bone indices travel as floats because their attribute is declared GL_FLOAT.
                o[12] = (float)w.boneIndex0, o[13] = (float)w.boneIndex1, o[14] = (float)w.boneIndex2;
                o[15] = (float)w.boneIndex3;
                o[16] = w.weight0, o[17] = w.weight1, o[18] = w.weight2, o[19] = w.weight3;
            }
        }
        glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(staging_.size() * 4), staging_.data(), GL_DYNAMIC_DRAW);
        const auto& tri = mesh->triangles();
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(tri.size() * 4), tri.data(), GL_DYNAMIC_DRAW);
        // The number of indices, not triangles. A mesh without triangles stores 0, and BindGroup
        // then tells its callers to skip the draw.
        g.count = (GLsizei)tri.size();
        g.version = mesh->version();
        return g;
    }

    // `decode`: sampled as linear colour (3D); false: the stored sRGB bytes as they are (the UI pass).
    // `ui`: the UI pass, which reads one mip level instead of blending two: its images are drawn near their own
    // size, where the nearest level is the same picture, and the rasteriser's blend of two levels costs.
    void BindTexture(const Texture* t, bool decode = true, bool ui = false) {
        // Points at the decode flag of whichever cache entry is bound below, so the last step can
        // serve both kinds of texture.
        bool* raw = nullptr;
        if (const auto* rt = dynamic_cast<const RenderTexture*>(t)) {
            GpuTarget& g = targets_[rt];
            int none = 0;
            // A render texture sampled before any camera drew into it is created here, cleared to
            // transparent black.
            EnsureTarget(g, rt->width(), rt->height(), 0, none, true);
            glBindTexture(GL_TEXTURE_2D, g.colorTex);
            raw = &g.raw;
        } else {
            const Texture2D* t2 = dynamic_cast<const Texture2D*>(t);
            // A null texture, or one of another kind, is drawn as white, so a batch without a
            // texture shows its plain vertex colour.
            if (!t2) t2 = Texture2D::whiteTexture().get();
            // The hook runs before version, size and pixels are read, so changes it makes are
            // uploaded by this same call.
            if (t2->beforeUpload) t2->beforeUpload();
            GpuTexture& g = textures_[t2];
            raw = &g.raw;
            if (!g.tex || g.version != t2->version()) {
                if (!g.tex) glGenTextures(1, &g.tex);
                glBindTexture(GL_TEXTURE_2D, g.tex);
                // Rows of one-byte texels need not be a multiple of four bytes. With GL's default
                // alignment of 4, a row 5 texels wide would be read as 8 bytes and the image would
                // shear.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                if (t2->coverageOnly()) {
                    // One byte per texel, sampled as white with that alpha (alpha is linear in sRGB8_ALPHA8 too).
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t2->width(), t2->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                                 t2->pixels32().data());
                    // The single stored channel is read as alpha and the colour channels as
                    // constant one, so shaders treat it like an ordinary white RGBA texture.
                    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
                    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
                } else {
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t2->width(), t2->height(), 0, GL_RGBA,
                                 GL_UNSIGNED_BYTE, t2->pixels32().data());
                }
                bool point = t2->filterMode == FilterMode::Point;
                // The mipmaps are made from level 0, so this has to follow the upload above.
                glGenerateMipmap(GL_TEXTURE_2D);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
                GLint wrap = t2->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
                g.version = t2->version();
                g.raw = false;
                // Matches the minifying filter just set, which is the 3D one; the check below
                // switches it if the UI is asking.
                g.uiFilter = false;
                // Textures reach the device as const, but each is owned by its (non-const) holder.
                const_cast<Texture2D*>(t2)->EngineUploaded();
            } else {
                glBindTexture(GL_TEXTURE_2D, g.tex);
            }
            // Point-filtered textures keep GL_NEAREST in both passes, so they are left out of the
            // switch.
            if (g.uiFilter != ui && t2->filterMode != FilterMode::Point) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                ui ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
                g.uiFilter = ui;
            }
        }
        // raw equal to decode means the texture is set the opposite way: raw false with decode
        // false is a decoding texture that the UI wants undecoded. The parameter is changed only
        // then.
        if (skipDecode_ && *raw == decode) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, decode ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
            *raw = !decode;
        }
    }

    // Fills the uniforms that are the same for all draws of a view. SetMaterial calls it at most
    // once per program and view, and it leaves the program bound.
    void SetViewUniforms(LitProgram& p, const ViewState& v, float texel) {
        glUseProgram(p.id);
        // Column vectors: the view matrix applies first, then the projection.
        Matrix4x4 vp = v.proj * v.view;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, vp.data());
        // With shadows on, this is the matrix the map was drawn with, which can be some frames
        // older than the view's own.
        glUniformMatrix4fv(p.lightVP, 1, GL_FALSE, (v.shadowMode > 0 ? shadowVP_ : v.lightViewProj).data());
        // With the light off its colour is black, and the direction still has length one.
        Vector3 toLight = v.lightOn ? -v.lightDirection : Vector3(0, 1, 0);
        glUniform3f(p.lightDir, toLight.x, toLight.y, toLight.z);
        Color lc = v.lightOn ? v.lightColor : Color(0, 0, 0, 1);
        glUniform3f(p.lightColor, lc.r, lc.g, lc.b);
        glUniform3f(p.sky, v.ambientSky.r, v.ambientSky.g, v.ambientSky.b);
        glUniform3f(p.ground, v.ambientGround.r, v.ambientGround.g, v.ambientGround.b);
        glUniform3f(p.camPos, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
        // Fog fades to the camera's background colour, decoded because lighting is worked out in
        // linear space.
        glUniform3f(p.fogColor, SrgbToLinear(v.background.r), SrgbToLinear(v.background.g),
                    SrgbToLinear(v.background.b));
        glUniform4f(p.fog, v.fogStart, v.fogEnd, v.fogDensity, v.fog ? 1.0f : 0.0f);
        // The offset is one and a half shadow texels in world units: a texel of 0.02 gives 0.03.
        // With shadows off, texel is 0.
        glUniform1f(p.normalBias, texel * 1.5f);
        glUniform4fv(p.shadow, 1, shadowUniform_);
        // Point and spot lights: position and 1 / range squared, linear colour and the spot's cosines.
        float pos[kMaxLocalLights * 4] = {}, col[kMaxLocalLights * 4] = {}, spot[kMaxLocalLights * 4] = {};
        // Lights beyond the shader's limit are dropped from the end of the list.
        int n = Mathf::Min(v.localLightCount, kMaxLocalLights);
        for (int i = 0; i < n; ++i) {
            const LocalLight& l = v.localLights[i];
            // The lower bound keeps the division finite for a light with no range. A range of 10
            // is sent as 0.01.
            float r = Mathf::Max(l.range, 1e-3f);
            float* P = pos + i * 4;
            float* C = col + i * 4;
            float* S = spot + i * 4;
            P[0] = l.position.x, P[1] = l.position.y, P[2] = l.position.z, P[3] = 1.0f / (r * r);
            C[0] = l.color.r, C[1] = l.color.g, C[2] = l.color.b;
            S[0] = l.direction.x, S[1] = l.direction.y, S[2] = l.direction.z;
            // Spot: the cone's outer cosine in the direction's w slot packed with the inner one.
            C[3] = l.spotOuterCos;
            // As stored here, the inner cosine rides in the direction's fourth component and the
            // outer one in the colour's.
            S[3] = l.spotInnerCos;
        }
        glUniform1i(p.pointCount, n);
        glUniform4fv(p.pointPos, kMaxLocalLights, pos);
        glUniform4fv(p.pointColor, kMaxLocalLights, col);
        glUniform4fv(p.spotDir, kMaxLocalLights, spot);
    }

    // Sends the group's matrices to the bound program, so that program must be in use already. The
    // object's own matrix is the last one: with 31 matrices the root index is 30.
    static void SetBones(GLint bones, GLint root, const Group& g) {
        glUniformMatrix4fv(bones, g.boneCount, GL_FALSE, g.bones[0].data());
        glUniform1i(root, g.boneCount - 1);
    }

    // The lit program for a draw: the software rasteriser runs both sides of a branch, so shadow taps, the
    // texture fetch and the alpha test are compiled in only where a draw needs them; skinned meshes take their
    // bones' matrices. `shadow`: 0 none, 1 hard, 2 soft. A failed link answers a program with id 0 (logged once).
    LitProgram& Program(int shadow, bool textured, bool cutout, int skin) {
        // The index packs the four choices: soft shadows, textured, cutout and skin 1 give 24 + 6
        // + 3 + 1 = 34, and 35 is the highest.
        LitProgram& p = lits_[shadow * 12 + (textured ? 6 : 0) + (cutout ? 3 : 0) + skin];
        // A variant that failed to link answers here as well, so it is not compiled again on each
        // draw.
        if (p.id || p.failed) return p;
        std::string defines = "#define SHADOWS " + std::to_string(shadow) + "\n#define TEXTURED " +
                              (textured ? "1" : "0") + "\n#define CUTOUT " + (cutout ? "1" : "0") + "\n";
        defines += SkinDefines(skin);
        if (!(p.id = Link(shaders::kLitVertex, shaders::kLitFragment, litError_, defines.c_str()))) {
            p.failed = true;
            Log::Error("Lit shader: " + litError_, "[Render]");
            return p;
        }
        p.Find();
        // glUniform writes to the program in use, so it has to be bound before its samplers are
        // pointed at units 0 and 1.
        glUseProgram(p.id);
        glUniform1i(p.tex, 0);
        glUniform1i(p.shadowMap, 1);
        // The program bound in GL has just changed; forgetting cur_ makes SetMaterial bind and
        // fill properly.
        cur_ = nullptr;
        return p;
    }

    // Binds the group's program, and its material's uniforms when the material or the program changed.
    // 0: not skinned, 1: rigid (one bone a vertex), 2: blended; see SkinDefines.
    int SkinMode(const Group& g) {
        if (!g.bones) return 0;
        // Whether a mesh is rigid is found out while uploading it, so the mode comes from Upload,
        // which also makes sure the mesh is on the GPU.
        return Upload(g.mesh).rigid ? 1 : 2;
    }
    static std::string SkinDefines(int skin) {
        if (!skin) return "";
        // SKINNED carries the size of the bone array, so the shader's array and the limit checked
        // in BuildGroups come from one constant.
        return "#define SKINNED " + std::to_string(kSkinMatrices) + "\n" + (skin == 1 ? "#define RIGID 1\n" : "");
    }

    // Makes the material current, sending no more than changed since the last draw. False means
    // its shader variant did not link, and Draw then skips the group.
    bool SetMaterial(const Material& m, bool receive, int skin) {
        // Draws that do not receive shadows take the variant without them, whatever the view's
        // mode.
        int shadow = receive && view_ ? Mathf::Clamp(view_->shadowMode, 0, 2) : 0;
        LitProgram& p = Program(shadow, m.mainTexture != nullptr, m.cutoff() > 0, skin);
        if (!p.id) return false;
        if (cur_ != &p) {
            glUseProgram(p.id);
            cur_ = &p;
            // Uniforms belong to a program, so after a switch the same material has to be sent
            // again.
            lastMat_ = nullptr;
            if (p.viewSerial != viewSerial_) {
                SetViewUniforms(p, *view_, texel_);
                p.viewSerial = viewSerial_;
            }
        }
        // Materials are compared by address, so edits between two draws of one pass would go
        // unseen; RenderView resets lastMat_ before each pass.
        if (lastMat_ == &m) return true;
        lastMat_ = &m;
        Color c = m.color;
        // Colours are decoded to linear, alpha is passed as it is.
        glUniform4f(p.color, SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a);
        Color e = m.emission();
        glUniform3f(p.emission, e.r, e.g, e.b);
        Color rc = m.rimColor();
        glUniform3f(p.rimColor, SrgbToLinear(rc.r), SrgbToLinear(rc.g), SrgbToLinear(rc.b));
        glUniform4f(p.mat, m.wrap(), m.rim(), m.cutoff(), m.shading == ShadingModel::Lit ? 1.0f : 0.0f);
        glUniform4f(p.uvst, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
        // Without a texture nothing is bound, as the program chosen above was compiled without the
        // texture fetch.
        if (m.mainTexture) BindTexture(m.mainTexture.get());
        SetCull(m.cull);
        return true;
    }

    static void SetCull(CullMode cull) {
        if (cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }

    // Consecutive draws of one mesh (and material) become one instanced draw.
    void BuildGroups(const std::vector<DrawCall>& list, std::vector<Group>& out, bool meshOnly) {
        out.clear();
        for (const DrawCall& d : list) {
            // Taken before this draw's matrices are appended, so it is the index of its own
            // instance.
            uint32_t index = (uint32_t)(inst_.size() / kInstanceFloats);
            inst_.insert(inst_.end(), d.model.data(), d.model.data() + 16);
            if (meshOnly) {
                // Zeros keep the layout the same for casters and visible draws, and spare the
                // matrix inverse.
                inst_.insert(inst_.end(), 9, 0.0f);  // the depth pass reads no normals
            } else {
                // Normals go through the inverse transpose, so non-uniform scales keep them perpendicular.
                Matrix4x4 nm = d.model.inverse().transpose();
                // Just the upper 3 x 3 part is kept, column by column; normals are not moved by
                // translation.
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r) inst_.push_back(nm.m[c][r]);
            }
            if (!out.empty() && !d.bones) {
                Group& g = out.back();
                // Depth does not depend on colours or textures, so casters of different materials
                // merge as long as they cull alike.
                bool same = meshOnly ? g.material->cull == d.material->cull
                                     : g.material == d.material && g.receive == d.receiveShadows;
                // The instance was already appended right behind the group's others, so raising
                // the count takes it in. Draws of meshes A, A, B, A give three groups: A from 0
                // (two), B from 2, A from 3. Merging neighbours alone keeps the drawing order.
                if (g.mesh == d.mesh && same && !g.bones) {
                    ++g.count;
                    continue;
                }
            }
            // A draw with more matrices than the shader's array holds is drawn unskinned with its
            // model matrix.
            bool skin = d.bones && d.boneCount > 0 && d.boneCount <= kSkinMatrices;
            out.push_back({d.mesh, d.material, d.receiveShadows, index, 1, skin ? d.bones : nullptr, skin ? d.boneCount : 0});
        }
    }

    // Binds the mesh and points the instance attributes at the group's matrices.
    GLsizei BindGroup(const Group& g) {
        GpuMesh& m = Upload(g.mesh);
        if (!m.count) return 0;
        glBindVertexArray(m.vao);
        // OpenGL 3.3 cannot start an instanced draw at a chosen instance, so the start goes into
        // the attribute pointers, which are set again for each group.
        glBindBuffer(GL_ARRAY_BUFFER, instVbo_);
        // Group start in bytes: instance 3 begins at byte 300, with its normal matrix 64 bytes
        // further on.
        const uintptr_t stride = kInstanceFloats * 4, base = g.first * stride;
        for (int i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, (GLsizei)stride, (void*)(base + i * 16));
        for (int i = 0; i < 3; ++i)
            glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, (GLsizei)stride, (void*)(base + 64 + i * 12));
        return m.count;
    }

    void Draw(const Group& g) {
        int skin = SkinMode(g);
        if (!SetMaterial(*g.material, g.receive, skin)) return;
        // Must follow SetMaterial, which binds the program these uniforms go to and sets cur_.
        if (skin) SetBones(cur_->bones, cur_->rootBone, g);
        GLsizei count = BindGroup(g);
        if (!count) return;
        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, (GLsizei)g.count);
        ++drawCalls;
        // Three indices make a triangle: 36 indices drawn 10 times count as 120.
        triangles += count / 3 * (int)g.count;
    }

    // Answers the world size of one shadow texel (for the normal offset).
    float RenderShadowMap(const ViewState& v) {
        int res = v.shadowResolution;
        // The texture is allocated again when the resolution changes; the framebuffer object is
        // made once and kept.
        if (shadowRes_ != res) {
            if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
            if (shadowTex_) glDeleteTextures(1, &shadowTex_);
            glGenTextures(1, &shadowTex_);
            glBindTexture(GL_TEXTURE_2D, shadowTex_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, res, res, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // In compare mode a shadow sampler answers how the given depth compares with the
            // stored one, not the depth itself.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
            // There is no colour attachment, so colour drawing and reading are turned off; OpenGL
            // 3.3 would otherwise call the framebuffer incomplete.
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            shadowRes_ = res;
            shadowKey_ = 0;
        }
        // While the light and every caster stand still the map from before still holds; while they move it is
        // redrawn every `shadowInterval` frames of the same view, and read through the light view it was drawn with.
        uint64_t key = ShadowKey(v);
        // With an interval of 2 and a map drawn in frame 10, frame 11 reuses it and frame 12 may
        // redraw it. The first frame comparison covers a frame counter that went back.
        bool recent = shadowView_ == v.viewId && v.frame >= shadowFrame_ &&
                      v.frame - shadowFrame_ < Mathf::Max(1, v.shadowInterval);
        if (key != shadowKey_ && !recent) {
            DrawShadowMap(v, res);
            shadowKey_ = key;
            // Stored together with the map, because it has to be read through the matrix it was
            // drawn with even after the light has moved on.
            shadowVP_ = v.lightViewProj;
            shadowFrame_ = v.frame;
            shadowView_ = v.viewId;
        }
        const Matrix4x4& m = shadowVP_;
        // Ortho scale gives the texel size: 2 / m00 is the width of the light's view.
        float width = 2.0f / Mathf::Max(1e-6f, std::fabs(m.m[0][0]) + std::fabs(m.m[1][0]) + std::fabs(m.m[2][0]));
        // Depth runs over 2 units in clip space, so 2 divided by the length of the matrix's depth
        // row gives the range in world units: a length of 0.02 means 100.
        shadowDepthRange_ = 2.0f / Mathf::Max(1e-6f, std::sqrt(m.m[0][2] * m.m[0][2] + m.m[1][2] * m.m[1][2] +
                                                               m.m[2][2] * m.m[2][2]));
        // For example, a light view 40 units wide on a 2048 map gives about 0.02 units per texel.
        return width / res;
    }

    void DrawShadowMap(const ViewState& v, int res) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, res, res);
        glDisable(GL_SCISSOR_TEST);
        // The depth clear below would do nothing with depth writes masked off.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on steep slopes, which keeps
        // surfaces from shadowing themselves.
        glPolygonOffset(1.5f, 2.0f);
        // The light's matrix goes to all three programs up front, so the loop below can switch
        // between them without sending it again.
        for (DepthProgram& d : depths_) {
            glUseProgram(d.id);
            glUniformMatrix4fv(d.viewProj, 1, GL_FALSE, v.lightViewProj.data());
        }
        // No skin mode is -1, so the first group binds its program.
        int program = -1;
        for (const Group& g : casterGroups_) {
            int want = SkinMode(g);
            if (want != program) glUseProgram(depths_[want].id), program = want;
            if (want) SetBones(depths_[want].bones, depths_[want].rootBone, g);
            // Casters cull as their material does: closed meshes send only their lit side, half the triangles.
            SetCull(g.material->cull);
            GLsizei count = BindGroup(g);
            if (!count) continue;
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, (GLsizei)g.count);
            ++drawCalls;
            triangles += count / 3 * (int)g.count;
        }
        // Left on, the offset would also shift the depths of the camera passes.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // FNV-1a over what the shadow map is made of: the light's view, each caster's mesh, version, cull and matrix.
    uint64_t ShadowKey(const ViewState& v) const {
        // Two equal keys are taken to mean the same map. The order of the casters counts as well,
        // so a mere reordering costs a redraw but does no harm.
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* p, size_t n) {
            const auto* b = (const unsigned char*)p;
            for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
        };
        mix(v.lightViewProj.data(), 64);
        mix(&v.shadowResolution, sizeof v.shadowResolution);
        for (const Group& g : casterGroups_) {
            uint32_t version = g.mesh->version();
            int cull = (int)g.material->cull;
            // The address is hashed, not the mesh's contents; edits show through the version.
            mix(&g.mesh, sizeof g.mesh);
            mix(&version, sizeof version);
            mix(&cull, sizeof cull);
            mix(&g.count, sizeof g.count);
            // Reads the CPU copy of the instances, so inst_ must still hold this view's data when
            // the key is worked out.
            mix(&inst_[g.first * kInstanceFloats], g.count * kInstanceFloats * sizeof(float));
            // The matrices themselves are hashed, so an animated caster changes the key even if
            // its object stands still.
            if (g.bones) mix(g.bones, (size_t)g.boneCount * sizeof(Matrix4x4));
        }
        return h;
    }

    // A depth-only program for the shadow map. SkinDefines gives the unskinned one no bone array,
    // and DrawShadowMap sends it no bones.
    struct DepthProgram {
        GLuint id = 0;
        GLint viewProj = -1, bones = -1, rootBone = -1;
    };
    LitProgram lits_[36];  // by shadow mode (0 to 2), textured, cutout, skin mode (0 to 2)
    // The lit program known to be bound; null when something else may be, which forces a fresh
    // bind.
    LitProgram* cur_ = nullptr;
    std::string litError_;
    const ViewState* view_ = nullptr;  // the view being drawn, for programs first bound in it
    float texel_ = 0;
    uint32_t viewSerial_ = 0;
    DepthProgram depths_[3];  // by skin mode
    GLuint ui_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLint uiScreen_ = -1;
    bool skipDecode_ = false;
    GLsync frameFence_ = nullptr;  // the frame presented last
    GLuint instVbo_ = 0;
    std::vector<Group> casterGroups_, opaqueGroups_, transparentGroups_;
    // Instance data of the current view, in the layout of kInstanceFloats. Groups index into it.
    std::vector<float> inst_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowRes_ = 0;
    uint64_t shadowKey_ = 0;
    Matrix4x4 shadowVP_ = Matrix4x4::identity();
    // Starts far in the past, so that the first frames do not take an undrawn map for a recent one
    // at ordinary intervals.
    int shadowFrame_ = -1000, shadowView_ = 0;
    float shadowDepthRange_ = 1;
    float shadowUniform_[4] = {0, 0, 0, 0};
    // The keys are bare addresses and own nothing; Release has to drop an entry when its object
    // goes away.
    std::unordered_map<const void*, GpuMesh> meshes_;
    std::unordered_map<const void*, GpuTexture> textures_;
    std::unordered_map<const void*, GpuTarget> targets_;
    GpuTarget scene_, resolve_;
    // The sample counts scene_ and resolve_ were made with, which EnsureTarget compares with the
    // wanted ones.
    int sceneSamples_ = 0, resolveSamples_ = 0;
    bool useScene_ = false, sceneCleared_ = false, screenDrawn_ = false;
    int screenW_ = 0, screenH_ = 0, samples_ = 0;
    float scale_ = 1;
    const Material* lastMat_ = nullptr;
    std::vector<float> staging_;
    std::string name_, vendor_, version_;
};

// Tells CloseWindow whether the SDL subsystems were started and need quitting.
bool g_sdlVideo = false;

void UpdateDrawableSize() {
    if (!g_window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(g_window, &w, &h);
    // A window without a drawable area keeps the last good size, so later divisions and targets do
    // not meet a zero.
    if (w > 0 && h > 0) {
        screenWidth = w;
        screenHeight = h;
    }
    float ddpi = 0;
    // If SDL cannot tell the display's density, the earlier value stays.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(g_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        screenDpi = ddpi;
}

// Window points to drawable pixels, bottom-left origin.
Vector2 ToPixels(int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(g_window, &ww, &wh);
    // On high-density displays the drawable is larger than the window: with an 800 x 600 window
    // and 1600 x 1200 pixels, the point (100, 50) becomes (200, 1100).
    float sx = ww > 0 ? (float)screenWidth / ww : 1, sy = wh > 0 ? (float)screenHeight / wh : 1;
    return {x * sx, screenHeight - y * sy};
}

KeyCode MapKey(SDL_Keycode k) {
    // The letter, digit and function key ranges are mapped by their distance from the first key,
    // so KeyCode must keep each of these runs consecutive and in order.
    if (k >= SDLK_a && k <= SDLK_z) return (KeyCode)((int)KeyCode::A + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return (KeyCode)((int)KeyCode::Alpha0 + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return (KeyCode)((int)KeyCode::F1 + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        // Android's back button acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_EQUALS:
        case SDLK_KP_EQUALS:
            return KeyCode::Equals;
        default:
            return KeyCode::None;
    }
}

}  // namespace

// ---- 4. window, events ----
std::unique_ptr<Device> OpenWindowDevice(std::string& err) {
    // Stops SDL from turning touches into mouse events and the mouse into touches, so that one
    // press is not reported twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    g_sdlVideo = true;
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (WindowSettings::resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* win = SDL_CreateWindow(WindowSettings::title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       WindowSettings::width, WindowSettings::height, flags);
    if (!win) {
        err = std::string("SDL window: ") + SDL_GetError();
        // No window or context is stored yet, so this just shuts the SDL subsystems down again.
        CloseWindow();
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        err = std::string("OpenGL 3.3 context: ") + SDL_GetError();
        // The window is not in g_window yet, so CloseWindow would not destroy it.
        SDL_DestroyWindow(win);
        CloseWindow();
        return nullptr;
    }
    SDL_GL_MakeCurrent(win, ctx);
    SDL_GL_SetSwapInterval(QualitySettings::vSyncCount > 0 ? 1 : 0);  // paced by the frame loop
    // Stored before Init so that CloseWindow below can destroy both if the shaders fail.
    g_window = win;
    g_context = ctx;
    auto dev = std::make_unique<GLDevice>();
    if (!dev->Init(err)) {
        err = "shaders: " + err;
        // The device deletes its GL objects here, while the context still exists; CloseWindow then
        // takes the context away.
        dev.reset();
        CloseWindow();
        return nullptr;
    }
    g_gl = dev.get();
    UpdateDrawableSize();
    Log::Info("Renderer: " + dev->Name() + " / " + dev->Version(), "[Render]");
    return dev;
}

void CloseWindow() {
    // The device has freed its GL objects by now, with the context still current; window and context go last.
    if (g_context) SDL_GL_DeleteContext(g_context);
    if (g_window) SDL_DestroyWindow(g_window);
    // Clearing the handles makes a second call do nothing, and WindowOpen answers false from here
    // on.
    g_context = nullptr;
    g_window = nullptr;
    if (g_sdlVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        g_sdlVideo = false;
    }
    g_gl = nullptr;
}

bool WindowOpen() { return g_window != nullptr; }

void ResizeWindow(int w, int h, bool fullScreen) {
    if (!g_window) return;
    // Full screen uses the desktop's own resolution instead of switching the display mode.
    SDL_SetWindowFullscreen(g_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowSize(g_window, w, h);
    // Refreshes the sizes at once rather than waiting for the resize event.
    UpdateDrawableSize();
}

// Empties SDL's queue and passes the events on to the input and engine code. Positions are turned
// into drawable pixels with the origin at the bottom left.
void PumpWindowEvents() {
    if (!g_window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit(0);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateDrawableSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Keys let go while another window has the focus are not reported here, so
                        // everything held is released now, or it would stay pressed.
                        input_internal::ReleaseAll();
                        Engine::SetApplicationFocus(false);
                        Engine::SetApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Engine::SetApplicationFocus(true);
                        Engine::SetApplicationPause(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Engine::SetApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        Engine::SetApplicationPause(false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        Application::Quit(0);
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL made from a touch are dropped, as the finger events below
                // report it already.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                if (e.button.button == SDL_BUTTON_LEFT) {
                    Vector2 p = ToPixels(e.button.x, e.button.y);
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        input_internal::PointerDown(input_internal::kMouse, p);
                    else
                        input_internal::PointerUp(input_internal::kMouse, p);
                } else {
                    // The right button is 1 and the middle one 2. Any other gives -1 and is
                    // ignored; the left button goes through the pointer calls above.
                    int b = e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                    if (b > 0) input_internal::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // With the left button held, a move is a drag of the pointer pressed earlier;
                // otherwise it is plain hovering.
                if (e.motion.state & SDL_BUTTON_LMASK)
                    input_internal::PointerMove(input_internal::kMouse, ToPixels(e.motion.x, e.motion.y));
                else
                    input_internal::MouseMoved(ToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                input_internal::Scroll((float)e.wheel.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touch positions are 0..1 of the window, top-left origin.
                Vector2 p(e.tfinger.x * screenWidth, (1.0f - e.tfinger.y) * screenHeight);
                // Clearing the top bit keeps finger ids from being negative.
                int64_t id = (int64_t)e.tfinger.fingerId & 0x7fffffffffffffffLL;
                if (e.type == SDL_FINGERDOWN)
                    input_internal::PointerDown(id, p);
                else if (e.type == SDL_FINGERUP)
                    input_internal::PointerUp(id, p);
                else
                    input_internal::PointerMove(id, p);
                break;
            }
            case SDL_TEXTINPUT:
                input_internal::Text(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Held keys send repeated key-down events; just the first press and the release
                // are passed on. Typed text arrives separately through SDL_TEXTINPUT.
                if (e.key.repeat) break;
                if (KeyCode k = MapKey(e.key.keysym.sym); k != KeyCode::None)
                    input_internal::Key(k, e.type == SDL_KEYDOWN);
                break;
            default:
                break;
        }
    }
}

}  // namespace engine::render_internal
