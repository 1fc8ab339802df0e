// Particle definitions in the particle-designer plist keys. Angles: 90 is up the screen. Emission rate is
// maxParticles / particleLifespan, so a burst is a short duration with a high count.
#include <cstdio>
#include <map>

#include <algorithm>
#include <cmath>

#include "assetgen.h"

namespace assetgen {
namespace {

// Turns emitter settings held in code into plist XML, and simulates the same settings to draw a
// still picture of each effect. emitters() is the single source for both paths: particleJobs()
// serialises each entry through toXml(), while particlePreviews() takes its own copies, adjusts
// them with useOf() and steps particles at 60 ticks a second. A value changed in emitters()
// therefore shows in both results, but an adjustment made for the preview never reaches the plist.
// Effects are tied to their preview settings by file name, so a rename has to be made in both
// places.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

struct Emitter {
  int maxParticles = 100;
  float duration = -1;  // -1: forever
  float life = 1, lifeVar = 0;
  float angle = 90, angleVar = 0;
  float speed = 100, speedVar = 0;
  float posVarX = 0, posVarY = 0;
  float gravityX = 0, gravityY = 0;
  float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  // The variances need explicit zeros because a default Rgba is opaque white, which as a variance
  // would scatter each channel by up to 1. The default finish has alpha 0, so particles fade out
  // instead of popping.
  Rgba start, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
  float startSize = 32, startSizeVar = 0, finishSize = 8, finishSizeVar = 0;
  float rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
  // The type decides which fields shape the motion. Type 0 uses speed, gravity and the position
  // variance; type 1 uses the radii and rotatePerSecond, and the preview then ignores the others.
  int emitterType = 0;  // 0 gravity, 1 radius
  float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  int blendSource = 770, blendDestination = 1;  // additive light
  std::string texture = "particle_glow.png";
};

// Six significant digits hide float noise: 0.3f widens to about 0.300000012 but prints as 0.3, and
// 600 prints as 600 with no trailing zeros.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", double(v));
  return buf;
}

// Gathers each value, already wrapped in its type tag, under its key, then writes the map out in
// one pass. The order of the calls below does not affect the output, and a key set twice keeps the
// last value. Nothing is escaped, so a texture name must not contain XML markup characters.
std::string toXml(const Emitter& e) {
  std::map<std::string, std::string> v;  // sorted keys, as plist writers do
  auto real = [&](const std::string& k, float x) { v[k] = "<real>" + number(x) + "</real>"; };
  auto integer = [&](const std::string& k, int x) { v[k] = "<integer>" + std::to_string(x) + "</integer>"; };
  // One prefix becomes four keys: startColor gives startColorRed, startColorGreen, startColorBlue
  // and startColorAlpha.
  auto colour = [&](const std::string& k, Rgba c) {
    real(k + "Red", c.r), real(k + "Green", c.g), real(k + "Blue", c.b), real(k + "Alpha", c.a);
  };
  integer("maxParticles", e.maxParticles);
  real("duration", e.duration);
  real("particleLifespan", e.life), real("particleLifespanVariance", e.lifeVar);
  real("angle", e.angle), real("angleVariance", e.angleVar);
  real("speed", e.speed), real("speedVariance", e.speedVar);
  // The source position is written as zero, so a definition holds no placement of its own; the
  // preview takes that from useOf().
  real("sourcePositionx", 0), real("sourcePositiony", 0);
  real("sourcePositionVariancex", e.posVarX), real("sourcePositionVariancey", e.posVarY);
  real("gravityx", e.gravityX), real("gravityy", e.gravityY);
  real("radialAcceleration", e.radialAccel), real("radialAccelVariance", e.radialAccelVar);
  real("tangentialAcceleration", e.tangentialAccel), real("tangentialAccelVariance", e.tangentialAccelVar);
  colour("startColor", e.start), colour("startColorVariance", e.startVar);
  colour("finishColor", e.finish), colour("finishColorVariance", e.finishVar);
  real("startParticleSize", e.startSize), real("startParticleSizeVariance", e.startSizeVar);
  real("finishParticleSize", e.finishSize), real("finishParticleSizeVariance", e.finishSizeVar);
  real("rotationStart", e.rotationStart), real("rotationStartVariance", e.rotationStartVar);
  real("rotationEnd", e.rotationEnd), real("rotationEndVariance", e.rotationEndVar);
  integer("emitterType", e.emitterType);
  real("maxRadius", e.maxRadius), real("maxRadiusVariance", e.maxRadiusVar);
  real("minRadius", e.minRadius), real("minRadiusVariance", e.minRadiusVar);
  real("rotatePerSecond", e.rotatePerSecond), real("rotatePerSecondVariance", e.rotatePerSecondVar);
  integer("blendFuncSource", e.blendSource), integer("blendFuncDestination", e.blendDestination);
  v["textureFileName"] = "<string>" + e.texture + "</string>";

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : v) out += "\t<key>" + key + "</key>\n\t" + value + "\n";
  return out + "</dict>\n</plist>\n";
}

