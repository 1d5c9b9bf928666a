/*
 * Paints small pictures pixel by pixel on the CPU and hands them out as sprites. The Painter's
 * shape methods describe a shape as a signed distance function with a bounding box and pass both
 * to Fill, which blends the colour in by coverage. There is no depth, so call order is the
 * layering: gradient first, then shadows and far things, highlights last. Finish turns the buffer
 * into a texture and cuts the corners through alpha. Thumbnail and Portrait keep their sprites in
 * static maps, while Padlock paints anew on each call.
 */
#include "scenes/screens/MenuThumbnails.h"

// Sections: the painter (signed distances, anti-aliased fills) · figures · one picture per mini-game · lookup.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

using namespace engine;

namespace menuart {
namespace {

// Thumbnail texture size in pixels; the card shows it at 520 x 440 canvas units.
constexpr int kW = 416, kH = 352;

// ---- the painter ----
// Coordinates are in picture heights: y 0 (bottom) .. 1 (top), x 0 .. width / height.

float Len(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// Projects p onto the line through a and b and clamps to the segment, so points beyond an end
// measure to that end. When a equals b, bb is 0 and the guard keeps h at 0, which lets Line draw a
// round dot.
float SdSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    float bb = Dot(ba, ba);
    float h = bb > 0 ? std::clamp(Dot(pa, ba) / bb, 0.0f, 1.0f) : 0.0f;
    return Len(pa - ba * h);
}

// Distance to a box centred on the origin: the box is shrunk by radius, measured, and grown back
// by the last subtraction. For half {0.2, 0.1}, radius 0.02 and p {0.25, 0}, q is {0.07, -0.08},
// the outside part is 0.07 and the result 0.05.
float SdBox(Vector2 p, Vector2 half, float radius) {
    Vector2 q{std::fabs(p.x) - half.x + radius, std::fabs(p.y) - half.y + radius};
    // Zero inside the shrunk box, where the larger component of q gives the (negative) distance to
    // the nearest side instead.
    Vector2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(o) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Any simple polygon (even-odd inside test).
float SdPolygon(Vector2 p, const std::vector<Vector2>& v) {
    // d stays squared until the return, so one square root serves the whole polygon. v needs at
    // least one vertex, and neighbouring vertices must differ, since a zero-length edge would
    // divide by zero below.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        float h = std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        Vector2 b = w - e * h;
        d = std::min(d, Dot(b, b));
        // One end is compared with >= and the other with <, so a level ray through a vertex keeps
        // the right parity. Each edge crossed flips s, and an odd count leaves it negative,
        // whichever way round the vertices run.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

struct Bounds {
    // In picture heights on both axes. It limits which pixels Fill visits, so it has to enclose
    // the shape: anything further outside it than the edge width is cut off.
    float x0, y0, x1, y1;
};

// A canvas that starts opaque black and stays opaque while shapes are blended in; transparency in
// the sprite comes from Finish alone.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), px_((size_t)w * h, Color::black()) {}
    // About 1.18 for the 416 x 352 cards. The pictures multiply x by it, so W * 0.5 is the middle
    // whatever the texture's proportions.
    float aspect() const { return (float)w_ / h_; }

    // Blends `c` wherever `sd` (distance in picture heights, negative inside) covers, inside `b`.
    // `soft` widens the edge (picture heights) for glows and shadows.
    void Fill(const std::function<float(Vector2)>& sd, Color c, Bounds b, float soft = 0) {
        // The blend is centred on the outline and is `edge` wide: full cover half an edge inside,
        // 0.5 on the outline, none half an edge outside. It is at least one pixel (1 / 352 on a
        // card), which gives hard shapes their anti-aliasing.
        const float px = 1.0f / h_, edge = std::max(soft, px);
        // Both axes are scaled by h_ because x is measured in heights too. The clamps let shapes
        // overhang the picture; for a box wholly outside, a start index ends up above its end
        // index and nothing is drawn.
        int x0 = std::max(0, (int)std::floor((b.x0 - edge) * h_)),
            x1 = std::min(w_ - 1, (int)std::ceil((b.x1 + edge) * h_));
        int y0 = std::max(0, (int)std::floor((b.y0 - edge) * h_)),
            y1 = std::min(h_ - 1, (int)std::ceil((b.y1 + edge) * h_));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                Vector2 p{(x + 0.5f) * px, (y + 0.5f) * px};
                float cov = std::clamp(0.5f - sd(p) / edge, 0.0f, 1.0f) * c.a;
                if (cov <= 0) continue;
                Color& d = px_[(size_t)y * w_ + x];
                d = Color(d.r + (c.r - d.r) * cov, d.g + (c.g - d.g) * cov, d.b + (c.b - d.b) * cov, 1);
            }
    }
    // Overwrites pixels instead of blending, so it has to run before the shapes.
    void Gradient(Color bottom, Color top) {
        for (int y = 0; y < h_; ++y) {
            Color c = Color::Lerp(bottom, top, (y + 0.5f) / h_);
            for (int x = 0; x < w_; ++x) px_[(size_t)y * w_ + x] = c;
        }
    }
    void Circle(Vector2 c, float r, Color col, float soft = 0) {
        Fill([=](Vector2 p) { return Len(p - c) - r; }, col, {c.x - r, c.y - r, c.x + r, c.y + r}, soft);
    }
    // The band is centred on r: width 0.03 at r 0.33 covers 0.315 to 0.345 from the centre.
    void Ring(Vector2 c, float r, float width, Color col) {
        Fill([=](Vector2 p) { return std::fabs(Len(p - c) - r) - width * 0.5f; }, col,
             {c.x - r - width, c.y - r - width, c.x + r + width, c.y + r + width});
    }
    // Measures where the ellipse is a unit circle, then scales back by the smaller radius. That is
    // exact for a circle and approximate otherwise: with radii 0.3 and 0.05 the value grows at a
    // sixth of the true distance at the long ends, so the edge is softer there. Both radii must be
    // above zero.
    void Ellipse(Vector2 c, Vector2 radii, Color col, float soft = 0) {
        Fill(
            [=](Vector2 p) {
                Vector2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
                return (Len(q) - 1) * std::min(radii.x, radii.y);
            },
            col, {c.x - radii.x, c.y - radii.y, c.x + radii.x, c.y + radii.y}, soft);
    }
    // Turns each sample into the box's own axes instead of turning the box; a positive angle tilts
    // it counter-clockwise. `reach` is the half diagonal, which encloses the box at any angle.
    void Box(Vector2 c, Vector2 half, float radius, Color col, float angleDeg = 0) {
        const float a = angleDeg * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
        const float reach = Len(half);
        Fill(
            [=](Vector2 p) {
                Vector2 d = p - c;
                return SdBox({d.x * cs + d.y * sn, -d.x * sn + d.y * cs}, half, radius);
            },
            col, {c.x - reach, c.y - reach, c.x + reach, c.y + reach});
    }
    // The ends are round and stick out by half the width, so a stroke is `width` longer than the
    // distance from a to b.
    void Line(Vector2 a, Vector2 b, float width, Color col) {
        const float r = width * 0.5f;
        Fill([=](Vector2 p) { return SdSegment(p, a, b) - r; }, col,
             {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r});
    }
    void Poly(std::vector<Vector2> v, Color col) {
        // Starts inside out, so the first vertex sets all four sides. The loop has to finish
        // before v is moved into the distance function, which owns the points from then on.
        Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
        for (Vector2 q : v) b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
        Fill([v = std::move(v)](Vector2 p) { return SdPolygon(p, v); }, col, b);
    }
    // A star of `n` points.
    void Star(Vector2 c, float outer, float inner, int n, Color col, float turnDeg = 90) {
        // Alternates outer and inner corners every 180 / n degrees: n 5 gives ten vertices 36
        // degrees apart. The first tip lies at turnDeg, so 90 points up and 0 to the right.
        std::vector<Vector2> v;
        for (int i = 0; i < n * 2; ++i) {
            float a = (turnDeg + i * 180.0f / n) * 3.14159265f / 180;
            float r = i % 2 ? inner : outer;
            v.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
        }
        Poly(std::move(v), col);
    }

    // Rounds the corners (alpha) and hands the pixels over as a sprite.
    std::shared_ptr<Sprite> Finish(const std::string& name, float cornerRadius) {
        auto tex = std::make_shared<UITexture>();
        tex->Resize(w_, h_);
        const Vector2 half{aspect() * 0.5f, 0.5f};
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                Vector2 p{(x + 0.5f) / h_ - half.x, (y + 0.5f) / h_ - 0.5f};
                // Multiplying by h_ turns the distance into pixels, so the corner fades over one
                // pixel. Radius 0 skips the cut; 0.5 on a square picture leaves a disc.
                float a = cornerRadius > 0 ? std::clamp(0.5f - SdBox(p, half, cornerRadius) * h_, 0.0f, 1.0f) : 1.0f;
                const Color& c = px_[(size_t)y * w_ + x];
                uint8_t* o = &tex->rgba[((size_t)y * w_ + x) * 4];
                // Clamped first because the byte cast would wrap: an unclamped 1.2 gives 306 and
                // would be stored as 50.
                o[0] = (uint8_t)std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255);
                o[1] = (uint8_t)std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255);
                o[2] = (uint8_t)std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255);
                o[3] = (uint8_t)std::lround(a * 255);
            }
        ++tex->version;
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->texture = tex;
        s->region = {0, 0, (float)w_, (float)h_};
        return s;
    }

