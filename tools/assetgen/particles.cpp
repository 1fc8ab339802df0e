// Particle definitions in the particle-designer plist keys. Angles: 90 is up the screen. Emission rate is
// maxParticles / particleLifespan, so a burst is a short duration with a high count.
#include <cstdio>
#include <map>

#include "assetgen.h"

namespace assetgen {
namespace {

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
  Rgba start, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
  float startSize = 32, startSizeVar = 0, finishSize = 8, finishSizeVar = 0;
  float rotationStart = 0, rotationStartVar = 0, rotationEnd = 0, rotationEndVar = 0;
  int emitterType = 0;  // 0 gravity, 1 radius
  float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  int blendSource = 770, blendDestination = 1;  // additive light
  std::string texture = "particle_glow.png";
};

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", double(v));
  return buf;
}

std::string toXml(const Emitter& e) {
  std::map<std::string, std::string> v;  // sorted keys, as plist writers do
  auto real = [&](const std::string& k, float x) { v[k] = "<real>" + number(x) + "</real>"; };
  auto integer = [&](const std::string& k, int x) { v[k] = "<integer>" + std::to_string(x) + "</integer>"; };
  auto colour = [&](const std::string& k, Rgba c) {
    real(k + "Red", c.r), real(k + "Green", c.g), real(k + "Blue", c.b), real(k + "Alpha", c.a);
  };
  integer("maxParticles", e.maxParticles);
  real("duration", e.duration);
  real("particleLifespan", e.life), real("particleLifespanVariance", e.lifeVar);
  real("angle", e.angle), real("angleVariance", e.angleVar);
  real("speed", e.speed), real("speedVariance", e.speedVar);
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
  e.angleVar = 360;
  e.speed = speed, e.speedVar = speed * 0.35f;
  e.start = start, e.finish = finish;
  e.startSize = size, e.startSizeVar = size * 0.3f, e.finishSize = finishSize;
  return e;
}

}  // namespace