Emitter burst(int count, float duration, float life, float speed, Rgba start, Rgba finish, float size,
              float finishSize) {
  Emitter e;
  e.maxParticles = count, e.duration = duration;
  e.life = life, e.lifeVar = life * 0.3f;
  // 360 either side of the default angle is two whole turns, so all directions are equally likely.
  e.angleVar = 360;
  e.speed = speed, e.speedVar = speed * 0.35f;
  e.start = start, e.finish = finish;
  e.startSize = size, e.startSizeVar = size * 0.3f, e.finishSize = finishSize;
  return e;
}

// Each block starts from a fresh Emitter, so settings do not leak between effects. emplace_back
// stores a copy, which is why some blocks can go on to change e and add a second effect.
std::vector<std::pair<std::string, Emitter>> emitters() {
  std::vector<std::pair<std::string, Emitter>> defs;

  {  // the ship's engine: in the ship sprite's own units (500 px wide), flowing down
    Emitter e;
    e.maxParticles = 80, e.life = 0.3f, e.lifeVar = 0.08f;
    // Speed times life gives the plume's length: 600 * 0.3 is 180 sprite units, or about 46 pixels
    // at the 0.256 scale used in useOf().
    e.angle = 270, e.angleVar = 6, e.speed = 600, e.speedVar = 80, e.posVarX = 22;
    e.start = {0.55f, 0.9f, 1.0f, 0.95f}, e.finish = {1.0f, 0.45f, 0.12f, 0.0f};
    e.startSize = 110, e.startSizeVar = 20, e.finishSize = 30;
    defs.emplace_back("exhaust.plist", e);
  }
  defs.emplace_back("explosion.plist",
                    burst(220, 0.15f, 0.6f, 260, {1, 0.78f, 0.32f, 1}, {1, 0.22f, 0.05f, 0}, 64, 10));
  {  // a ring of light circling the ship; the game sets its radius to the ship's width
    Emitter e;
    e.emitterType = 1, e.maxParticles = 170, e.life = 1.1f, e.lifeVar = 0.3f;
    // The radius shrinks just from about 148 to 140 over a lifetime, which keeps the particles in
    // a thin ring. At 110 degrees a second for 1.1 seconds, each one travels about a third of the
    // circle.
    e.angleVar = 360, e.maxRadius = 148, e.maxRadiusVar = 4, e.minRadius = 140;
    e.rotatePerSecond = 110, e.rotatePerSecondVar = 30;
    e.start = {0.35f, 0.75f, 1.0f, 0.75f}, e.startVar = {0.1f, 0.1f, 0, 0.15f},
    e.finish = {0.4f, 0.5f, 1.0f, 0};
    e.startSize = 40, e.startSizeVar = 12, e.finishSize = 16;
    defs.emplace_back("shield.plist", e);
  }
  {
    Emitter e = burst(40, 0.08f, 0.35f, 170, {0.7f, 0.95f, 1, 1}, {0.3f, 0.6f, 1, 0}, 36, 8);
    e.texture = "particle_star.png";
    defs.emplace_back("click.plist", e);
  }
  {  // the rocket's trail, in the rocket sprite's units, from its tail
    Emitter e;
    e.maxParticles = 90, e.life = 0.4f, e.lifeVar = 0.1f;
    e.angle = 270, e.angleVar = 10, e.speed = 280, e.speedVar = 50, e.posVarX = 8;
    e.start = {1.0f, 0.72f, 0.3f, 0.9f}, e.finish = {0.45f, 0.45f, 0.6f, 0};
    // The finish size is twice the start size, so the smoke swells while its alpha falls to 0.
    e.startSize = 60, e.startSizeVar = 15, e.finishSize = 120;
    e.rotationEndVar = 180, e.texture = "particle_smoke.png";
    defs.emplace_back("rocket.plist", e);
  }
  {  // far stars streaming down; the game spreads them over the screen and speeds them up by level
    Emitter e;
    e.maxParticles = 320, e.life = 4.5f, e.lifeVar = 2, e.angle = 270, e.angleVar = 2;
    // The position variance reaches both ways from the emitter. Placed at the screen's corner, it
    // covers -640 to 640 and -1136 to 1136, which takes in the full screen.
    e.speed = 200, e.speedVar = 70, e.posVarX = 640, e.posVarY = 1136;
    e.start = {0.8f, 0.88f, 1.0f, 0.8f}, e.startVar = {0.2f, 0.1f, 0, 0.2f},
    e.finish = {0.7f, 0.8f, 1.0f, 0.2f};
    e.startSize = 14, e.startSizeVar = 6, e.finishSize = 10;
    defs.emplace_back("smoke.plist", e);
  }
  defs.emplace_back("boss_damage.plist",
                    burst(30, 0.5f, 0.5f, 300, {1, 0.9f, 0.5f, 1}, {1, 0.35f, 0.1f, 0}, 90, 14));
  defs.emplace_back("enemy_explosion.plist",
                    burst(130, 0.15f, 0.55f, 190, {1, 0.4f, 0.5f, 1}, {1, 0.8f, 0.25f, 0}, 46, 6));
  {  // red embers over the whole screen while hit points are low
    Emitter e;
    e.maxParticles = 320, e.life = 1.4f, e.lifeVar = 0.5f, e.angle = 90, e.angleVar = 30;
    e.speed = 40, e.speedVar = 20, e.posVarX = 640, e.posVarY = 1136;
    e.start = {1, 0.12f, 0.1f, 0.5f}, e.startVar = {0, 0.1f, 0, 0.15f}, e.finish = {1, 0, 0, 0};
    e.startSize = 80, e.startSizeVar = 30, e.finishSize = 130;
    defs.emplace_back("lowHP.plist", e);
  }
  {  // glow behind a strong shot; the game sets the speed
    Emitter e;
    e.maxParticles = 30, e.life = 0.07f, e.lifeVar = 0.02f, e.angle = 270, e.angleVar = 6, e.speed = 550;
    e.start = {0.5f, 0.95f, 1, 0.9f}, e.finish = {0.2f, 0.5f, 1, 0};
    e.startSize = 30, e.startSizeVar = 6, e.finishSize = 8;
    defs.emplace_back("laser_effect.plist", e);
    // Changes the laser settings in place, so the count, angle, speed, lifeVar and finishSize
    // carry over. Editing one of those above alters both effects.
    e.life = 0.05f, e.start = {1, 0.9f, 0.35f, 0.9f}, e.finish = {1, 0.4f, 0.1f, 0}, e.startSize = 34;
    defs.emplace_back("minigun_effect.plist", e);
  }
  {
    Emitter e;
    e.maxParticles = 40, e.life = 0.4f, e.lifeVar = 0.1f, e.angle = 270, e.angleVar = 25;
    e.speed = 60, e.speedVar = 20;
    e.start = {1, 0.65f, 0.2f, 0.9f}, e.finish = {1, 0.25f, 0.05f, 0};
    e.startSize = 34, e.startSizeVar = 8, e.finishSize = 8;
    defs.emplace_back("bomb_effect.plist", e);
  }
  {  // a meteor's flame, streaming up behind it as it falls
    Emitter e;
    e.maxParticles = 40, e.life = 0.5f, e.lifeVar = 0.15f, e.angle = 90, e.angleVar = 12;
    e.speed = 120, e.speedVar = 30, e.posVarX = 10;
    e.start = {0.35f, 0.65f, 1, 0.9f}, e.finish = {0.25f, 0.2f, 1, 0};
    e.startSize = 52, e.startSizeVar = 12, e.finishSize = 14;
    defs.emplace_back("blue_fire.plist", e);
  }
  {  // a slow vortex behind the boss fight; the game sets its radius
    Emitter e;
    e.emitterType = 1, e.maxParticles = 220, e.life = 4, e.lifeVar = 1.5f, e.angleVar = 360;
    // With minRadius 0 the particles wind right into the centre, turning about 140 degrees over a
    // mean life of 4 seconds.
    e.maxRadius = 500, e.maxRadiusVar = 60, e.minRadius = 0, e.rotatePerSecond = 35,
    e.rotatePerSecondVar = 15;
    e.start = {0.4f, 0.5f, 1, 0.5f}, e.startVar = {0.2f, 0.2f, 0.1f, 0.15f}, e.finish = {0.6f, 0.3f, 1, 0};
    e.startSize = 36, e.startSizeVar = 14, e.finishSize = 8;
    defs.emplace_back("boss_background.plist", e);
    // Builds on the vortex above: emitter type, radii, lifeVar and startSizeVar are inherited. At
    // 120 degrees a second for 3 seconds, a mean particle makes one full turn.
    e.maxParticles = 220, e.life = 3, e.rotatePerSecond = 120, e.rotatePerSecondVar = 60;
    // A variance of 0.5 around 0.5 lets red, green and blue each fall anywhere from 0 to 1, so the
    // stars come out in mixed colours.
    e.start = {0.5f, 0.5f, 0.5f, 0.55f}, e.startVar = {0.5f, 0.5f, 0.5f, 0.2f}, e.finish = {1, 1, 1, 0};
    e.finishVar = {0.5f, 0.5f, 0.5f, 0}, e.startSize = 44, e.finishSize = 10, e.texture = "particle_star.png";
    e.rotationEnd = 360, e.rotationEndVar = 180;
    defs.emplace_back("psycho.plist", e);
  }
  {
    Emitter e = burst(160, 0.6f, 1.0f, 320, {1, 0.86f, 0.25f, 1}, {1, 0.5f, 0.1f, 0}, 40, 10);
    // Negative y is down, so the stars slow as they rise. At the mean speed of 320 a star would
    // need about 1.45 seconds to stop climbing, longer than its life of at most 1.3.
    e.gravityY = -220, e.rotationEnd = 360, e.rotationEndVar = 180, e.texture = "particle_star.png";
    defs.emplace_back("superPoints.plist", e);
  }
  {  // green light spiralling into the saucer; the game sets spin and start radius
    Emitter e;
    e.emitterType = 1, e.maxParticles = 120, e.life = 1.5f, e.lifeVar = 0.4f, e.angleVar = 360;
    // From radius 280 to 40 in 1.5 seconds is 160 units a second inwards, during three quarters of
    // a turn.
    e.maxRadius = 280, e.maxRadiusVar = 20, e.minRadius = 40, e.rotatePerSecond = 180,
    e.rotatePerSecondVar = 40;
    e.rotationStart = 170;
    e.start = {0.35f, 1, 0.5f, 0.8f}, e.startVar = {0.1f, 0, 0.2f, 0.1f}, e.finish = {0.2f, 0.8f, 1, 0};
    e.startSize = 56, e.startSizeVar = 14, e.finishSize = 14;
    defs.emplace_back("ufo_effect.plist", e);
  }
  {  // the logo's engine as it flies off to the upper right
    Emitter e;
    // 225 degrees points down and to the left, opposite the direction of flight.
    e.maxParticles = 140, e.life = 0.5f, e.lifeVar = 0.15f, e.angle = 225, e.angleVar = 14;
    e.speed = 420, e.speedVar = 80, e.posVarX = 10, e.posVarY = 10;
    e.start = {0.55f, 0.9f, 1, 1}, e.finish = {1, 0.45f, 0.12f, 0};
    e.startSize = 90, e.startSizeVar = 20, e.finishSize = 26;
    defs.emplace_back("ship_menu_effect.plist", e);
  }
  {  // soft lights wheeling slowly about the menu's corner; the game widens the radius
    Emitter e;
    // At 320 / 8 = 40 particles a second the effect takes about eight seconds to fill, which is
    // why useOf() runs its preview that long.
    e.emitterType = 1, e.maxParticles = 320, e.life = 8, e.lifeVar = 3, e.angleVar = 360;
    e.maxRadius = 700, e.maxRadiusVar = 320, e.minRadius = 120, e.rotatePerSecond = 12,
    e.rotatePerSecondVar = 8;
    e.start = {0.45f, 0.55f, 1, 0.6f}, e.startVar = {0.25f, 0.2f, 0, 0.25f}, e.finish = {0.7f, 0.4f, 1, 0.1f};
    e.startSize = 60, e.startSizeVar = 40, e.finishSize = 30;
    defs.emplace_back("menu_bg.plist", e);
  }

  return defs;
}