private:
    int w_, h_;
    std::vector<Color> px_;
};

Color Rgb(int r, int g, int b, float a = 1) {
    return Color::FromBytes((uint8_t)r, (uint8_t)g, (uint8_t)b, (uint8_t)std::lround(a * 255));
}

const Color kSkin = Rgb(255, 214, 170);
const Color kTrack = Rgb(38, 170, 120);  // the players' green tracksuits
const Color kDark = Rgb(32, 24, 52);

// ---- figures ----

// A player seen from the front or side: feet at `feet`, `h` tall; `run` swings the limbs (-1 .. 1),
// `lean` tilts the body (picture heights at the head).
void Player(Painter& g, Vector2 feet, float h, Color suit, float run = 0, float lean = 0) {
    // The joints are fractions of h, but lean is added unscaled, so the same lean tilts a small
    // figure more. The hip takes 0.3 of it and the feet none, which slants the body instead of
    // shifting it.
    const float limb = h * 0.13f;
    Vector2 hip{feet.x + lean * 0.3f, feet.y + h * 0.45f};
    Vector2 neck{feet.x + lean, feet.y + h * 0.78f};
    Vector2 head{neck.x + lean * 0.15f, feet.y + h * 0.9f};
    g.Ellipse({feet.x, feet.y}, {h * 0.22f, h * 0.035f}, {0, 0, 0, 0.25f}, h * 0.02f);
    // Legs and arms: the far ones darker, behind the body.
    Color far = suit * Color(0.78f, 0.78f, 0.78f, 1);
    // The far and near limbs use opposite signs of run. At 1 the feet end 0.32 h apart, at 0 the
    // near leg covers the far one, and a negative value mirrors the stride.
    g.Line(hip, {feet.x - h * 0.16f * run, feet.y + limb * 0.3f}, limb, far);
    g.Line(neck + Vector2{0, -h * 0.04f}, {neck.x - h * 0.2f * run + lean * 0.2f, neck.y - h * 0.3f}, limb * 0.85f,
           far);
    g.Line(hip, neck, h * 0.2f, suit);
    g.Line(hip, {feet.x + h * 0.16f * run, feet.y + limb * 0.3f}, limb, suit);
    g.Line(neck + Vector2{0, -h * 0.04f}, {neck.x + h * 0.22f * run + lean * 0.2f, neck.y - h * 0.28f}, limb * 0.85f,
           suit);
    // The hair disc is larger and higher than the face. It tops out 0.13 h above the head's centre
    // against 0.088 h for the face, which reaches lower, so hair shows over the crown and not
    // under the chin.
    g.Circle(head + Vector2{0, h * 0.018f}, h * 0.112f, kDark);  // hair
    g.Circle(head + Vector2{0, -h * 0.01f}, h * 0.098f, kSkin);
}