std::vector<ParticleJob> particleJobs() {
  std::vector<std::pair<std::string, Emitter>> defs;

  {  // the ship's engine: in the ship sprite's own units (500 px wide), flowing down
    Emitter e;
    e.maxParticles = 60, e.life = 0.22f, e.lifeVar = 0.06f;
    e.angle = 270, e.angleVar = 6, e.speed = 520, e.speedVar = 80, e.posVarX = 22;
    e.start = {0.55f, 0.9f, 1.0f, 0.95f}, e.finish = {1.0f, 0.45f, 0.12f, 0.0f};
    e.startSize = 90, e.startSizeVar = 20, e.finishSize = 24;
    defs.emplace_back("exhaust.plist", e);
  }
  defs.emplace_back("explosion.plist",
                    burst(220, 0.15f, 0.6f, 260, {1, 0.78f, 0.32f, 1}, {1, 0.22f, 0.05f, 0}, 64, 10));
  {  // a ring of light circling the ship; the game sets its radius to the ship's width
    Emitter e;
    e.emitterType = 1, e.maxParticles = 90, e.life = 1.1f, e.lifeVar = 0.3f;
    e.angleVar = 360, e.maxRadius = 148, e.maxRadiusVar = 4, e.minRadius = 140;
    e.rotatePerSecond = 110, e.rotatePerSecondVar = 30;
    e.start = {0.35f, 0.75f, 1.0f, 0.75f}, e.startVar = {0.1f, 0.1f, 0, 0.15f},
    e.finish = {0.4f, 0.5f, 1.0f, 0};
    e.startSize = 30, e.startSizeVar = 10, e.finishSize = 12;
    defs.emplace_back("shield.plist", e);
  }
  {
    Emitter e = burst(40, 0.08f, 0.35f, 170, {0.7f, 0.95f, 1, 1}, {0.3f, 0.6f, 1, 0}, 22, 4);
    e.texture = "particle_star.png";
    defs.emplace_back("click.plist", e);
  }
  {  // the rocket's trail, in the rocket sprite's units, from its tail
    Emitter e;
    e.maxParticles = 90, e.life = 0.4f, e.lifeVar = 0.1f;
    e.angle = 270, e.angleVar = 10, e.speed = 280, e.speedVar = 50, e.posVarX = 8;
    e.start = {1.0f, 0.72f, 0.3f, 0.9f}, e.finish = {0.45f, 0.45f, 0.6f, 0};
    e.startSize = 60, e.startSizeVar = 15, e.finishSize = 120;
    e.rotationEndVar = 180, e.texture = "particle_smoke.png";
    defs.emplace_back("rocket.plist", e);
  }
  {  // far stars streaming down; the game spreads them over the screen and speeds them up by level
    Emitter e;
    e.maxParticles = 240, e.life = 4.5f, e.lifeVar = 2, e.angle = 270, e.angleVar = 2;
    e.speed = 200, e.speedVar = 70, e.posVarX = 640, e.posVarY = 1136;
    e.start = {0.8f, 0.88f, 1.0f, 0.65f}, e.startVar = {0.2f, 0.1f, 0, 0.3f},
    e.finish = {0.7f, 0.8f, 1.0f, 0.2f};
    e.startSize = 7, e.startSizeVar = 4, e.finishSize = 5;
    defs.emplace_back("smoke.plist", e);
  }
  defs.emplace_back("boss_damage.plist",
                    burst(30, 0.5f, 0.5f, 260, {1, 0.9f, 0.5f, 1}, {1, 0.35f, 0.1f, 0}, 60, 10));
  defs.emplace_back("enemy_explosion.plist",
                    burst(130, 0.15f, 0.55f, 190, {1, 0.4f, 0.5f, 1}, {1, 0.8f, 0.25f, 0}, 46, 6));
  {  // red embers over the whole screen while hit points are low
    Emitter e;
    e.maxParticles = 260, e.life = 1.4f, e.lifeVar = 0.5f, e.angle = 90, e.angleVar = 30;
    e.speed = 40, e.speedVar = 20, e.posVarX = 640, e.posVarY = 1136;
    e.start = {1, 0.12f, 0.1f, 0.4f}, e.startVar = {0, 0.1f, 0, 0.15f}, e.finish = {1, 0, 0, 0};
    e.startSize = 50, e.startSizeVar = 25, e.finishSize = 90;
    defs.emplace_back("lowHP.plist", e);
  }
  {  // glow behind a strong shot; the game sets the speed
    Emitter e;
    e.maxParticles = 30, e.life = 0.07f, e.lifeVar = 0.02f, e.angle = 270, e.angleVar = 6, e.speed = 550;
    e.start = {0.5f, 0.95f, 1, 0.9f}, e.finish = {0.2f, 0.5f, 1, 0};
    e.startSize = 22, e.startSizeVar = 6, e.finishSize = 6;
    defs.emplace_back("laser_effect.plist", e);
    e.life = 0.05f, e.start = {1, 0.9f, 0.35f, 0.9f}, e.finish = {1, 0.4f, 0.1f, 0}, e.startSize = 26;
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
    e.emitterType = 1, e.maxParticles = 160, e.life = 4, e.lifeVar = 1.5f, e.angleVar = 360;
    e.maxRadius = 500, e.maxRadiusVar = 60, e.minRadius = 0, e.rotatePerSecond = 35,
    e.rotatePerSecondVar = 15;
    e.start = {0.4f, 0.5f, 1, 0.4f}, e.startVar = {0.2f, 0.2f, 0.1f, 0.15f}, e.finish = {0.6f, 0.3f, 1, 0};
    e.startSize = 20, e.startSizeVar = 10, e.finishSize = 4;
    defs.emplace_back("boss_background.plist", e);
    e.maxParticles = 220, e.life = 3, e.rotatePerSecond = 120, e.rotatePerSecondVar = 60;
    e.start = {0.5f, 0.5f, 0.5f, 0.55f}, e.startVar = {0.5f, 0.5f, 0.5f, 0.2f}, e.finish = {1, 1, 1, 0};
    e.finishVar = {0.5f, 0.5f, 0.5f, 0}, e.startSize = 30, e.finishSize = 6, e.texture = "particle_star.png";
    e.rotationEnd = 360, e.rotationEndVar = 180;
    defs.emplace_back("psycho.plist", e);
  }
  {
    Emitter e = burst(160, 0.6f, 1.0f, 320, {1, 0.86f, 0.25f, 1}, {1, 0.5f, 0.1f, 0}, 40, 10);
    e.gravityY = -220, e.rotationEnd = 360, e.rotationEndVar = 180, e.texture = "particle_star.png";
    defs.emplace_back("superPoints.plist", e);
  }
  {  // green light spiralling into the saucer; the game sets spin and start radius
    Emitter e;
    e.emitterType = 1, e.maxParticles = 120, e.life = 1.5f, e.lifeVar = 0.4f, e.angleVar = 360;
    e.maxRadius = 280, e.maxRadiusVar = 20, e.minRadius = 40, e.rotatePerSecond = 180,
    e.rotatePerSecondVar = 40;
    e.rotationStart = 170;
    e.start = {0.35f, 1, 0.5f, 0.8f}, e.startVar = {0.1f, 0, 0.2f, 0.1f}, e.finish = {0.2f, 0.8f, 1, 0};
    e.startSize = 40, e.startSizeVar = 10, e.finishSize = 10;
    defs.emplace_back("ufo_effect.plist", e);
  }
  {  // the logo's engine as it flies off to the upper right
    Emitter e;
    e.maxParticles = 140, e.life = 0.5f, e.lifeVar = 0.15f, e.angle = 225, e.angleVar = 14;
    e.speed = 420, e.speedVar = 80, e.posVarX = 10, e.posVarY = 10;
    e.start = {0.55f, 0.9f, 1, 1}, e.finish = {1, 0.45f, 0.12f, 0};
    e.startSize = 90, e.startSizeVar = 20, e.finishSize = 26;
    defs.emplace_back("ship_menu_effect.plist", e);
  }
  {  // soft lights wheeling slowly about the menu's corner; the game widens the radius
    Emitter e;
    e.emitterType = 1, e.maxParticles = 200, e.life = 8, e.lifeVar = 3, e.angleVar = 360;
    e.maxRadius = 700, e.maxRadiusVar = 320, e.minRadius = 120, e.rotatePerSecond = 12,
    e.rotatePerSecondVar = 8;
    e.start = {0.45f, 0.55f, 1, 0.5f}, e.startVar = {0.25f, 0.2f, 0, 0.25f}, e.finish = {0.7f, 0.4f, 1, 0};
    e.startSize = 34, e.startSizeVar = 24, e.finishSize = 12;
    defs.emplace_back("menu_bg.plist", e);
  }

  std::vector<ParticleJob> jobs;
  for (const auto& [name, e] : defs) jobs.push_back({name, toXml(e)});
  return jobs;
}

}  // namespace assetgen
