// Every image of the game: clean vector shapes with glow on deep space. Ships and projectiles point up.
#include <cmath>

#include "assetgen.h"

namespace assetgen {
namespace {

using namespace ag;

const Col kCyan = hex(0x49f2ff), kBlue = hex(0x3a7bff), kWhite = hex(0xffffff);
const Col kDeepTop = hex(0x060a22), kDeepBottom = hex(0x150b33);

// An approximate distance, exact along the shorter axis and too small along the longer one. With
// radii 148 and 46, a point 10 pixels past the right tip reads about 3.1, so strokes and glows
// come out wider at the tips.
Sdf ellipse(V2 c, float rx, float ry) {
  return [=](V2 p) {
    V2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    return (length(q) - 1.0f) * std::min(rx, ry);
  };
}

// Right half of an outline in units of the image (x from the centre line, y from the top), mirrored.
Sdf hull(const std::vector<V2>& norm, float w, float h) {
  // x runs from 0 on the centre line to 0.5 at the canvas edge. On a 500 x 520 canvas {0.43, 0.70}
  // becomes (465, 364), and its mirror image lands at (35, 364).
  std::vector<V2> pts;
  for (V2 p : norm) pts.push_back({w * 0.5f + p.x * w, p.y * h});
  return mirrored(pts, w * 0.5f);
}

// Soft glow, a gradient body and a bright rim: the look every piece shares.
void neon(Canvas& c, const Sdf& s, Col rim, const Paint& body, float rimWidth, float glowRadius,
          float glowAlpha = 0.55f) {
  // The glow also fills the interior, so the body goes over it and the rim last, half its width
  // outside the edge. A translucent body lets the glow shine through. Radius 0 has to skip this
  // call, because glow divides by the radius.
  if (glowRadius > 0) c.glow(s, glowRadius, withAlpha(rim, glowAlpha));
  c.fill(s, body);
  c.stroke(s, rimWidth, rim);
}

// r is the reach of the light, not its disc: the solid dot has radius r / 2 and the halo fades
// around it.
void light(Canvas& c, V2 p, float r, Col col) {
  c.glow(circle(p, r * 0.5f), r * 0.8f, withAlpha(col, 0.8f));
  c.fill(circle(p, r * 0.5f), mix(col, kWhite, 0.6f));
}

void space(Canvas& c) {
  c.openEdges(kAllEdges);  // a backdrop: opaque to every edge
  // This opaque paint makes the whole picture opaque, so savePng stores it as RGB. It has to come
  // before the glows and stars, which it would otherwise cover.
  c.paint(vertical(kDeepTop, kDeepBottom, 0, float(c.height())));
  float w = float(c.width()), h = float(c.height());
  c.glow(circle({w * 0.8f, h * 0.2f}, 1), w * 0.25f, hex(0x3b2a8a, 0.35f));
  c.glow(circle({w * 0.15f, h * 0.75f}, 1), w * 0.3f, hex(0x123f7a, 0.3f));
  // The seed comes from the canvas size, so two backdrops of the same size get the same stars;
  // resultsBackground and aboutPage, both 640 x 1136, share one sky.
  Rng rng(uint64_t(c.width()) * 31 + c.height());
  // One star for each 2500 square pixels: 640 x 1136 gives 290 and 1024 x 512 gives 209.
  int stars = int(w * h / 2500);
  for (int i = 0; i < stars; ++i) {
    // Braced initialisers are evaluated left to right, so x is drawn before y with any compiler.
    // Plain function arguments carry no such promise, and reordering the draws would change every
    // star that follows.
    V2 p{rng.range(0, w), rng.range(0, h)};
    float r = rng.range(0.4f, 1.4f);
    c.fill(circle(p, r), hex(0xcfe6ff, rng.range(0.3f, 0.9f)));
  }
}

// ---------------------------------------------------------------- small pictograms (centre, size)

void iconBolt(Canvas& c, V2 p, float s, Col col) {
  // The rounded ends add to the length: 0.84 s between the end points plus 0.09 s at each end
  // makes the bolt 1.02 s tall, slightly more than its nominal size.
  Sdf bolt = capsule({p.x, p.y - s * 0.42f}, {p.x, p.y + s * 0.42f}, s * 0.09f);
  c.glow(bolt, s * 0.12f, withAlpha(col, 0.9f));
  c.fill(bolt, mix(col, kWhite, 0.7f));
}

void iconBullets(Canvas& c, V2 p, float s, Col col) {
  for (int i = -1; i <= 1; ++i) {
    // Bullets stand 0.3 s apart and are 0.2 s wide, leaving gaps of 0.1 s. The nose ellipse is
    // centred on the top of the case, at -0.16 s, and has its width, so the two meet without a
    // step.
    float x = p.x + i * s * 0.3f;
    Sdf b = unite(box({x, p.y + s * 0.12f}, {s * 0.1f, s * 0.28f}, s * 0.02f),
                  ellipse({x, p.y - s * 0.16f}, s * 0.1f, s * 0.2f));
    c.glow(b, s * 0.08f, withAlpha(col, 0.6f));
    c.fill(b, vertical(mix(col, kWhite, 0.5f), col, p.y - s * 0.4f, p.y + s * 0.4f));
  }
}

Sdf rocketShape(V2 p, float s) {
  Sdf body = unite(box({p.x, p.y + s * 0.08f}, {s * 0.12f, s * 0.28f}, s * 0.04f),
                   ellipse({p.x, p.y - s * 0.2f}, s * 0.12f, s * 0.26f));
  // The fins are one polygon running across the centre line. They start at 0.1 s while the body is
  // 0.12 s wide on each side, so the overlap hides the joint.
  Sdf fins = mirrored({{p.x + s * 0.1f, p.y + s * 0.1f},
                       {p.x + s * 0.28f, p.y + s * 0.36f},
                       {p.x + s * 0.28f, p.y + s * 0.46f},
                       {p.x + s * 0.1f, p.y + s * 0.36f}},
                      p.x);
  return unite(body, fins);
}

void iconRocket(Canvas& c, V2 p, float s, Col col) {
  Sdf r = rocketShape(p, s);
  c.glow(r, s * 0.08f, withAlpha(col, 0.6f));
  c.fill(r, vertical(mix(col, kWhite, 0.6f), col, p.y - s * 0.45f, p.y + s * 0.45f));
  c.fill(circle({p.x, p.y - s * 0.1f}, s * 0.06f), hex(0x10204a));
}

Sdf bombShape(V2 p, float s) {
  Sdf body = circle({p.x, p.y + s * 0.08f}, s * 0.34f);
  // The cap reaches down to -0.22 s and the ball up to -0.26 s; that overlap is what joins them
  // into one outline.
  Sdf cap = box({p.x, p.y - s * 0.3f}, {s * 0.1f, s * 0.08f}, s * 0.02f);
  return unite(body, cap);
}

void iconBomb(Canvas& c, V2 p, float s, Col col) {
  Sdf b = bombShape(p, s);
  c.glow(b, s * 0.08f, withAlpha(col, 0.6f));
  // The highlight sits up and to the left of the ball's centre, which makes the flat disc read as
  // a sphere lit from there.
  c.fill(b,
         radial(mix(col, kWhite, 0.55f), mix(col, hex(0x000000), 0.35f), {p.x - s * 0.1f, p.y}, s * 0.45f));
  // The fuse starts at the cap's top edge, 0.38 s above the centre, and the spark is placed just
  // past its far end; moving one means moving the others.
  Sdf fuse = capsule({p.x + s * 0.04f, p.y - s * 0.38f}, {p.x + s * 0.2f, p.y - s * 0.48f}, s * 0.025f);
  c.fill(fuse, hex(0xffe9a8));
  light(c, {p.x + s * 0.22f, p.y - s * 0.49f}, s * 0.08f, hex(0xffc040));
}

Sdf shieldShape(V2 p, float s) {
  return mirrored({{p.x, p.y - s * 0.44f},
                   {p.x + s * 0.36f, p.y - s * 0.3f},
                   {p.x + s * 0.32f, p.y + s * 0.08f},
                   {p.x + s * 0.16f, p.y + s * 0.32f},
                   {p.x, p.y + s * 0.44f}},
                  p.x);
}

void iconShield(Canvas& c, V2 p, float s, Col col) {
  Sdf sh = shieldShape(p, s);
  c.glow(sh, s * 0.08f, withAlpha(col, 0.6f));
  // The fill is translucent on purpose of the layering below it: the glow painted inside the
  // outline shows through and tints the shield.
  c.fill(sh, vertical(withAlpha(mix(col, kWhite, 0.3f), 0.55f), withAlpha(col, 0.25f), p.y - s * 0.4f,
                      p.y + s * 0.4f));
  c.stroke(sh, s * 0.06f, mix(col, kWhite, 0.4f));
}

// Shared by the ship icon and the logo. The outline spans 0.87 s in height and 0.84 s in width, so
// the logo's size of 260 gives a ship about 226 pixels tall.
Sdf shipShape(V2 p, float s) {
  return mirrored({{p.x, p.y - s * 0.45f},
                   {p.x + s * 0.08f, p.y - s * 0.15f},
                   {p.x + s * 0.42f, p.y + s * 0.25f},
                   {p.x + s * 0.4f, p.y + s * 0.38f},
                   {p.x + s * 0.12f, p.y + s * 0.3f},
                   {p.x + s * 0.06f, p.y + s * 0.42f},
                   {p.x, p.y + s * 0.38f}},
                  p.x);
}

void iconShip(Canvas& c, V2 p, float s, Col col) {
  Sdf sh = shipShape(p, s);
  c.glow(sh, s * 0.07f, withAlpha(col, 0.6f));
  c.fill(sh, vertical(mix(col, kWhite, 0.6f), col, p.y - s * 0.4f, p.y + s * 0.4f));
}

void iconCross(Canvas& c, V2 p, float s, Col col) {
  Sdf x = unite(box(p, {s * 0.36f, s * 0.12f}, s * 0.04f), box(p, {s * 0.12f, s * 0.36f}, s * 0.04f));
  c.glow(x, s * 0.1f, withAlpha(col, 0.7f));
  c.fill(x, vertical(mix(col, kWhite, 0.6f), col, p.y - s * 0.4f, p.y + s * 0.4f));
}

void chevrons(Canvas& c, V2 p, float s, Col col, int n, bool down = false) {
  for (int i = 0; i < n; ++i) {
    // Centres the stack on p.y: two chevrons sit at -0.14 s and +0.14 s. For down the positions
    // stay the same and just the drawing order reverses.
    float y = p.y + (i - (n - 1) * 0.5f) * s * 0.28f * (down ? -1 : 1);
    // The arms end at y + dy and meet at y - dy, so a positive dy puts the tip above the arms and
    // a negative one below.
    float dy = down ? -s * 0.14f : s * 0.14f;
    Sdf ch = unite(capsule({p.x - s * 0.3f, y + dy}, {p.x, y - dy}, s * 0.055f),
                   capsule({p.x + s * 0.3f, y + dy}, {p.x, y - dy}, s * 0.055f));
    c.glow(ch, s * 0.06f, withAlpha(col, 0.6f));
    c.fill(ch, mix(col, kWhite, 0.5f));
  }
}

void label(Canvas& c, const std::string& text, V2 p, int size, Col col, float glow = 3) {
  drawText(c, kSansBoldFont, size, text, p, solid(kWhite), withAlpha(col, 0.9f), glow);
}

// ---------------------------------------------------------------- ships

Canvas playerShip() {
  // The size is kept in floats so the fractions below multiply without integer rounding; it is
  // converted once for the canvas.
  const float w = 500, h = 520;
  Canvas c{int(w), int(h)};
  Sdf body = hull({{0, 0.03f},
                   {0.05f, 0.13f},
                   {0.085f, 0.34f},
                   {0.14f, 0.47f},
                   {0.43f, 0.70f},
                   {0.45f, 0.80f},
                   {0.30f, 0.80f},
                   {0.19f, 0.86f},
                   {0.14f, 0.95f},
                   {0.05f, 0.95f},
                   {0.03f, 0.90f},
                   {0, 0.90f}},
                  w, h);
  // The exhaust light goes under the hull, which covers its upper part. The bottom edge is closed,
  // so at y = 499, 20 rows above the last, the window over 32 pixels has already dimmed it to
  // about 0.68.
  for (float x : {-1.0f, 1.0f})
    c.glow(box({w * 0.5f + x * 48, h * 0.96f}, {18, 8}, 6), 16, hex(0xff9a3a, 0.9f));
  neon(c, body, kCyan, vertical(hex(0x25509a), hex(0x0b1533), 0, h), 7, 22);
  // wing stripes and spine
  for (float x : {-1.0f, 1.0f}) {
    c.fill(capsule({w * 0.5f + x * 80, h * 0.55f}, {w * 0.5f + x * 190, h * 0.71f}, 5), hex(0x49f2ff, 0.7f));
    // Red on the left wing tip and green on the right, so the sprite is not symmetric and must not
    // be flipped.
    light(c, {w * 0.5f + x * 212, h * 0.76f}, 16, x < 0 ? hex(0xff4060) : hex(0x40ff90));
  }
  c.fill(capsule({w * 0.5f, h * 0.52f}, {w * 0.5f, h * 0.86f}, 4), hex(0x49f2ff, 0.5f));
  Sdf canopy = ellipse({w * 0.5f, h * 0.33f}, 24, 58);
  // The gradient's centre lies up and to the left of the canopy's own centre, giving the glass an
  // off-centre highlight.
  c.fill(canopy, radial(hex(0xffffff), hex(0x2bb8ff), {w * 0.5f - 6, h * 0.28f}, 60));
  c.stroke(canopy, 4, hex(0xbff9ff));
  // The nozzles come last because they overlap the hull's lower edge: they span about y = 482 to
  // 496 and the hull ends at 494.
  for (float x : {-1.0f, 1.0f}) c.fill(box({w * 0.5f + x * 48, h * 0.94f}, {16, 7}, 5), hex(0xffd9a0));
  return c;
}

Canvas enemyShip() {
  const float w = 160, h = 160;
  Canvas c{int(w), int(h)};
  Sdf body =
      hull({{0, 0.06f}, {0.09f, 0.3f}, {0.4f, 0.6f}, {0.42f, 0.8f}, {0.22f, 0.7f}, {0.12f, 0.9f}, {0, 0.8f}},
           w, h);
  c.glow(circle({w * 0.5f, h * 0.88f}, 6), 8, hex(0xff9a3a, 0.9f));
  neon(c, body, hex(0xff3b6b), vertical(hex(0x7a1838), hex(0x2a0716), 0, h), 3.5f, 9);
  c.fill(capsule({w * 0.5f, h * 0.38f}, {w * 0.5f, h * 0.62f}, 7), hex(0xffd14a));
  // This glow follows its fill, unlike the hull's. Inside the capsule it has the same colour and
  // changes nothing; outside it spills light over the hull, which a glow drawn before the body
  // could not do.
  c.glow(capsule({w * 0.5f, h * 0.38f}, {w * 0.5f, h * 0.62f}, 7), 5, hex(0xffd14a, 0.6f));
  for (float x : {-1.0f, 1.0f})
    c.fill(capsule({w * 0.5f + x * 20, h * 0.5f}, {w * 0.5f + x * 52, h * 0.66f}, 2.5f), hex(0xff7a9a, 0.8f));
  return c;
}

struct BossLook {
  // rim colours the outline and often the surface lines, top and bottom are the ends of the body
  // gradient, and accent lights the engines.
  Col rim, top, bottom, accent;
};

// The common base of the bosses: engine lights first, so the hull hides the part of them that lies
// behind it, then the body. Each caller adds its own details to the returned canvas. body and
// engines are in pixels of the w x h canvas.
Canvas bossCanvas(float w, float h, const Sdf& body, const BossLook& k, const std::vector<V2>& engines) {
  Canvas c{int(w), int(h)};
  for (V2 e : engines) c.glow(circle(e, 7), 12, withAlpha(k.accent, 0.9f));
  neon(c, body, k.rim, vertical(k.top, k.bottom, 0, h), 5, 16);
  return c;
}

Canvas bossFirst() {  // heavy gunship with two pods
  const float w = 360, h = 300;
  Sdf core = hull(
      {{0, 0.05f}, {0.1f, 0.2f}, {0.14f, 0.55f}, {0.2f, 0.62f}, {0.2f, 0.85f}, {0.08f, 0.93f}, {0, 0.9f}}, w,
      h);
  Sdf pods = unite(box({w * 0.18f, h * 0.55f}, {28, 95}, 22), box({w * 0.82f, h * 0.55f}, {28, 95}, 22));
  // The arms reach 0.32 w from the centre, exactly to the pods' centre lines at 0.18 w and 0.82 w.
  // Since core, pods and arms become one union, the rim runs around the whole ship and does not
  // cross the joints.
  Sdf arms = box({w * 0.5f, h * 0.55f}, {w * 0.32f, 16}, 6);
  BossLook k{hex(0xff8a2a), hex(0x7a3a12), hex(0x2a1006), hex(0xffc060)};
  Canvas c =
      bossCanvas(w, h, unite(core, unite(pods, arms)), k, {{w * 0.18f, h * 0.9f}, {w * 0.82f, h * 0.9f}});
  for (float x : {0.18f, 0.82f}) {
    c.fill(capsule({w * x, h * 0.2f}, {w * x, h * 0.32f}, 7), hex(0xffd9a0));
    c.fill(capsule({w * x, h * 0.45f}, {w * x, h * 0.75f}, 3), withAlpha(k.rim, 0.7f));
  }
  c.fill(ellipse({w * 0.5f, h * 0.38f}, 16, 36), radial(kWhite, hex(0xff9a3a), {w * 0.5f, h * 0.32f}, 40));
  return c;
}

Canvas bossFast() {  // slim dart, long swept wings
  const float w = 240, h = 220;
  Sdf body = hull(
      {{0, 0.03f}, {0.06f, 0.35f}, {0.46f, 0.86f}, {0.44f, 0.92f}, {0.1f, 0.78f}, {0.06f, 0.95f}, {0, 0.9f}},
      w, h);
  BossLook k{hex(0xc6ff3a), hex(0x3f6a10), hex(0x142606), hex(0xe8ff9a)};
  // A single engine on the centre line; its light at 0.93 h shows below the notch that the hull
  // leaves at 0.9 h between the two tail points.
  Canvas c = bossCanvas(w, h, body, k, {{w * 0.5f, h * 0.93f}});
  c.fill(ellipse({w * 0.5f, h * 0.38f}, 9, 26), radial(kWhite, k.rim, {w * 0.5f, h * 0.34f}, 26));
  for (float x : {-1.0f, 1.0f})
    c.fill(capsule({w * 0.5f + x * 22, h * 0.55f}, {w * 0.5f + x * 96, h * 0.84f}, 3),
           withAlpha(k.rim, 0.7f));
  return c;
}

Canvas bossBigSlow() {  // armoured hexagonal fortress
  const float w = 400, h = 340;
  std::vector<V2> hexagon;
  for (int i = 0; i < 6; ++i) {
    // Corners every 60 degrees starting at the top, on radii of 150 across and 140 down, so the
    // hexagon is slightly flattened.
    float a = (60.0f * i - 90.0f) * 3.14159265f / 180.0f;
    hexagon.push_back({w * 0.5f + 150 * std::cos(a), h * 0.5f + 140 * std::sin(a)});
  }
  // Growing by 6 rounds the corners as well as widening the shape, because the distance outside a
  // corner is measured to a point: the top moves from y = 30 to 24.
  Sdf core = grow(polygon(hexagon), 6);
  Sdf wings = hull({{0, 0.3f}, {0.46f, 0.5f}, {0.46f, 0.7f}, {0, 0.72f}}, w, h);
  BossLook k{hex(0xa05bff), hex(0x3a1d72), hex(0x120824), hex(0xd6b0ff)};
  Canvas c = bossCanvas(w, h, unite(core, wings), k,
                        {{w * 0.38f, h * 0.93f}, {w * 0.62f, h * 0.93f}, {w * 0.5f, h * 0.95f}});
  Sdf inner = polygon(hexagon);
  // A negative grow moves the edge inwards, so these strokes trace the hexagon 40 and 80 pixels
  // inside its original outline. They use the bare hexagon, so the wings leave no mark in them.
  c.stroke(grow(inner, -40), 3, withAlpha(k.rim, 0.6f));
  c.stroke(grow(inner, -80), 3, withAlpha(k.rim, 0.4f));
  c.glow(circle({w * 0.5f, h * 0.5f}, 18), 14, hex(0xe0c0ff, 0.9f));
  c.fill(circle({w * 0.5f, h * 0.5f}, 18), radial(kWhite, k.rim, {w * 0.5f, h * 0.5f}, 20));
  for (float x : {0.08f, 0.92f}) light(c, {w * x, h * 0.6f}, 14, k.accent);
  return c;
}

Canvas bossMiddle() {  // crescent with a bright core
  const float w = 300, h = 280;
  Sdf outer = ellipse({w * 0.5f, h * 0.58f}, 138, 110);
  Sdf bite = ellipse({w * 0.5f, h * 0.9f}, 100, 80);
  Sdf nose = hull({{0, 0.04f}, {0.12f, 0.3f}, {0.12f, 0.6f}, {0, 0.6f}}, w, h);
  BossLook k{hex(0x2affc0), hex(0x0f5a4a), hex(0x041c18), hex(0xa0ffe6)};
  Canvas c =
      bossCanvas(w, h, unite(subtract(outer, bite), nose), k, {{w * 0.1f, h * 0.85f}, {w * 0.9f, h * 0.85f}});
  c.glow(circle({w * 0.5f, h * 0.4f}, 16), 12, hex(0xa0ffe6, 0.9f));
  c.fill(circle({w * 0.5f, h * 0.4f}, 16), radial(kWhite, k.rim, {w * 0.5f, h * 0.4f}, 18));
  // Shrinking the outer ellipse and growing the bite gives a line that follows the crescent on its
  // inside. The ellipse distance is approximate, so the outer inset is 26 pixels at the top but
  // about 33 at the sides (26 / 110 * 138).
  c.stroke(subtract(grow(outer, -26), grow(bite, 26)), 3, withAlpha(k.rim, 0.5f));
  return c;
}

Canvas bossPadaka() {  // trident: three prongs
  const float w = 320, h = 300;
  Sdf centre = hull({{0, 0.03f}, {0.06f, 0.2f}, {0.08f, 0.9f}, {0, 0.95f}}, w, h);
  Sdf side = polygon({{w * 0.18f, h * 0.12f},
                      {w * 0.24f, h * 0.3f},
                      {w * 0.26f, h * 0.7f},
                      {w * 0.14f, h * 0.78f},
                      {w * 0.1f, h * 0.32f}});
  // The mirror image of side, written out by hand: each x here is 1 minus its counterpart, such as
  // 0.24 and 0.76. A change to one prong has to be repeated in the other.
  Sdf side2 = polygon({{w * 0.82f, h * 0.12f},
                       {w * 0.9f, h * 0.32f},
                       {w * 0.86f, h * 0.78f},
                       {w * 0.74f, h * 0.7f},
                       {w * 0.76f, h * 0.3f}});
  // The bar ties the three prongs together; without it the union would be three separate pieces,
  // each with its own rim.
  Sdf bar = box({w * 0.5f, h * 0.66f}, {w * 0.36f, 24}, 12);
  BossLook k{hex(0xff3040), hex(0x6a0f18), hex(0x22040a), hex(0xff9aa4)};
  Canvas c = bossCanvas(w, h, unite(unite(centre, unite(side, side2)), bar), k,
                        {{w * 0.5f, h * 0.94f}, {w * 0.2f, h * 0.78f}, {w * 0.8f, h * 0.78f}});
  for (float x : {0.18f, 0.5f, 0.82f}) light(c, {w * x, h * 0.2f}, 12, hex(0xffd0a0));
  c.fill(capsule({w * 0.2f, h * 0.66f}, {w * 0.8f, h * 0.66f}, 3), withAlpha(k.rim, 0.8f));
  return c;
}

Canvas bossBrumval() {  // compact gunship with a barrel cluster
  const float w = 200, h = 220;
  // The outline starts off the axis at 0.16 and closes along y = 0.3 h, which gives a flat top at
  // 66. The barrels reach down to about 80, so they run into the body.
  Sdf body = hull({{0.16f, 0.3f}, {0.42f, 0.5f}, {0.42f, 0.75f}, {0.2f, 0.92f}, {0, 0.92f}, {0, 0.3f}}, w, h);
  Sdf barrels = unite(box({w * 0.5f, h * 0.2f}, {8, 36}, 4),
                      unite(box({w * 0.4f, h * 0.23f}, {7, 30}, 3), box({w * 0.6f, h * 0.23f}, {7, 30}, 3)));
  Sdf drum = circle({w * 0.5f, h * 0.38f}, 30);
  BossLook k{hex(0xffc22a), hex(0x6a4a0a), hex(0x241804), hex(0xffe9a0)};
  Canvas c =
      bossCanvas(w, h, unite(body, unite(barrels, drum)), k, {{w * 0.4f, h * 0.92f}, {w * 0.6f, h * 0.92f}});
  c.stroke(circle({w * 0.5f, h * 0.38f}, 18), 3, withAlpha(k.rim, 0.7f));
  for (float x : {0.4f, 0.5f, 0.6f}) light(c, {w * x, h * 0.06f}, 8, hex(0xffe080));
  return c;
}

Canvas bossRocket() {  // wide carrier with rocket racks
  const float w = 300, h = 300;
  Sdf body = hull({{0, 0.08f},
                   {0.1f, 0.25f},
                   {0.16f, 0.5f},
                   {0.46f, 0.62f},
                   {0.44f, 0.76f},
                   {0.14f, 0.8f},
                   {0.08f, 0.94f},
                   {0, 0.9f}},
                  w, h);
  BossLook k{hex(0xff4fd8), hex(0x5a1650), hex(0x1c0618), hex(0xffb0f0)};
  Canvas c = bossCanvas(w, h, body, k, {{w * 0.5f, h * 0.92f}});
  for (float x : {-1.0f, 1.0f})
    for (int i = 0; i < 3; ++i) {
      // The rockets stand 58, 86 and 114 pixels from the centre on each side. An icon of size 44
      // is 0.56 * 44, about 25 pixels wide at the fins, so a step of 28 keeps them apart.
      V2 p{w * 0.5f + x * (58 + i * 28), h * 0.55f};
      iconRocket(c, p, 44, hex(0xffb0f0));
    }
  c.fill(ellipse({w * 0.5f, h * 0.34f}, 14, 32), radial(kWhite, k.rim, {w * 0.5f, h * 0.3f}, 34));
  return c;
}

Canvas ufoBody() {
  const float w = 320, h = 200;
  Canvas c{int(w), int(h)};
  Sdf saucer = ellipse({w * 0.5f, h * 0.6f}, 148, 46);
  // The box cuts the circle off at y = 120, the saucer's centre line. The opaque saucer is drawn
  // later and covers that flat cut together with its stroke, so the dome has to stay first.
  Sdf dome = intersect(ellipse({w * 0.5f, h * 0.5f}, 62, 62), box({w * 0.5f, h * 0.3f}, {70, 60}));
  c.glow(saucer, 16, hex(0x5aff7a, 0.5f));
  c.fill(dome, vertical(hex(0xc8fff0, 0.85f), hex(0x3aa08a, 0.8f), h * 0.15f, h * 0.5f));
  c.stroke(dome, 4, hex(0x9affc0));
  c.fill(saucer, vertical(hex(0x9aa8c0), hex(0x303850), h * 0.45f, h * 0.8f));
  c.stroke(saucer, 5, hex(0x5aff7a));
  c.stroke(ellipse({w * 0.5f, h * 0.6f}, 110, 26), 3, hex(0x5aff7a, 0.6f));
  // Drawn over the finished saucer, so this light also brightens its underside.
  c.glow(ellipse({w * 0.5f, h * 0.86f}, 50, 8), 10, hex(0x5aff7a, 0.8f));
  return c;
}

Canvas ufoLights() {  // white, so the game's tints colour it; a ring that reads as orbiting lamps
  Canvas c(200, 200);
  for (int i = 0; i < 10; ++i) {
    // Ten lamps 36 degrees apart on a circle of radius 78, the first at the top, at (100, 22).
    V2 p = V2{100, 100} + rotate({0, -78}, 36.0f * i);
    c.glow(circle(p, 7), 9, hex(0xffffff, 0.8f));
    c.fill(circle(p, 7), kWhite);
  }
  return c;
}

// ---------------------------------------------------------------- projectiles

Canvas bolt(int w, int h, Col col, float r) {
  Canvas c(w, h);
  // The end points lie 2.5 r inside the canvas and the caps take one r of that, leaving 1.5 r for
  // the glow: 6.75 pixels for r = 4.5. h has to be more than 5 r, or the ends would change places.
  Sdf s = capsule({w * 0.5f, r * 2.5f}, {w * 0.5f, h - r * 2.5f}, r);
  c.glow(s, r * 1.2f, withAlpha(col, 0.9f));
  c.fill(s, vertical(kWhite, mix(col, kWhite, 0.4f), 0, float(h)));
  return c;
}

Canvas slug(int w, int h, Col col) {
  Canvas c(w, h);
  float cx = w * 0.5f;
  // The nose ellipse and the case have the same half width, 0.22 w, and overlap from 0.4 h to 0.64
  // h, so the sides run on without a step.
  Sdf s =
      unite(ellipse({cx, h * 0.38f}, w * 0.22f, h * 0.26f), box({cx, h * 0.6f}, {w * 0.22f, h * 0.2f}, 3));
  c.glow(s, w * 0.14f, withAlpha(col, 0.9f));
  c.fill(s, vertical(kWhite, col, h * 0.1f, h * 0.85f));
  return c;
}

Canvas diamondShot(int w, int h, Col col) {
  Canvas c(w, h);
  Sdf s =
      polygon({{w * 0.5f, h * 0.08f}, {w * 0.72f, h * 0.5f}, {w * 0.5f, h * 0.92f}, {w * 0.28f, h * 0.5f}});
  // The diamond takes the middle 44 percent of the width; the free space at the sides is room for
  // this glow.
  c.glow(s, w * 0.12f, withAlpha(col, 0.9f));
  c.fill(s, radial(kWhite, col, {w * 0.5f, h * 0.4f}, h * 0.4f));
  return c;
}

Canvas rocketSprite() {
  const float w = 100, h = 250;
  Canvas c{int(w), int(h)};
  Sdf body = unite(box({50, 150}, {17, 80}, 8), ellipse({50, 70}, 17, 56));
  // This outline spans the centre as well as the two fins, because mirrored returns one closed
  // shape.
  Sdf fins = mirrored({{62, 170}, {88, 205}, {88, 236}, {62, 222}}, 50);
  Sdf all = unite(body, fins);
  c.glow(all, 8, hex(0xff8a3a, 0.5f));
  // Shades by distance from the centre line, light in the middle and dark at the sides like a
  // tube. At the body's edge, 17 pixels out, the mix stands at 0.57.
  c.fill(all, [](V2 p) { return mix(hex(0xf0f4ff), hex(0x8090b0), std::fabs(p.x - 50) / 30); });
  c.fill(ellipse({50, 52}, 14, 38), vertical(hex(0xff5a3a), hex(0xc02a1a), 16, 80));
  // Painted over the body, so the strip between the fins, x = 38 to 62 from y = 170 to 222, turns
  // red too. The nose is separate and keeps its own gradient.
  c.fill(fins, vertical(hex(0xff5a3a), hex(0x9a1a10), 160, 236));
  c.fill(circle({50, 120}, 9), radial(kWhite, hex(0x3ac8ff), {47, 117}, 10));
  c.stroke(circle({50, 120}, 9), 2, hex(0x304060));
  c.fill(box({50, 232}, {12, 6}, 2), hex(0x404a60));
  return c;
}

Canvas bombSprite() {  // a finned aerial bomb, nose up
  Canvas c(64, 80);
  Sdf body =
      hull({{0, 0.06f}, {0.2f, 0.12f}, {0.29f, 0.3f}, {0.27f, 0.5f}, {0.16f, 0.7f}, {0.07f, 0.8f}, {0, 0.8f}},
           64, 80);
  Sdf fins = mirrored({{34, 54}, {52, 66}, {52, 76}, {34, 72}}, 32);
  Sdf finMid = box({32, 68}, {2.5f, 9}, 1);
  c.glow(unite(body, fins), 5, hex(0xffa030, 0.7f));
  // The fins go before the body here, so the casing covers the part of them that crosses the
  // middle and the tail shows just around and below it.
  c.fill(unite(fins, finMid), vertical(hex(0xffa030), hex(0x9a4a10), 54, 78));
  // Shading is centred on x = 26, left of the axis at 32, so the casing looks lit from the left.
  c.fill(body, [](V2 p) { return mix(hex(0xc8d0e0), hex(0x3a4258), std::fabs(p.x - 26) / 22); });
  c.stroke(body, 2, hex(0xffa030));
  light(c, {32, 10}, 5, hex(0xff6030));
  return c;
}

// ---------------------------------------------------------------- meteors

Canvas meteor(uint32_t seed, Col light1, Col dark, Col rimGlow) {
  // Outline, surface grain and craters all derive from the seed, so one seed gives one rock and a
  // new seed changes all three together.
  const int n = 160;
  Canvas c(n, n);
  V2 mid{n * 0.5f, n * 0.5f};
  std::vector<V2> pts;
  for (int i = 0; i < 28; ++i) {
    float a = 2 * 3.14159265f * i / 28;
    // The noise is sampled along a circle, so the outline closes without a jump between the last
    // corner and the first. Noise in 0..1 gives radii from 62 * 0.82 = 51 to 62 * 1.12 = 69, which
    // leaves at least 10 pixels of the half size of 80 for the glow.
    float r = 62 * (0.82f + 0.3f * valueNoise(std::cos(a) * 2 + 5, std::sin(a) * 2 + 5, seed));
    pts.push_back({mid.x + r * std::cos(a), mid.y + r * std::sin(a)});
  }
  Sdf rock = polygon(pts);
  c.glow(rock, 6, withAlpha(rimGlow, 0.45f));
  c.fill(rock, [=](V2 p) {
    float t = fbm(p.x / 24, p.y / 24, seed, 4);
    // The light colour is centred 24 pixels up and left of the middle and fades over 110, so the
    // lower right side is the dark one. The grain can then pull each pixel at most halfway to
    // dark.
    Col base = mix(light1, dark, length(p - V2{mid.x - 24, mid.y - 24}) / 110);
    return mix(base, dark, t * 0.5f);
  });
  Rng rng(seed);
  for (int i = 0; i < 6; ++i) {
    V2 p{rng.range(45, 115), rng.range(45, 115)};
    float r = rng.range(6, 14);
    // A crater near the border can stick out past the rock; intersecting with the rock clips it
    // there, so no dark disc appears in the transparent area.
    Sdf crater = intersect(circle(p, r), rock);
    c.fill(crater, withAlpha(dark, 0.7f));
    // The rim circle is moved down and right by 1.5 pixels, so its bright line shows on the side
    // of the pit that faces the light.
    c.stroke(intersect(circle(p + V2{1.5f, 1.5f}, r), rock), 2, withAlpha(light1, 0.6f));
  }
  c.stroke(rock, 2.5f, withAlpha(mix(light1, kWhite, 0.3f), 0.8f));
  return c;
}

// ---------------------------------------------------------------- power-ups

struct Badge {
  Col col;
  // The icon functions share this signature of canvas, centre, size and colour, so badges, weapon
  // buttons and round buttons can use any of them.
  std::function<void(Canvas&, V2, float, Col)> icon;
  std::string text;
};

Canvas addon(const Badge& b) {
  Canvas c(128, 128);
  V2 m{64, 64};
  Sdf disc = circle(m, 52);
  neon(c, disc, b.col, radial(mix(b.col, hex(0x05081a), 0.55f), hex(0x05081a, 0.95f), m, 56), 4, 7, 0.7f);
  c.stroke(circle(m, 44), 1.5f, withAlpha(b.col, 0.45f));
  // Without text the icon takes the centre at size 62; with text it shrinks to 44 and moves up to
  // y = 50 to clear the label at 90.
  if (b.text.empty()) {
    b.icon(c, m, 62, mix(b.col, kWhite, 0.25f));
  } else {
    b.icon(c, {64, 50}, 44, mix(b.col, kWhite, 0.25f));
    // Labels of more than four characters use the smaller font to stay within the disc; "+10%" has
    // four and keeps size 26.
    label(c, b.text, {64, 90}, b.text.size() > 4 ? 22 : 26, b.col);
  }
  return c;
}

void iconSpeedShip(Canvas& c, V2 p, float s, Col col) {
  // The three trails are drawn before the ship, so its tail covers their upper ends.
  for (int i = -1; i <= 1; ++i)
    c.fill(capsule({p.x + i * s * 0.28f, p.y + s * 0.3f}, {p.x + i * s * 0.28f, p.y + s * 0.5f}, s * 0.03f),
           withAlpha(col, 0.8f));
  iconShip(c, {p.x, p.y - s * 0.05f}, s * 0.9f, col);
}

void iconWeaponSpeed(Canvas& c, V2 p, float s, Col col) {
  iconBolt(c, {p.x - s * 0.22f, p.y}, s, col);
  chevrons(c, {p.x + s * 0.2f, p.y}, s * 0.7f, col, 2);
}

void iconReduce(Canvas& c, V2 p, float s, Col col) {
  iconShield(c, p, s, col);
  // White chevrons pointing down stand out against the tinted, translucent shield behind them.
  chevrons(c, {p.x, p.y + s * 0.02f}, s * 0.45f, kWhite, 2, true);
}

// ---------------------------------------------------------------- weapon buttons

enum class Look { Selected, Clickable, Inactive };

Canvas weaponButton(const std::function<void(Canvas&, V2, float, Col)>& icon, Col weapon, Look look) {
  Canvas c(160, 160);
  Sdf plate = box({80, 80}, {70, 70}, 20);
  Col rim, top, bottom, ic;
  // Stays 0 for the Inactive look, and neon then leaves the glow out.
  float glowR = 0;
  switch (look) {
    case Look::Selected:
      // The weapon's own colour is used for the icon in the Selected and Clickable looks,
      // lightened when selected; the Inactive look replaces it with grey, so all weapons look
      // alike there.
      rim = hex(0x7ff8ff), top = hex(0x2359a8), bottom = hex(0x0d1f4a), ic = mix(weapon, kWhite, 0.35f),
      glowR = 8;
      break;
    case Look::Clickable:
      rim = hex(0x4a86c8), top = hex(0x152a55), bottom = hex(0x0a1430), ic = weapon, glowR = 3;
      break;
    case Look::Inactive:
      rim = hex(0x3a4150), top = hex(0x1a1d26), bottom = hex(0x0e1016), ic = hex(0x59606e);
      break;
  }
  neon(c, plate, rim, vertical(top, bottom, 10, 150), look == Look::Selected ? 5 : 3, glowR, 0.8f);
  if (look == Look::Selected) c.stroke(box({80, 80}, {62, 62}, 14), 1.5f, withAlpha(rim, 0.5f));
  // A dark strip from y = 92 to 140. The icon is centred at 52 with size 66, ending near 85, so it
  // stays clear of the strip.
  c.fill(box({80, 116}, {54, 24}, 12), hex(0x000000, 0.35f));
  icon(c, {80, 52}, 66, ic);
  // A last translucent veil over plate, strip and icon together, which lowers the contrast of
  // everything inside the outline.
  if (look == Look::Inactive) c.fill(plate, hex(0x0e1016, 0.35f));
  return c;
}

// ---------------------------------------------------------------- interface pieces

Canvas topBar(int variant) {  // 0 plain, 1 play, 2 paused
  const float w = 360, h = 300;
  Canvas c{int(w), int(h)};
  c.openEdges(kTop);  // hangs from the top of the screen, the panel cut by it
  Col rim = variant == 2 ? hex(0xffb340) : kCyan;
  // The panel runs from y = -44 to 284, so most of the rounding of its top corners lies above the
  // canvas while the lower corners stay visible.
  Sdf panel = box({w * 0.5f, h * 0.5f - 30}, {w * 0.5f - 10, h * 0.5f + 14}, 56);
  neon(c, panel, rim, vertical(hex(0x0c1a40, 0.92f), hex(0x081030, 0.92f), 0, h), 5, 8, 0.6f);
  // Both half sizes are 14 less than the panel's, so this line runs parallel to the rim, 14 pixels
  // inside it.
  c.stroke(box({w * 0.5f, h * 0.5f - 30}, {w * 0.5f - 24, h * 0.5f}, 44), 1.5f, withAlpha(rim, 0.35f));
  c.fill(capsule({w * 0.5f - 90, 104}, {w * 0.5f + 90, 104}, 1.5f), withAlpha(rim, 0.5f));
  for (float x : {44.0f, w - 44}) {
    // The marks are the opposite of the state: the play variant shows two pause bars and the
    // paused one a play triangle. They are drawn once at each side, at x = 44 and 316.
    if (variant == 1) {
      for (float dx : {-9.0f, 9.0f}) c.fill(box({x + dx, 150}, {5, 18}, 2), withAlpha(rim, 0.8f));
    } else if (variant == 2) {
      Sdf tri = polygon({{x - 12, 130}, {x + 16, 150}, {x - 12, 170}});
      c.glow(tri, 5, withAlpha(rim, 0.7f));
      c.fill(tri, mix(rim, kWhite, 0.4f));
    } else {
      c.fill(circle({x, 150}, 5), withAlpha(rim, 0.6f));
    }
  }
  return c;
}

Canvas roundButton(int w, int h, Col col, const std::function<void(Canvas&, V2, float, Col)>& icon) {
  Canvas c(w, h);
  // The 12-pixel margin leaves the glow room to fade before the closed edges. The corner radius
  // and the icon size both follow the shorter side: 32 and 96 for a 160-pixel button.
  Sdf plate = box({w * 0.5f, h * 0.5f}, {w * 0.5f - 12, h * 0.5f - 12}, std::min(w, h) * 0.2f);
  neon(c, plate, col, vertical(mix(col, hex(0x060a22), 0.7f), hex(0x060a22, 0.95f), 0, float(h)), 4, 6, 0.7f);
  icon(c, {w * 0.5f, h * 0.5f}, std::min(w, h) * 0.6f, mix(col, kWhite, 0.35f));
  return c;
}

void iconShare(Canvas& c, V2 p, float s, Col col) {
  V2 a{p.x + s * 0.28f, p.y - s * 0.3f}, b{p.x - s * 0.3f, p.y}, d{p.x + s * 0.28f, p.y + s * 0.3f};
  Sdf lines = unite(capsule(a, b, s * 0.045f), capsule(b, d, s * 0.045f));
  // Lines and dots are filled as one union, so a translucent colour would not show darker spots
  // where they overlap.
  Sdf dots = unite(circle(a, s * 0.14f), unite(circle(b, s * 0.14f), circle(d, s * 0.14f)));
  c.glow(unite(lines, dots), s * 0.07f, withAlpha(col, 0.6f));
  c.fill(unite(lines, dots), col);
}

void iconBubble(Canvas& c, V2 p, float s, Col col) {
  Sdf bubble = unite(box({p.x, p.y - s * 0.06f}, {s * 0.42f, s * 0.3f}, s * 0.14f),
                     polygon({{p.x - s * 0.22f, p.y + s * 0.18f},
                              {p.x - s * 0.3f, p.y + s * 0.44f},
                              {p.x + s * 0.02f, p.y + s * 0.2f}}));
  c.glow(bubble, s * 0.07f, withAlpha(col, 0.6f));
  c.fill(bubble, col);
  for (int i = -1; i <= 1; ++i)
    c.fill(circle({p.x + i * s * 0.2f, p.y - s * 0.06f}, s * 0.06f), hex(0x0a1430));
}

void iconPerson(Canvas& c, V2 p, float s, Col col) {
  Sdf head = circle({p.x - s * 0.1f, p.y - s * 0.18f}, s * 0.16f);
  // The box cuts the ellipse flat at 0.42 s, leaving shoulders. Head and body sit 0.1 s left of
  // the centre to make room for the plus on the right.
  Sdf body = intersect(ellipse({p.x - s * 0.1f, p.y + s * 0.34f}, s * 0.3f, s * 0.28f),
                       box({p.x - s * 0.1f, p.y + s * 0.2f}, {s * 0.4f, s * 0.22f}));
  Sdf plus = unite(box({p.x + s * 0.32f, p.y - s * 0.1f}, {s * 0.13f, s * 0.04f}),
                   box({p.x + s * 0.32f, p.y - s * 0.1f}, {s * 0.04f, s * 0.13f}));
  Sdf all = unite(head, unite(body, plus));
  c.glow(all, s * 0.07f, withAlpha(col, 0.6f));
  c.fill(all, col);
}

void iconBars(Canvas& c, V2 p, float s, Col col) {
  float hs[3] = {0.45f, 0.75f, 0.3f};
  for (int i = 0; i < 3; ++i) {
    float x = p.x + (i - 1) * s * 0.3f, bh = s * hs[i];
    Sdf b = box({x, p.y + s * 0.4f - bh * 0.5f}, {s * 0.12f, bh * 0.5f}, s * 0.03f);
    c.glow(b, s * 0.06f, withAlpha(col, 0.6f));
    c.fill(b, vertical(mix(col, kWhite, 0.5f), col, p.y - s * 0.4f, p.y + s * 0.4f));
  }
  // Sits just above the middle bar, whose top is at -0.35 s; raising that bar's 0.75 would push it
  // into the star.
  Sdf st = star({p.x, p.y - s * 0.48f}, s * 0.12f, s * 0.05f, 5);
  c.fill(st, hex(0xffe060));
}

void iconTrophy(Canvas& c, V2 p, float s, Col col) {
  // The box cuts the ellipse at -0.35 s to form the flat rim. The cup's bottom at 0.14 s overlaps
  // the stem, which starts at 0.1 s.
  Sdf cup = intersect(ellipse({p.x, p.y - s * 0.2f}, s * 0.3f, s * 0.34f),
                      box({p.x, p.y - s * 0.05f}, {s * 0.4f, s * 0.3f}));
  Sdf handles = unite(outline(circle({p.x - s * 0.3f, p.y - s * 0.15f}, s * 0.12f), s * 0.035f),
                      outline(circle({p.x + s * 0.3f, p.y - s * 0.15f}, s * 0.12f), s * 0.035f));
  Sdf stem = unite(box({p.x, p.y + s * 0.2f}, {s * 0.05f, s * 0.1f}),
                   box({p.x, p.y + s * 0.36f}, {s * 0.22f, s * 0.06f}, s * 0.02f));
  Sdf all = unite(cup, unite(handles, stem));
  c.glow(all, s * 0.07f, withAlpha(col, 0.6f));
  c.fill(all, vertical(mix(col, kWhite, 0.5f), col, p.y - s * 0.4f, p.y + s * 0.4f));
  c.fill(star({p.x, p.y - s * 0.1f}, s * 0.12f, s * 0.05f, 5), hex(0x0a1430));
}

void iconGear(Canvas& c, V2 p, float s, Col col) {
  Sdf g = circle(p, s * 0.3f);
  for (int i = 0; i < 8; ++i)
    g = unite(g, turned(box({p.x, p.y - s * 0.36f}, {s * 0.07f, s * 0.1f}, s * 0.02f), p, 45.0f * i));
  // The hole is cut after the teeth are joined, so it goes through the finished shape.
  g = subtract(g, circle(p, s * 0.12f));
  c.glow(g, s * 0.06f, withAlpha(col, 0.6f));
  c.fill(g, col);
}

void iconInfo(Canvas& c, V2 p, float s, Col col) {
  Sdf i = unite(circle({p.x, p.y - s * 0.3f}, s * 0.08f),
                box({p.x, p.y + s * 0.1f}, {s * 0.07f, s * 0.25f}, s * 0.03f));
  c.glow(i, s * 0.07f, withAlpha(col, 0.6f));
  c.fill(i, col);
}

void iconReplay(Canvas& c, V2 p, float s, Col col) {
  Sdf arc =
      subtract(outline(circle(p, s * 0.3f), s * 0.06f),
               polygon({{p.x, p.y}, {p.x + s * 0.6f, p.y - s * 0.6f}, {p.x + s * 0.6f, p.y - s * 0.1f}}));
  Sdf head = polygon({{p.x + s * 0.12f, p.y - s * 0.44f},
                      {p.x + s * 0.4f, p.y - s * 0.36f},
                      {p.x + s * 0.22f, p.y - s * 0.12f}});
  c.glow(unite(arc, head), s * 0.07f, withAlpha(col, 0.6f));
  c.fill(unite(arc, head), col);
}

Canvas replayButton() {
  Canvas c(320, 200);
  Sdf plate = box({160, 100}, {148, 88}, 40);
  neon(c, plate, hex(0x40ff90), vertical(hex(0x1a6a48), hex(0x082418, 0.95f), 0, 200), 5, 8, 0.7f);
  iconReplay(c, {160, 72}, 90, hex(0xc0ffd8));
  drawText(c, kDisplayFont, 40, "REPLAY", {160, 150}, solid(kWhite), hex(0x40ff90, 0.9f), 4);
  return c;
}

Canvas playIcon() {
  Canvas c(200, 200);
  Sdf ring = outline(circle({100, 100}, 80), 6);
  Sdf tri = polygon({{78, 58}, {146, 100}, {78, 142}});
  c.fill(circle({100, 100}, 80), hex(0x060a22, 0.6f));
  // The glow is painted over the dark disc, so light from the ring and the triangle falls on it;
  // the sharp shapes follow on top.
  c.glow(unite(ring, tri), 10, withAlpha(kCyan, 0.8f));
  c.fill(ring, kCyan);
  c.fill(tri, vertical(kWhite, kCyan, 58, 142));
  return c;
}

Canvas tint(int w, int h, Col col) {
  Canvas c(w, h);
  // clear stores the colour directly instead of blending, so each pixel has exactly the given
  // alpha: 0.6 ends up as 153 in the file.
  c.clear(col);
  return c;
}

Canvas notificationBar() {
  const float w = 1280, h = 120;
  Canvas c{int(w), int(h)};
  c.openEdges(kAllEdges);  // a band across the whole screen width, its light on the lower edge
  c.paint(vertical(hex(0x0a1638, 0.94f), hex(0x101e4c, 0.94f), 0, h));
  // The half width is the full w, so the box runs far past both ends and the light is even along
  // the bar. Centred at h + 2, it straddles the lower edge and shines upwards.
  c.glow(box({w * 0.5f, h + 2}, {w, 3}), 10, hex(0x49f2ff, 0.7f));
  c.fill(box({w * 0.5f, h - 3}, {w, 2}), kCyan);
  c.fill(box({w * 0.5f, 14}, {w, 0.8f}), hex(0x49f2ff, 0.25f));
  return c;
}

Canvas viewFinder() {
  Canvas c(256, 256);
  V2 m{128, 128};
  Col col = hex(0x7dff6a);
  Sdf ring = outline(circle(m, 84), 5);
  Sdf ticks = unite(unite(box({128, 40}, {5, 22}, 2), box({128, 216}, {5, 22}, 2)),
                    unite(box({40, 128}, {22, 5}, 2), box({216, 128}, {22, 5}, 2)));
  Sdf inner = outline(circle(m, 30), 3);
  // The ticks cross the ring; joining the parts before drawing means the crossings get the glow
  // once, not twice.
  Sdf all = unite(ring, unite(ticks, inner));
  c.glow(all, 8, withAlpha(col, 0.8f));
  c.fill(all, mix(col, kWhite, 0.3f));
  c.fill(circle(m, 6), kWhite);
  return c;
}

Canvas pointer() {  // points up; the game turns it toward the button below
  Canvas c(128, 160);
  Col col = hex(0xffe04a);
  // The small circle rounds the arrow's sharp tip, which would otherwise thin out to less than a
  // pixel.
  Sdf arrow = unite(polygon({{64, 12}, {116, 74}, {84, 74}, {84, 148}, {44, 148}, {44, 74}, {12, 74}}),
                    circle({64, 14}, 2));
  c.glow(arrow, 9, withAlpha(col, 0.8f));
  c.fill(arrow, vertical(kWhite, col, 10, 150));
  c.stroke(arrow, 3, hex(0xff9a20));
  return c;
}

Canvas touchIcon() {  // a fingertip with ripples and a swipe hint
  Canvas c(160, 160);
  V2 m{80, 80};
  Col col = hex(0x9ad8ff);
  c.stroke(circle(m, 62), 3, withAlpha(col, 0.35f));
  c.stroke(circle(m, 46), 4, withAlpha(col, 0.6f));
  c.glow(circle(m, 26), 10, withAlpha(col, 0.8f));
  c.fill(circle(m, 26), radial(kWhite, col, {74, 74}, 30));
  for (float s : {-1.0f, 1.0f}) {
    Sdf tri = polygon({{80 + s * 70, 80}, {80 + s * 56, 68}, {80 + s * 56, 92}});
    c.fill(tri, withAlpha(kWhite, 0.85f));
  }
  return c;
}

Canvas okMark() {
  Canvas c(200, 200);
  Col col = hex(0x40ff90);
  Sdf ring = outline(circle({100, 100}, 80), 7);
  // Both strokes end at (88, 134), so their round caps form a smooth elbow.
  Sdf tick = unite(capsule({58, 104}, {88, 134}, 12), capsule({88, 134}, {146, 70}, 12));
  c.fill(circle({100, 100}, 80), hex(0x062014, 0.5f));
  c.glow(unite(ring, tick), 10, withAlpha(col, 0.8f));
  c.fill(ring, col);
  c.fill(tick, vertical(kWhite, col, 60, 140));
  return c;
}

Canvas
dust() {  // soft wisps only: the game shows it faint and about 3.7 times larger, where specks turn blocky
  const int w = 512, h = 1024;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float n = fbm(x / 90.0f, y / 90.0f, 7, 5);
      // Cuts off noise below 0.44 and leaves much of the picture empty. Squaring m afterwards
      // softens the borders: noise 0.54 gives m = 0.2 and coverage 0.028, noise 0.64 gives 0.4 and
      // 0.112.
      float m = std::max(0.0f, (n - 0.44f) * 2.0f);
      if (m <= 0) continue;
      // The hue uses its own seed and a larger scale, so it drifts slowly and does not follow the
      // shape of the wisps.
      Col col = mix(hex(0x3a5cff), hex(0xb04aff), fbm(x / 200.0f, y / 200.0f, 19, 2));
      c.blend(x, y, withAlpha(col, 1.0f), m * m * 0.7f);
    }
  return c;
}

Canvas wordImage(int w, int h, const std::string& text, int size, Col glowCol, float glowR) {
  Canvas c(w, h);
  // The text is not scaled to the canvas: whatever reaches past an edge is dropped by blend, so a
  // longer word or a larger size needs a larger canvas.
  drawText(c, kDisplayFont, size, text, {w * 0.5f, h * 0.5f},
           vertical(kWhite, hex(0xd8ecff), h * 0.2f, h * 0.8f), withAlpha(glowCol, 0.95f), glowR);
  return c;
}

Canvas logo() {
  const float n = 512;
  Canvas c{int(n), int(n)};
  V2 m{n * 0.5f, n * 0.5f};
  c.fill(circle(m, 200), radial(hex(0x16306a, 0.9f), hex(0x060a22, 0.9f), m, 200));
  // The glow follows the ring, not the disc, so it fades both outwards and inwards across the dark
  // face.
  c.glow(outline(circle(m, 200), 5), 16, withAlpha(kCyan, 0.7f));
  c.fill(outline(circle(m, 200), 5), kCyan);
  c.stroke(circle(m, 176), 2, withAlpha(kBlue, 0.7f));
  for (int i = 0; i < 12; ++i) {
    // Twelve dots 30 degrees apart on radius 188, halfway between the ring at 200 and the thin
    // circle at 176.
    V2 p = m + rotate({0, -188}, 30.0f * i);
    c.fill(circle(p, 3.5f), withAlpha(kCyan, 0.8f));
  }
  Sdf ship = shipShape({m.x, m.y + 6}, 260);
  neon(c, ship, kCyan, vertical(hex(0x2a60b0), hex(0x0c1838), m.y - 110, m.y + 110), 5, 14);
  c.fill(ellipse({m.x, m.y - 40}, 12, 30), radial(kWhite, hex(0x2bb8ff), {m.x - 3, m.y - 46}, 32));
  // Drawn after the ship, so the engine light lies over its tail, which ends about 115 pixels
  // below the centre.
  c.glow(box({m.x, m.y + 112}, {14, 6}, 4), 14, hex(0xff9a3a, 0.9f));
  return c;
}

Canvas resultsBackground() {
  const float w = 640, h = 1136;
  Canvas c{int(w), int(h)};
  space(c);
  // The card leaves 6 pixels at each side. space has opened all edges, so the card's glow runs on
  // to the border instead of being faded out before it.
  Sdf card = box({w * 0.5f, 620}, {314, 270}, 36);
  neon(c, card, kCyan, vertical(hex(0x0e1c48, 0.95f), hex(0x0a1232, 0.95f), 350, 890), 4, 12, 0.6f);
  drawText(c, kDisplayFont, 76, "GAME OVER", {w * 0.5f, 250}, vertical(kWhite, hex(0xbfe8ff), 210, 290),
           hex(0x49f2ff, 0.9f), 9);
  // two light slots for the grey score labels, centred where the game puts them
  for (float y : {431.0f, 536.0f}) {
    // Each slot is 94 pixels tall: the first covers y = 384 to 478 and the second 489 to 583, just
    // above the dividing line at 600.
    Sdf slot = box({w * 0.5f, y}, {298, 47}, 24);
    c.fill(slot, vertical(hex(0xf2f7ff), hex(0xd4e2f8), y - 47, y + 47));
    c.stroke(slot, 2, hex(0x8ad8ff));
  }
  c.fill(capsule({80, 600}, {560, 600}, 1.2f), hex(0x49f2ff, 0.4f));
  return c;
}

Canvas aboutPage() {
  const float w = 640, h = 1136;
  Canvas c{int(w), int(h)};
  space(c);
  Sdf card = box({w * 0.5f, h * 0.52f}, {280, 420}, 36);
  neon(c, card, kCyan, vertical(hex(0x0e1c48, 0.92f), hex(0x0a1232, 0.92f), 0, h), 4, 12, 0.6f);
  drawText(c, kDisplayFont, 84, "ZENTROVA", {w * 0.5f, 250}, vertical(kWhite, hex(0xbfe8ff), 200, 300),
           hex(0x49f2ff, 0.9f), 10);
  const char* lines[] = {"A space shooter for one pilot.",
                         "",
                         "Tilt to steer the ship.",
                         "Tap to fire where you point.",
                         "Pick weapons at the bottom;",
                         "catch power-ups as they fall.",
                         "",
                         "Made by the Zentrova team.",
                         "Images, sounds and effects",
                         "are drawn by our own code.",
                         "Fonts: Comfortaa and",
                         "Liberation Sans (SIL OFL)."};
  float y = 380;
  for (const char* line : lines) {
    // An entry without characters draws nothing but still moves y on, which makes the gaps between
    // paragraphs.
    if (*line) drawText(c, kSansFont, 30, line, {w * 0.5f, y}, solid(hex(0xe4f0ff)), hex(0x2a60ff, 0.5f), 2);
    // Twelve entries 44 apart end at y = 864. One more would fit at 908; a second would land at
    // 952, on the closing text at 960.
    y += 44;
  }
  drawText(c, kDisplayFont, 34, "TAP TO CLOSE", {w * 0.5f, 960}, solid(hex(0xffe04a)), hex(0xff9a20, 0.8f),
           4);
  return c;
}

Canvas banner() {
  const float w = 1024, h = 512;
  Canvas c{int(w), int(h)};
  space(c);
  Canvas ship = playerShip();
  // Scales the full-size sprite down by averaging. Its transparent surroundings and glow blend
  // into the stars, and at width 280 it covers y = 120 to 411.
  c.blit(ship, 90, 120, 280);
  drawText(c, kDisplayFont, 120, "ZENTROVA", {660, 220}, vertical(kWhite, hex(0xbfe8ff), 160, 280),
           hex(0x49f2ff, 0.9f), 12);
  drawText(c, kSansFont, 40, "Tilt. Tap. Survive the waves.", {660, 330}, solid(hex(0xe4f0ff)),
           hex(0x2a60ff, 0.6f), 3);
  return c;
}

Canvas particleGlow() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float d = length(V2{x + 0.5f - 32, y + 0.5f - 32}) / 30;
      // exp(-4.5) is about 0.011, so subtracting that brings the falloff to practically nothing at
      // 30 pixels, before the texture's border; a plain Gaussian would leave a faint square.
      c.blend(x, y, kWhite, std::max(0.0f, std::exp(-d * d * 4.5f) - 0.011f));
    }
  return c;
}