// ---- one picture per mini-game ----

void RedGreen(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(255, 126, 95), Rgb(255, 190, 120));
    g.Circle({W * 0.5f, 0.62f}, 0.42f, {1, 1, 1, 0.18f}, 0.08f);
    // A half width of W runs past both sides and Fill clips it. The same trick makes the ground in
    // other pictures.
    g.Box({W * 0.5f, 0.1f}, {W, 0.14f}, 0, Rgb(244, 216, 160));
    g.Line({0, 0.245f}, {W, 0.245f}, 0.015f, {1, 1, 1, 0.7f});
    // The light: a dark post with the red lamp lit.
    g.Box({W * 0.74f, 0.38f}, {0.025f, 0.2f}, 0.01f, kDark);
    g.Box({W * 0.74f, 0.66f}, {0.11f, 0.22f}, 0.06f, kDark);
    g.Circle({W * 0.74f, 0.76f}, 0.12f, {1, 0.25f, 0.25f, 0.45f}, 0.05f);
    g.Circle({W * 0.74f, 0.76f}, 0.075f, Rgb(255, 64, 64));
    g.Circle({W * 0.72f, 0.78f}, 0.025f, {1, 1, 1, 0.7f});
    g.Circle({W * 0.74f, 0.56f}, 0.075f, Rgb(30, 90, 60));
    Player(g, {W * 0.22f, 0.12f}, 0.42f, kTrack, 1.0f, 0.05f);
    Player(g, {W * 0.42f, 0.18f}, 0.3f, kTrack * Color(0.9f, 0.9f, 0.9f, 1), 0.0f);
}

void Dalgona(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(40, 150, 160), Rgb(90, 210, 200));
    Vector2 c{W * 0.48f, 0.47f};
    // The shadow goes first, shifted down and right. The two discs after it leave a darker rim
    // between radius 0.31 and 0.36.
    g.Circle(c + Vector2{0.02f, -0.03f}, 0.36f, {0, 0, 0, 0.25f}, 0.04f);
    g.Circle(c, 0.36f, Rgb(214, 142, 52));
    g.Circle(c, 0.31f, Rgb(240, 178, 80));
    g.Circle(c + Vector2{-0.1f, 0.12f}, 0.1f, {1, 1, 1, 0.22f}, 0.06f);
    // The pressed shape: a star cut line.
    g.Star(c, 0.2f, 0.09f, 5, Rgb(176, 100, 30));
    // A smaller star in nearly the biscuit's colour covers the dark one and leaves just its
    // outline, 0.03 deep at the tips and 0.02 at the inner corners.
    g.Star(c, 0.17f, 0.07f, 5, Rgb(244, 186, 92));
    // The needle.
    g.Line({W * 0.64f, 0.52f}, {W * 0.92f, 0.9f}, 0.022f, Rgb(210, 214, 226));
    g.Line({W * 0.64f, 0.52f}, {W * 0.7f, 0.6f}, 0.012f, Rgb(150, 156, 170));
    g.Circle({W * 0.92f, 0.9f}, 0.03f, Rgb(255, 59, 120));
}