// How the game uses each effect, for the preview: where it stands on a 640 x 1136 screen, the scale of its
// parent, and the values the game sets on it.
struct Use {
  ag::V2 at;
  float scale = 1;
  // A negative value keeps what the definition says; particlePreviews() tests for that before
  // overriding.
  float startRadius = -1, speed = -1, emission = -1;
  float seconds = 1.5f;
};

// The initialisers are positional: place, scale, start radius, speed, emission, seconds. The -1
// entries hold places so that later fields can be set: smoke.plist overrides speed with 200 and
// runs 4 seconds. A name not listed gets the last return, mid-screen at full scale for half a
// second.
Use useOf(const std::string& n) {
  if (n == "exhaust.plist") return {{320, 300}, 0.256f};
  if (n == "rocket.plist") return {{320, 300}, 0.356f};
  if (n == "shield.plist") return {{320, 568}, 1, 148};
  if (n == "smoke.plist") return {{0, 0}, 1, -1, 200, -1, 4};
  if (n == "lowHP.plist") return {{0, 0}, 1, -1, -1, -1, 2};
  if (n == "boss_background.plist") return {{0, 0}, 1, 500, -1, -1, 4};
  if (n == "psycho.plist") return {{320, 648}, 1, 500, -1, -1, 3};
  if (n == "menu_bg.plist") return {{0, 0}, 1, 900, -1, -1, 8};
  if (n == "ufo_effect.plist") return {{320, 568}, 0.5f, 280};
  // Emission 30 replaces the definition's 30 / 0.5 = 60 a second, so 0.3 seconds shows about nine
  // particles.
  if (n == "boss_damage.plist") return {{320, 568}, 0.5f, -1, -1, 30, 0.3f};
  // Stops after the 0.15 or 0.08 seconds of emission but before most particles have died; a longer
  // run would show an empty picture.
  if (n == "explosion.plist" || n == "enemy_explosion.plist" || n == "click.plist")
    return {{320, 568}, 1, -1, -1, -1, 0.25f};
  if (n == "superPoints.plist") return {{320, 648}, 1, -1, -1, -1, 0.6f};
  if (n == "blue_fire.plist" || n == "bomb_effect.plist") return {{320, 568}};
  return {{320, 568}, 1, -1, -1, -1, 0.5f};
}

}  // namespace