Canvas particleSpark() {
  Canvas c(32, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) {
      // the falloff reaches zero inside the top and bottom rows, so the streak has no hard ends
      float dx = (x + 0.5f - 16) / 6, dy = (y + 0.5f - 32) / 28;
      float g = std::exp(-(dx * dx + dy * dy) * 2.5f);
      // Subtracting 0.045 reaches zero about 31.2 pixels from the middle, and the outer rows are
      // centred at 31.5. The division stretches the rest so the peak is still 1.
      c.blend(x, y, kWhite, std::max(0.0f, (g - 0.045f) / (1 - 0.045f)));
    }
  return c;
}

Canvas particleSmoke() {
  Canvas c(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float d = length(V2{x + 0.5f - 32, y + 0.5f - 32}) / 30;
      // Zero from radius 30 outwards, so no noise shows at the border. Inside, the noise scales
      // the puff between 0.45 and 1 and cannot punch holes in it.
      float fall = std::max(0.0f, 1 - d * d);
      float n = fbm(x / 14.0f, y / 14.0f, 3, 4);
      c.blend(x, y, kWhite, fall * fall * (0.45f + 0.55f * n));
    }
  return c;
}

Canvas particleStar() {
  Canvas c(64, 64);
  // Four tips of radius 28 with an inner radius of 5 make a thin cross of rays that ends 4 pixels
  // from the border.
  Sdf s = star({32, 32}, 28, 5, 4);
  c.glow(s, 4, hex(0xffffff, 0.7f));
  c.fill(s, kWhite);
  return c;
}

}  // namespace