void TugOfWar(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(70, 120, 230), Rgb(140, 200, 255));
    // Two platforms over a dark drop, edged in the teams' colours.
    g.Box({W * 0.5f, 0.1f}, {W * 0.12f, 0.2f}, 0, Rgb(40, 30, 70));
    // The platforms end at W * 0.44 and W * 0.56 and cover the sides of the dark box, which spans
    // W * 0.38 to W * 0.62. At their height, the gap between them is what shows of the drop.
    g.Box({W * 0.18f, 0.2f}, {W * 0.26f, 0.1f}, 0.02f, Rgb(236, 222, 196));
    g.Box({W * 0.82f, 0.2f}, {W * 0.26f, 0.1f}, 0.02f, Rgb(236, 222, 196));
    g.Box({W * 0.18f, 0.29f}, {W * 0.26f, 0.012f}, 0, Rgb(38, 180, 120));
    g.Box({W * 0.82f, 0.29f}, {W * 0.26f, 0.012f}, 0, Rgb(226, 62, 70));
    // Warning stripes on both lips, stepping away from the drop and starting with yellow. They are
    // slightly taller than the team-coloured edge, so they cover its full height.
    for (int i = 0; i < 5; ++i) {
        g.Box({W * 0.405f - i * 0.022f, 0.29f}, {0.011f, 0.013f}, 0, i % 2 ? kDark : Rgb(255, 204, 40));
        g.Box({W * 0.595f + i * 0.022f, 0.29f}, {0.011f, 0.013f}, 0, i % 2 ? kDark : Rgb(255, 204, 40));
    }
    // The rope, taut across the drop, with its red flag in the middle.
    g.Line({W * 0.04f, 0.5f}, {W * 0.96f, 0.47f}, 0.03f, Rgb(170, 120, 70));
    for (int i = 0; i < 14; ++i) {
        // The strand marks follow the rope through hand-set numbers: it falls 0.03 over W * 0.92,
        // or about 0.0021 for each step of W * 0.065. A change to the rope's slope has to be
        // repeated in that factor.
        float x = W * (0.06f + i * 0.065f);
        g.Line({x, 0.495f - i * 0.0021f}, {x + 0.025f, 0.478f - i * 0.0021f}, 0.007f, Rgb(130, 88, 48));
    }
    g.Poly({{W * 0.5f, 0.48f}, {W * 0.5f, 0.36f}, {W * 0.56f, 0.42f}}, Rgb(240, 50, 70));
    // Green team leaning back on the left, red team on the right.
    Player(g, {W * 0.1f, 0.26f}, 0.36f, kTrack, 0.5f, -0.08f);
    Player(g, {W * 0.24f, 0.26f}, 0.36f, kTrack, 0.5f, -0.08f);
    Player(g, {W * 0.76f, 0.26f}, 0.36f, Rgb(226, 62, 70), -0.5f, 0.08f);
    Player(g, {W * 0.9f, 0.26f}, 0.36f, Rgb(226, 62, 70), -0.5f, 0.08f);
    // The power meter: zones from red at the edges to green in the middle, and its needle.
    const Vector2 hub{W * 0.5f, 0.62f};
    // Indexed by 4 - |i| below: the outermost spokes take entry 0 and the middle one entry 4, so
    // the number of colours and the loop's range belong together.
    const Color zones[] = {Rgb(226, 62, 70), Rgb(255, 140, 40), Rgb(255, 210, 50), Rgb(170, 230, 60), Rgb(40, 220, 110)};
    g.Circle(hub + Vector2{0, 0.09f}, 0.2f, Rgb(24, 18, 44, 0.85f));
    for (int i = -4; i <= 4; ++i) {
        // Radians from straight up, hence sine for x and cosine for y. The spokes reach 0.68 to
        // either side, and the needle at 0.2 lies nearest the spoke at 0.17, just right of the
        // green.
        const float a = i * 0.17f;
        const Vector2 d{std::sin(a), std::cos(a)};
        g.Line(hub + d * 0.12f, hub + d * 0.2f, 0.035f, zones[4 - std::abs(i)]);
    }
    g.Line(hub, hub + Vector2{std::sin(0.2f), std::cos(0.2f)} * 0.19f, 0.016f, Color::white());
    g.Circle(hub, 0.025f, Rgb(255, 204, 40));
}

void Marbles(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(236, 112, 146), Rgb(255, 170, 190));
    // The crowd watching from behind the far rail.
    const Color suits[] = {Rgb(38, 186, 160), Rgb(230, 60, 80), Rgb(60, 110, 230), Rgb(250, 150, 40)};
    // The feet at y 0.76 are below the board's far edge at 0.82, so the board painted next hides
    // them and the crowd seems to stand behind it.
    for (int i = 0; i < 4; ++i) Player(g, {W * (0.28f + 0.15f * i), 0.76f}, 0.22f, suits[i]);
    // The sand board in its wooden frame, seen from behind the throwing line.
    g.Poly({{W * 0.02f, 0}, {W * 0.98f, 0}, {W * 0.8f, 0.82f}, {W * 0.2f, 0.82f}}, Rgb(142, 92, 52));
    g.Poly({{W * 0.08f, 0}, {W * 0.92f, 0}, {W * 0.76f, 0.78f}, {W * 0.24f, 0.78f}}, Rgb(232, 200, 146));
    for (int i = 0; i < 5; ++i) {  // rake lines
        // The inset follows the sand's slanted side, which moves from 0.08 to 0.24 of the width
        // over a height of 0.78, about 0.2 per unit of y.
        const float y = 0.12f + i * 0.14f, inset = 0.08f + y * 0.2f;
        g.Line({W * inset, y}, {W * (1 - inset), y}, 0.006f, Rgb(206, 170, 115));
    }
    // The hole with its chalk ring, two stones beside it, the blocks across the way.
    g.Ellipse({W * 0.56f, 0.66f}, {0.1f, 0.035f}, Rgb(250, 246, 232));
    g.Ellipse({W * 0.56f, 0.66f}, {0.068f, 0.022f}, Rgb(34, 22, 16));
    g.Ellipse({W * 0.4f, 0.6f}, {0.045f, 0.03f}, Rgb(150, 150, 160));
    g.Ellipse({W * 0.7f, 0.63f}, {0.035f, 0.024f}, Rgb(150, 150, 160));
    g.Box({W * 0.3f, 0.4f}, {0.14f, 0.035f}, 0.005f, Rgb(238, 115, 148), 6);
    g.Box({W * 0.72f, 0.5f}, {0.11f, 0.03f}, 0.005f, Rgb(52, 140, 153), -6);
    // The preview's path and the aim arrow from the marble in hand.
    for (int i = 0; i < 6; ++i) {
        // t stops at 5/7, so the dots end near y 0.53, at the lower edge of the rolling marble,
        // while their alpha falls from 0.9 to 0.54.
        const float t = i / 7.0f;
        g.Circle({W * (0.5f + 0.06f * t), 0.24f + 0.4f * t}, 0.008f, {1, 1, 1, 0.9f - 0.5f * t});
    }
    g.Poly({{W * 0.5f, 0.36f}, {W * 0.44f, 0.26f}, {W * 0.56f, 0.26f}}, Rgb(255, 214, 50));
    // Glass marbles: the one in hand, one on its way, the rest waiting.
    struct M {
        // x is a fraction of the picture's width; y and r are in picture heights.
        float x, y, r;
        Color c;
    } ms[] = {{0.5f, 0.14f, 0.075f, Rgb(80, 160, 255)},
              {0.545f, 0.56f, 0.035f, Rgb(255, 90, 115)},
              {0.72f, 0.09f, 0.03f, Rgb(90, 235, 150)},
              {0.79f, 0.09f, 0.03f, Rgb(255, 190, 60)},
              {0.86f, 0.09f, 0.03f, Rgb(190, 130, 255)}};
    for (const M& m : ms) {
        Vector2 c{W * m.x, m.y};
        g.Ellipse(c + Vector2{0.01f, -m.r * 0.85f}, {m.r, m.r * 0.3f}, {0, 0, 0, 0.22f}, 0.015f);
        // The darker full disc is mostly covered by a brighter one of 0.85 r, moved up and left by
        // 0.12 r each way. What stays visible is a shaded crescent, about 0.32 r at its widest, at
        // the lower right.
        g.Circle(c, m.r, m.c * Color(0.75f, 0.75f, 0.75f, 1));
        g.Circle(c + Vector2{-m.r * 0.12f, m.r * 0.12f}, m.r * 0.85f, m.c);
        g.Line(c + Vector2{-m.r * 0.45f, -m.r * 0.2f}, c + Vector2{m.r * 0.45f, m.r * 0.25f}, m.r * 0.28f,
               {1, 0.95f, 0.6f, 0.9f});
        g.Circle(c + Vector2{-m.r * 0.35f, m.r * 0.38f}, m.r * 0.25f, {1, 1, 1, 0.75f}, m.r * 0.1f);
    }
}