// Needs no images, since a plist refers to its texture by name. Jobs come out in the order of
// emitters().
std::vector<ParticleJob> particleJobs() {
  std::vector<ParticleJob> jobs;
  for (const auto& [name, e] : emitters()) jobs.push_back({name, toXml(e)});
  return jobs;
}

// Runs each effect for its set time and draws the particles alive at the end. An effect whose
// texture is not among the images is skipped, so the result can be shorter than emitters(). The
// images are read through pointers and need to live just for the call.
std::vector<std::pair<std::string, ag::Canvas>> particlePreviews(const std::vector<MadeImage>& images) {
  using namespace ag;
  std::vector<std::pair<std::string, Canvas>> out;
  const float W = 640, H = 1136;
  // Taken by value so that the overrides below change a private copy.
  for (auto [name, e] : emitters()) {
    Use u = useOf(name);
    if (u.startRadius >= 0) e.maxRadius = u.startRadius;
    if (u.speed >= 0) e.speed = u.speed;
    if (name == "smoke.plist") e.posVarX = W, e.posVarY = H;
    const Canvas* tex = nullptr;
    for (const MadeImage& m : images)
      if (m.name == e.texture) tex = &m.canvas;
    if (!tex) continue;
    struct P {
      V2 pos, dir;
      float age, life, angle, radius, dRadius, dps, size0, size1;
      Rgba c0, c1;
    };
    std::vector<P> ps;
    // Each effect starts its own generator from the same seed, so adding or reordering effects
    // does not shift the draws of another.
    Rng rng(1);
    auto r1 = [&] { return rng.uniform() * 2 - 1; };
    // For shield.plist, 170 / 1.1 is about 155 a second, or 2.6 a tick. owed carries the fraction
    // to the next tick; rounding per tick would distort the rate.
    float rate = u.emission > 0 ? u.emission : e.maxParticles / e.life, owed = 0, dt = 1 / 60.0f;
    for (float t = 0; t < u.seconds; t += dt) {
      if (e.duration < 0 || t < e.duration) owed += rate * dt;
      // When the cap is reached the debt is kept, and is spent once dead particles free their
      // places.
      while (owed >= 1 && int(ps.size()) < e.maxParticles) {
        owed -= 1;
        P p{};
        // The floor keeps life positive, because it divides both the radius rate here and the age
        // when drawing.
        p.life = std::max(0.01f, e.life + e.lifeVar * r1());
        p.pos = {e.posVarX * r1(), e.posVarY * r1()};
        float a = (e.angle + e.angleVar * r1()) * 3.14159265f / 180;
        float sp = e.speed + e.speedVar * r1();
        p.dir = {std::cos(a) * sp, std::sin(a) * sp};
        p.angle = a;
        p.radius = e.maxRadius + e.maxRadiusVar * r1();
        // Chosen so that the radius arrives at minRadius just as the particle's life ends.
        p.dRadius = (e.minRadius - p.radius) / p.life;
        p.dps = (e.rotatePerSecond + e.rotatePerSecondVar * r1()) * 3.14159265f / 180;
        p.size0 = std::max(0.0f, e.startSize + e.startSizeVar * r1());
        p.size1 = std::max(0.0f, e.finishSize + e.finishSizeVar * r1());
        // Braced initialisers are evaluated left to right, so the random draws keep the order red,
        // green, blue, alpha.
        auto col = [&](Rgba c, Rgba v) {
          return Rgba{c.r + v.r * r1(), c.g + v.g * r1(), c.b + v.b * r1(), c.a + v.a * r1()};
        };
        p.c0 = col(e.start, e.startVar), p.c1 = col(e.finish, e.finishVar);
        ps.push_back(p);
      }
      for (P& p : ps) {
        p.age += dt;
        if (e.emitterType == 1) {
          p.angle += p.dps * dt, p.radius += p.dRadius * dt;
          // The position is worked out afresh from angle and radius, so the birth position and dir
          // have no effect in this mode.
          p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        } else {
          p.dir = p.dir + V2{e.gravityX, e.gravityY} * dt;
          p.pos = p.pos + p.dir * dt;
        }
      }
      // Removing the dead after each step leaves age below life for all that remain, so k stays
      // under 1 when they are drawn.
      std::erase_if(ps, [](const P& p) { return p.age >= p.life; });
    }
    // effects that fill the screen are shown at half size, the others at full size around the emitter
    bool wide = u.at.x == 0 || name == "psycho.plist";
    float view = wide ? 0.5f : 1.0f;
    // 128 is half of the 256-pixel canvas, which puts the emitter at its centre.
    V2 origin = wide ? V2{0, 0} : V2{u.at.x - 128, u.at.y - 128};
    Canvas c = wide ? Canvas{int(W / 2), int(H / 2)} : Canvas{256, 256};
    // The scene height of the canvas's top edge. Scene y grows upwards and rows grow downwards, so
    // rows are measured from here.
    float top = wide ? H : origin.y + 256;
    c.clear(hex(0x060a22));
    for (const P& p : ps) {
      float k = p.age / p.life, size = (p.size0 + (p.size1 - p.size0) * k) * u.scale * view;
      Rgba col{p.c0.r + (p.c1.r - p.c0.r) * k, p.c0.g + (p.c1.g - p.c0.g) * k, p.c0.b + (p.c1.b - p.c0.b) * k,
               p.c0.a + (p.c1.a - p.c0.a) * k};
      // For psycho.plist at (320, 648) the emitter lands at x = 160 and y = (1136 - 648) * 0.5 =
      // 244.
      V2 centre{(u.at.x + p.pos.x * u.scale - origin.x) * view, (top - u.at.y - p.pos.y * u.scale) * view};
      // At least one pixel, so a shrunken particle still leaves a mark.
      int n = std::max(1, int(size));
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          Col t = tex->get(std::min(tex->width() - 1, x * tex->width() / n),
                           std::min(tex->height() - 1, y * tex->height() / n));
          // The particle's colour tints the texel, and the two alphas multiply into the blend
          // weight. The clamp holds the product in range whatever the variances added; 0.7 then
          // caps how strongly one particle covers what lies under it.
          c.blend(int(centre.x - n * 0.5f + x), int(centre.y - n * 0.5f + y),
                  Col{col.r * t.r, col.g * t.g, col.b * t.b, 1}, std::clamp(col.a * t.a, 0.0f, 1.0f) * 0.7f);
        }
    }
    out.emplace_back(name, std::move(c));
  }
  return out;
}

}  // namespace assetgen