// Builds a list of names and drawing functions; nothing is drawn until a job's make is called, and
// each call makes a new canvas. Text needs Fonts::init by then, not here.
std::vector<ImageJob> imageJobs() {
  std::vector<ImageJob> jobs;
  auto add = [&](std::string name, std::function<Canvas()> make) {
    jobs.push_back({std::move(name), std::move(make)});
  };

  add("ship500px.png", playerShip);
  add("enemy.png", enemyShip);
  add("ship3.png", bossFirst);
  add("fast_boss.png", bossFast);
  add("ship4.png", bossBigSlow);
  add("ship2.png", bossMiddle);
  add("ship1.png", bossPadaka);
  add("minigun_ship.png", bossBrumval);
  add("ship_rocket.png", bossRocket);
  add("ufo_body.png", ufoBody);
  add("ufo_lights.png", ufoLights);

  add("pocisk_player_fast.png", [] { return bolt(24, 80, kCyan, 4.5f); });
  add("pocisk_player_minigun.png", [] { return slug(40, 64, hex(0xffd23a)); });
  add("pocisk_enemy_normal.png", [] { return bolt(24, 64, hex(0xff3b5b), 4.5f); });
  add("pocisk_boss_fast.png", [] { return diamondShot(32, 80, hex(0xff8a2a)); });
  add("pocisk_boss_minigun.png", [] { return slug(40, 56, hex(0xff4fd8)); });
  add("Rocket100X250.png", rocketSprite);
  add("bomb.png", bombSprite);

  // The first argument is the seed. The two brown rocks differ in shape through it as well as in
  // colour.
  add("meteor_brown.png", [] { return meteor(11, hex(0xb08058), hex(0x3a2414), hex(0xff9a50)); });
  add("meteor_brown2.png", [] { return meteor(23, hex(0x9a6a40), hex(0x2e1c0e), hex(0xff8a40)); });
  add("meteor_grey.png", [] { return meteor(37, hex(0xa8aab4), hex(0x2c2e36), hex(0x9ab8ff)); });

  // One colour for each kind of effect, so badges that do related things look related; ammunition
  // for all three weapons shares yellow.
  const Col repair = hex(0x40ff90), ammo = hex(0xffd23a), guard = hex(0x4aa8ff), damage = hex(0xff5a3a),
            speed = hex(0x49f2ff), defend = hex(0xb07aff);
  struct AddonDef {
    const char* name;
    Badge badge;
  };
  const AddonDef addons[] = {
      {"hpAddon.png", {repair, iconCross, "HP"}},
      {"shieldAddon.png", {guard, iconShield, ""}},
      {"minigunAddon.png", {ammo, iconBullets, ""}},
      {"rocketAddon.png", {ammo, iconRocket, ""}},
      {"bombAddon.png", {ammo, iconBomb, ""}},
      {"shipSpeedUp10.png", {speed, iconSpeedShip, "+10%"}},
      {"shipSpeedUp20.png", {speed, iconSpeedShip, "+20%"}},
      {"normalDamageAddon100.png", {damage, iconBolt, "+100"}},
      {"normalDamageAddon200.png", {damage, iconBolt, "+200"}},
      {"rocketDamageAddon200.png", {damage, iconRocket, "+200"}},
      // The pick-up adds 500 rocket damage and announces "+ 500": the picture says the same.
      {"rocketDamageAddon400.png", {damage, iconRocket, "+500"}},
      {"bombDamageAddon300.png", {damage, iconBomb, "+300"}},
      {"bombDamageAddon600.png", {damage, iconBomb, "+600"}},
      {"weaponsSpeed100.png", {speed, iconWeaponSpeed, "+100"}},
      {"weaponsSpeed200.png", {speed, iconWeaponSpeed, "+200"}},
      {"reduceDamage10.png", {defend, iconReduce, "-10%"}},
      {"reduceDamage20.png", {defend, iconReduce, "-20%"}},
  };
  // The badge is copied into the closure because the addons array is gone by the time the job
  // runs.
  for (const AddonDef& a : addons) add(a.name, [b = a.badge] { return addon(b); });

  struct WeaponDef {
    const char* stem;
    std::function<void(Canvas&, V2, float, Col)> icon;
    Col col;
    // False for the normal gun, which therefore gets two pictures while the others get three,
    // eleven in all.
    bool canBeInactive;
  };
  const WeaponDef weapons[] = {{"normalGun", iconBolt, kCyan, false},
                               {"minigun", iconBullets, hex(0xffd23a), true},
                               {"bomb", iconBomb, hex(0xffa030), true},
                               {"rocket", iconRocket, hex(0xff6a5a), true}};
  for (const WeaponDef& wd : weapons) {
    std::string stem = wd.stem;
    // Capturing by value copies the whole WeaponDef, although wd is a reference, so the closure
    // outlives the local array.
    add(stem + "Chart.png", [=] { return weaponButton(wd.icon, wd.col, Look::Clickable); });
    add(stem + "ChartActive.png", [=] { return weaponButton(wd.icon, wd.col, Look::Selected); });
    if (wd.canBeInactive)
      add(stem + "ChartNonActive.png", [=] { return weaponButton(wd.icon, wd.col, Look::Inactive); });
  }

  add("upperInfo.png", [] { return topBar(0); });
  add("upperInfoPlay.png", [] { return topBar(1); });
  add("upperInfoPaused.png", [] { return topBar(2); });
  add("gameOverBg.png", resultsBackground);
  add("replay.png", replayButton);
  add("facebook.png", [] { return roundButton(160, 160, hex(0x4a86ff), iconShare); });
  add("twitter.png", [] { return roundButton(160, 160, hex(0x49d2ff), iconBubble); });
  add("invite.png", [] { return roundButton(160, 160, hex(0x40ff90), iconPerson); });
  add("leaderboard_over.png", [] { return roundButton(160, 160, hex(0xffd23a), iconBars); });
  add("award.png", [] { return roundButton(160, 160, hex(0xffa030), iconTrophy); });
  add("Settings.png", [] { return roundButton(160, 160, hex(0x9aa8c0), iconGear); });
  add("leaderboard.png", [] { return roundButton(160, 160, hex(0xffd23a), iconBars); });
  add("aboutAuthor.png", [] { return roundButton(160, 160, kCyan, iconInfo); });
  add("play.png", playIcon);
  add("pauseColor.png", [] { return tint(4, 4, hex(0x040614, 0.6f)); });
  add("notification_bar.png", notificationBar);
  add("viewFinder.png", viewFinder);
  add("pan.png", pointer);
  add("icon.png", touchIcon);
  add("ok.png", okMark);
  add("bg_front_spacedust.png", dust);

  add("logo.png", logo);
  add("title.png", [] { return wordImage(1024, 200, "ZENTROVA", 150, hex(0x49f2ff), 12); });
  add("TapTo.png", [] { return wordImage(400, 110, "TAP TO", 72, hex(0x3a7bff), 6); });
  add("Start.png", [] { return wordImage(560, 160, "START", 118, hex(0xffa030), 9); });
  add("aboutAuthorPage.png", aboutPage);
  add("menuColor.png", [] { return tint(1, 1, hex(0x0a0f2e)); });
  add("banner_twitter.jpg", banner);

  add("particle_glow.png", particleGlow);
  add("particle_spark.png", particleSpark);
  add("particle_smoke.png", particleSmoke);
  add("particle_star.png", particleStar);
  return jobs;
}

}  // namespace assetgen