void GlassBridge(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(16, 20, 48), Rgb(44, 60, 120));
    for (int i = 0; i < 14; ++i)  // far lights
        g.Circle({W * (0.05f + 0.073f * i), 0.9f - 0.04f * (i % 3)}, 0.006f, {1, 1, 1, 0.6f});
    // Rows of panes in perspective: near rows are wide and low.
    for (int row = 0; row < 4; ++row) {
        float t = row / 3.0f;
        // The quadratic ease bunches the far rows together: y comes out at about 0.12, 0.45, 0.64
        // and 0.71, while s shrinks the panes from 1 to 0.4.
        float y = 0.12f + 0.62f * (1 - (1 - t) * (1 - t)) * 0.95f;
        float s = 1.0f - 0.6f * t;
        for (int side = -1; side <= 1; side += 2) {
            Vector2 c{W * 0.5f + side * 0.2f * s, y};
            Vector2 half{0.16f * s, 0.07f * s};
            bool broken = row == 1 && side == 1;
            g.Box(c, half + Vector2{0.012f, 0.012f}, 0.01f, Rgb(120, 160, 220, 0.8f));
            if (broken) {
                g.Box(c, half, 0.01f, Rgb(10, 12, 30));
                // Shard corners are fractions of `half`, so they stay attached to the frame if the
                // broken pane is moved to another row.
                g.Poly({c + Vector2{-half.x, half.y}, c + Vector2{-half.x * 0.3f, half.y * 0.2f},
                        c + Vector2{-half.x * 0.8f, -half.y * 0.2f}},
                       Rgb(170, 220, 255, 0.8f));
                g.Poly({c + Vector2{half.x, -half.y}, c + Vector2{half.x * 0.4f, -half.y * 0.5f},
                        c + Vector2{half.x, half.y * 0.3f}},
                       Rgb(170, 220, 255, 0.8f));
            } else {
                g.Box(c, half, 0.01f, Rgb(150, 220, 255, 0.55f));
                g.Line(c + Vector2{-half.x * 0.7f, half.y * 0.1f}, c + Vector2{-half.x * 0.3f, half.y * 0.6f},
                       0.01f * s, {1, 1, 1, 0.6f});
            }
        }
    }
    Player(g, {W * 0.3f, 0.27f}, 0.3f, kTrack, 0.3f);
}

void Sniper(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(70, 110, 60), Rgb(150, 190, 110));
    g.Box({W * 0.5f, 0.1f}, {W, 0.16f}, 0, Rgb(220, 196, 140));
    Player(g, {W * 0.5f, 0.3f}, 0.34f, kTrack, 0.6f);
    Player(g, {W * 0.2f, 0.22f}, 0.26f, kTrack, -0.4f);
    Player(g, {W * 0.82f, 0.24f}, 0.26f, kTrack, 0.2f);
    Vector2 c{W * 0.5f, 0.5f};
    g.Circle(c, 0.36f, {0, 0, 0, 0.12f});
    g.Ring(c, 0.33f, 0.03f, Rgb(255, 64, 64));
    g.Ring(c, 0.18f, 0.012f, Rgb(255, 64, 64, 0.8f));
    // Each arm runs from 0.42 to 0.08 off the centre: beyond the outer ring's edge at 0.345, and
    // short of the middle, so the dot stands free. The sight is painted after the players to lie
    // over them.
    g.Line(c + Vector2{-0.42f, 0}, c + Vector2{-0.08f, 0}, 0.016f, Rgb(255, 64, 64));
    g.Line(c + Vector2{0.08f, 0}, c + Vector2{0.42f, 0}, 0.016f, Rgb(255, 64, 64));
    g.Line(c + Vector2{0, -0.42f}, c + Vector2{0, -0.08f}, 0.016f, Rgb(255, 64, 64));
    g.Line(c + Vector2{0, 0.08f}, c + Vector2{0, 0.42f}, 0.016f, Rgb(255, 64, 64));
    g.Circle(c, 0.015f, Rgb(255, 64, 64));
}

void KillAll(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(150, 20, 40), Rgb(240, 70, 70));
    g.Star({W * 0.42f, 0.5f}, 0.5f, 0.32f, 12, Rgb(255, 140, 60, 0.5f), 0);
    // The court floor with its painted ring.
    g.Box({W * 0.5f, 0.1f}, {W, 0.16f}, 0, Rgb(110, 196, 184));
    g.Ellipse({W * 0.5f, 0.12f}, {0.3f, 0.05f}, {1, 1, 1, 0.6f});
    // The floor's colour over the white ellipse leaves a ring, 0.06 wide at the sides and 0.015 at
    // top and bottom. It has to match the floor box, or the inside shows as a patch.
    g.Ellipse({W * 0.5f, 0.12f}, {0.24f, 0.035f}, Rgb(110, 196, 184));
    // Two of the crowd running off to the right, one already down.
    Player(g, {W * 0.82f, 0.16f}, 0.36f, Rgb(230, 80, 150), 1.0f, 0.06f);
    Player(g, {W * 0.66f, 0.2f}, 0.3f, Rgb(70, 120, 230), 0.9f, 0.05f);
    // Player draws upright figures, so the fallen one is a thick stroke with a head at its end.
    g.Line({W * 0.52f, 0.08f}, {W * 0.7f, 0.06f}, 0.05f, Rgb(240, 180, 40));
    g.Circle({W * 0.73f, 0.065f}, 0.035f, kSkin);
    // The hunter in green, a bat raised over the shoulder.
    const Vector2 feet{W * 0.3f, 0.12f};
    Player(g, feet, 0.58f, kTrack, 0.5f, -0.02f);
    const Vector2 hand{feet.x + 0.1f, feet.y + 0.5f};
    g.Line(hand, hand + Vector2{-0.12f, 0.24f}, 0.05f, Rgb(150, 96, 50));
    g.Line(hand + Vector2{-0.08f, 0.16f}, hand + Vector2{-0.14f, 0.28f}, 0.075f, Rgb(170, 110, 60));
    // A hammer on its way, with its speed lines.
    const Vector2 h{W * 0.66f, 0.7f};
    g.Line(h + Vector2{-0.06f, -0.06f}, h + Vector2{0.05f, 0.05f}, 0.03f, Rgb(150, 96, 50));
    // Turned by 45 degrees, the slope of the handle, and painted after it to cover its tip.
    g.Box(h + Vector2{0.06f, 0.06f}, {0.07f, 0.04f}, 0.01f, Rgb(200, 204, 214), 45);
    for (int i = 0; i < 3; ++i)
        g.Line(h + Vector2{-0.12f - 0.04f * i, -0.02f + 0.05f * i}, h + Vector2{-0.2f - 0.04f * i, -0.02f + 0.05f * i},
               0.012f, {1, 1, 1, 0.6f});
}

void KeepAlive(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(24, 92, 150), Rgb(70, 160, 210));
    for (int i = 0; i < 6; ++i)  // wave crests
        g.Line({W * (0.05f + 0.17f * i), 0.9f - 0.05f * (i % 2)}, {W * (0.12f + 0.17f * i), 0.9f - 0.05f * (i % 2)},
               0.012f, {1, 1, 1, 0.35f});
    // The deck, seen from above its near edge.
    g.Poly({{W * 0.1f, 0.06f}, {W * 0.9f, 0.06f}, {W * 0.8f, 0.78f}, {W * 0.2f, 0.78f}}, Rgb(236, 104, 140));
    g.Poly({{W * 0.12f, 0.1f}, {W * 0.88f, 0.1f}, {W * 0.79f, 0.76f}, {W * 0.21f, 0.76f}}, Rgb(245, 222, 180));
    // Two throwers' range rings, one user's.
    for (const auto& [c, r] : {std::pair{Vector2{W * 0.33f, 0.56f}, Vector2{0.2f, 0.1f}},
                               std::pair{Vector2{W * 0.7f, 0.47f}, Vector2{0.22f, 0.11f}}}) {
        g.Ellipse(c, r, Rgb(235, 70, 80, 0.7f));
        // Deck colour hollows the red ellipse into a thin rim, and the faint red laid on next
        // tints the inside. The ring therefore needs plain deck beneath it and must come before
        // the players.
        g.Ellipse(c, r - Vector2{0.012f, 0.008f}, Rgb(245, 222, 180));
        g.Ellipse(c, r, Rgb(235, 70, 80, 0.12f));
    }
    Player(g, {W * 0.33f, 0.5f}, 0.2f, Rgb(230, 80, 150), 0.3f);
    Player(g, {W * 0.7f, 0.43f}, 0.22f, Rgb(250, 190, 40), -0.4f, -0.02f);
    Player(g, {W * 0.5f, 0.16f}, 0.3f, kTrack, 0.9f, 0.03f);
    g.Ring({W * 0.5f, 0.17f}, 0.16f, 0.012f, Rgb(255, 214, 50));
    // A hammer tumbling past the user, its whoosh behind it.
    const Vector2 h{W * 0.64f, 0.29f};
    for (int i = 1; i <= 3; ++i)
        g.Line(h + Vector2{0.035f * i, 0.03f * i}, h + Vector2{0.035f * i + 0.05f, 0.03f * i + 0.03f}, 0.012f,
               {1, 1, 1, 0.6f});
    // Handle and head share the 35 degree turn, and the head's centre lies up the handle's turned
    // axis, so the angle and both offsets have to change together.
    g.Box(h + Vector2{-0.015f, 0.01f}, {0.012f, 0.07f}, 0.006f, Rgb(140, 90, 50), 35);
    g.Box(h + Vector2{-0.045f, 0.055f}, {0.055f, 0.03f}, 0.01f, Rgb(90, 96, 110), 35);
}

void RightChoice(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(240, 130, 40), Rgb(255, 200, 90));
    // The nine tiles as the round reveals them: three safe with their ring, the rest wrong with spikes.
    const float step = 0.24f, half = 0.105f;
    const Vector2 mid{W * 0.5f, 0.47f};
    g.Box(mid + Vector2{0, -0.02f}, {step * 1.5f + 0.02f, step * 1.5f + 0.02f}, 0.04f, Rgb(90, 70, 110));
    // Ordered row by row from the top left, so the safe tiles form a diagonal; entry 4 is the
    // middle tile, where the player is placed.
    const bool safe[9] = {true, false, false, false, true, false, false, false, true};
    for (int i = 0; i < 9; ++i) {
        // i % 3 is the column and i / 3 the row, counted downwards: i 5 gives {0.24, 0}, the
        // right-hand tile of the middle row.
        const Vector2 c = mid + Vector2{(i % 3 - 1) * step, (1 - i / 3) * step};
        const Color face = safe[i] ? Rgb(60, 220, 140) : Rgb(238, 64, 64);
        g.Box(c + Vector2{0, -0.012f}, {half, half}, 0.025f, face * Color(0.7f, 0.7f, 0.7f, 1));
        g.Box(c, {half, half}, 0.025f, face);
        if (safe[i]) {
            g.Circle(c, 0.07f, {1, 1, 1, 0.9f});
            g.Circle(c, 0.05f, face);
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            // k walks a 2 x 2 grid, with offsets of 0.045 to either side on both axes.
            const Vector2 at = c + Vector2{(k % 2 - 0.5f) * 0.09f, (k / 2 - 0.5f) * 0.09f};
            g.Poly({at + Vector2{-0.025f, -0.02f}, at + Vector2{0.025f, -0.02f}, at + Vector2{0, 0.035f}},
                   Rgb(235, 235, 240));
        }
    }
    Player(g, mid + Vector2{0, -0.07f}, 0.28f, kTrack, 0.2f);
}

void BombArena(Painter& g) {
    const float W = g.aspect();
    g.Gradient(Rgb(250, 110, 150), Rgb(255, 180, 200));
    // The arena's floor seen from above the rim, the red ring closing on it.
    Vector2 floor{W * 0.5f, 0.2f};
    g.Ellipse(floor, {W * 0.62f, 0.2f}, Rgb(255, 205, 215));
    g.Ellipse(floor, {W * 0.4f, 0.12f}, Rgb(245, 160, 180));
    // Ring draws circles, so this flattened band passes its own function to Fill. As in Ellipse,
    // scaling by the smaller radius makes it uneven: 0.016 thick at top and bottom and about 3.8
    // times that at the sides, which the wider bounds leave room for.
    g.Fill(
        [=](Vector2 p) {
            const Vector2 q{(p.x - floor.x) / (W * 0.5f), (p.y - floor.y) / 0.155f};
            return std::fabs(std::sqrt(q.x * q.x + q.y * q.y) - 1) * 0.155f - 0.008f;
        },
        Rgb(230, 30, 40), {floor.x - W * 0.55f, floor.y - 0.18f, floor.x + W * 0.55f, floor.y + 0.18f});
    // The warning mark where the bomb will land.
    Vector2 mark{W * 0.4f, 0.19f};
    g.Ellipse(mark, {0.16f, 0.05f}, Rgb(255, 40, 30, 0.45f));
    g.Fill(
        [=](Vector2 p) {
            const Vector2 q{(p.x - mark.x) / 0.16f, (p.y - mark.y) / 0.05f};
            return std::fabs(std::sqrt(q.x * q.x + q.y * q.y) - 1) * 0.05f - 0.004f;
        },
        Rgb(255, 60, 40), {mark.x - 0.18f, mark.y - 0.07f, mark.x + 0.18f, mark.y + 0.07f});
    // The bomb coming down on it, with its fuse alight.
    Vector2 c{W * 0.4f, 0.55f};
    for (int i = 0; i < 3; ++i)
        g.Line(c + Vector2{-0.1f + i * 0.1f, 0.2f}, c + Vector2{-0.1f + i * 0.1f, 0.32f}, 0.015f, {1, 1, 1, 0.6f});
    g.Circle(c, 0.17f, Rgb(40, 34, 60));
    g.Circle(c + Vector2{-0.06f, 0.06f}, 0.05f, {1, 1, 1, 0.3f}, 0.02f);
    g.Box(c + Vector2{0.09f, 0.14f}, {0.04f, 0.035f}, 0.01f, Rgb(80, 74, 100), -40);
    g.Line(c + Vector2{0.12f, 0.17f}, c + Vector2{0.18f, 0.24f}, 0.014f, Rgb(190, 150, 100));
    Vector2 spark = c + Vector2{0.19f, 0.26f};
    g.Circle(spark, 0.06f, Rgb(255, 220, 80, 0.5f), 0.03f);
    g.Star(spark, 0.055f, 0.024f, 8, Rgb(255, 220, 80), 0);
    // A player running clear of it.
    Player(g, {W * 0.74f, 0.12f}, 0.3f, kTrack, 1.0f, 0.06f);
}

void Unknown(Painter& g) {
    g.Gradient(Rgb(90, 80, 120), Rgb(150, 140, 180));
    g.Circle({g.aspect() * 0.5f, 0.5f}, 0.2f, {1, 1, 1, 0.3f});
}

// ---- lookup ----

using Draw = void (*)(Painter&);
// Built on the first call and kept for the life of the process. Keys must equal the scene ids
// exactly; an id without an entry gets the Unknown picture.
const std::map<std::string, Draw>& Pictures() {
    static const std::map<std::string, Draw> m = {
        {"3_Battle_RedGreen", RedGreen}, {"4_Battle_Dalgona", Dalgona},         {"5_Battle_TugOfWar", TugOfWar},
        {"6_Battle_Marbles", Marbles},   {"7_Battle_GlassBridge", GlassBridge}, {"8_Battle_Sniper", Sniper},
        {"9_Battle_KillAll", KillAll},   {"10_Battle_KeepAlive", KeepAlive},    {"11_Battle_RightChoice", RightChoice},
        {"12_Battle_Bomb", BombArena},
    };
    return m;
}

}  // namespace

// Paints on the first request for an id and afterwards returns the same shared sprite, so a change
// to it would show wherever it is used. Unlisted ids are cached too, each under its own key. The
// map has no lock, so calls must not overlap between threads.
std::shared_ptr<Sprite> Thumbnail(const std::string& sceneId) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    auto it = cache.find(sceneId);
    if (it != cache.end()) return it->second;
    Painter g(kW, kH);
    auto p = Pictures().find(sceneId);
    (p == Pictures().end() ? Unknown : p->second)(g);
    return cache[sceneId] = g.Finish("thumb_" + sceneId, 0.07f);
}

// Cached by look.prefab alone: two looks with the same prefab share the picture painted first,
// even if their colours differ. The canvas is square, so x also runs 0 .. 1.
std::shared_ptr<Sprite> Portrait(const CharacterLook& look) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    auto it = cache.find(look.prefab);
    if (it != cache.end()) return it->second;
    Painter g(256, 256);
    g.Gradient(look.trim * Color(0.75f, 0.75f, 0.75f, 1), look.trim);
    const Vector2 c{0.5f, 0.5f};
    g.Circle(c + Vector2{0, 0.08f}, 0.42f, {1, 1, 1, 0.18f}, 0.08f);
    // Shoulders in the suit, with the trim down the front and the number patch.
    g.Ellipse({0.5f, 0.02f}, {0.4f, 0.3f}, look.suit);
    g.Box({0.5f, 0.12f}, {0.035f, 0.14f}, 0.01f, look.trim);
    g.Box({0.36f, 0.14f}, {0.07f, 0.045f}, 0.01f, Color::white());
    // The neck is a shade darker than the face and painted before the head, which overlaps its
    // top.
    g.Box({0.5f, 0.33f}, {0.06f, 0.06f}, 0.02f, look.skin * Color(0.9f, 0.9f, 0.9f, 1));  // neck
    // Head, hair and a cap for the looks that wear one.
    const Vector2 head{0.5f, 0.54f};
    g.Circle(head + Vector2{0, 0.035f}, 0.2f, look.hair);
    g.Circle(head + Vector2{0, -0.01f}, 0.175f, look.skin);
    // Other kinds of head wear add nothing to the portrait. The hat covers the top of the hair,
    // and the eyes and mouth follow it.
    if (look.headWear == HeadWear::Cap || look.headWear == HeadWear::Beanie)
        g.Box(head + Vector2{0, 0.15f}, {0.2f, 0.06f}, 0.05f, look.hat);
    g.Circle(head + Vector2{-0.065f, 0}, 0.022f, kDark);
    g.Circle(head + Vector2{0.065f, 0}, 0.022f, kDark);
    g.Line(head + Vector2{-0.045f, -0.075f}, head + Vector2{0.045f, -0.075f}, 0.018f, kDark);
    return cache[look.prefab] = g.Finish("portrait_" + look.prefab, 0.12f);
}

// Shapes are in picture heights, so the design scales with `size`, which must be above zero
// because the painter divides by it.
std::shared_ptr<Sprite> Padlock(int size) {
    Painter g(size, size);
    const Vector2 c{0.5f, 0.5f};
    // With no gradient beneath, the 0.92 alpha mixes with the painter's black and darkens the disc
    // a little; it does not make the sprite see-through.
    g.Circle(c, 0.5f, Rgb(32, 24, 52, 0.92f));
    // The shackle is a full ring whose lower part disappears under the body painted next.
    g.Ring(c + Vector2{0, 0.12f}, 0.15f, 0.07f, Rgb(255, 196, 46));
    g.Box(c + Vector2{0, -0.1f}, {0.22f, 0.17f}, 0.05f, Rgb(255, 196, 46));
    g.Circle(c + Vector2{0, -0.07f}, 0.045f, Rgb(32, 24, 52));
    g.Line(c + Vector2{0, -0.08f}, c + Vector2{0, -0.17f}, 0.04f, Rgb(32, 24, 52));
    // The disc's own edge is the sprite's edge: corners transparent.
    return g.Finish("padlock", 0.5f);
}

}  // namespace menuart
